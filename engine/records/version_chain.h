// The versions of one record, newest first: the primary version in its slot,
// then each older version that the one before names by page and slot. An
// older version is stored whole, or as its differences from the newer one
// when the newer one's flags say so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pages/byte_view.h"
#include "pages/read_context.h"
#include "pages/transaction_inventory.h"
#include "records/record_assembler.h"
#include "records/page_slot_reader.h"
#include "records/record_header.h"
#include "records/slot_claims.h"

class PageReader;

struct RecordVersion {
  uint64_t transaction = 0;
  TransactionState state = TransactionState::kCommitted;
  bool deleted = false;  // a stub that records the deletion; no bytes
  uint8_t format = 0;
  ByteView bytes;        // decoded; valid until the next version is read
};

class VersionChain {
 public:
  // Chains longer than this are damage: no record is changed that often
  // between two garbage collections.
  static constexpr size_t kMostVersions = 4096;
  // Longer than any record a format can describe.
  static constexpr size_t kRecordBufferSize = 65535;

  // longestRecord: the longest record that can be read as a row of the
  // relation. A version is decoded no further than a packed group past it:
  // one that decodes that far is longer than any row, and its first
  // longestRecord bytes are as stored.
  VersionChain(const PageReader& reader, const ReadContext& context, size_t longestRecord);

  // Reads the versions of the record whose primary version slot holds,
  // newest first, and hands each to visit until it answers false. Without
  // an inventory every version counts as committed. The walk ends at the
  // oldest version, or with a log line where an older version cannot be
  // read. Throws when cancelled.
  void Walk(const ByteView& slot, const RecordHeader& primary, const TransactionInventory* inventory,
            const std::function<bool(const RecordVersion&)>& visit);
  // Forgets the older versions and fragments read, for a new read of the
  // relation: within one read, each is read for one record only.
  void ForgetReadSlots();
  // Older versions and fragments named again since, and not read again.
  uint64_t SlotsNamedAgain() const { return olderVersions_.Refused() + assembler_.PiecesNamedAgain(); }

 private:
  bool Decode(const RecordHeader& header, const ByteView& slot, bool againstNewer, RecordVersion& version);
  bool LoadOlder(const RecordHeader& newer, RecordHeader& header, ByteView& slot);
  void MakeWholeRoom();

  const ReadContext& context_;
  RecordAssembler assembler_;
  // The version being read and the newer one its differences apply to.
  // Left unset when made, and the two a delta needs made at the first delta:
  // a chain is made per table read, and only the bytes a version decodes
  // into them are ever read. The version being read gets the room a row
  // can take at first, and the whole room at the first delta, whose result
  // may be longer.
  size_t room_;
  std::unique_ptr<uint8_t[]> current_;
  size_t currentRoom_;
  std::unique_ptr<uint8_t[]> newer_;
  std::unique_ptr<uint8_t[]> differences_;
  size_t newerLength_ = 0;
  PageSlotReader olderSlots_;
  // The server names an older version from one newer version only: one
  // named again (by this record in a loop, or by another record) would give
  // its bytes twice.
  SlotClaims olderVersions_;
};
