#include "records/version_chain.h"

#include <algorithm>

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "records/record_differences.h"
#include "records/record_unpack.h"

VersionChain::VersionChain(const PageReader& reader, const ReadContext& context, size_t longestRecord)
    : context_(context),
      assembler_(reader, context),
      room_(std::min(kRecordBufferSize, longestRecord + kLongestPackedGroup)),
      current_(std::make_unique_for_overwrite<uint8_t[]>(room_)),
      currentRoom_(room_),
      olderSlots_(reader, kMostVersions, SharedSlots::kPassOver) {}

// The old bytes are dropped, not carried over, and the larger buffer stays for the rest of the
// chain's life.
void VersionChain::MakeWholeRoom() {
  if (currentRoom_ == kRecordBufferSize) return;
  current_ = std::make_unique_for_overwrite<uint8_t[]>(kRecordBufferSize);
  currentRoom_ = kRecordBufferSize;
}

bool VersionChain::Decode(const RecordHeader& header, const ByteView& slot, bool againstNewer,
                          RecordVersion& version) {
  version.transaction = header.transaction;
  version.deleted = header.IsDeleted();
  version.format = header.format;
  version.bytes = {};
  if (version.deleted) return true;
  if (!againstNewer) {
    // A decoding that stops for want of room has already written more bytes
    // than any row has: the version is no row, however long it is whole.
    version.bytes = ByteView(current_.get(), assembler_.Assemble(header, slot, current_.get(), room_));
    return true;
  }
  // The newer version was copied out of the room before it is remade.
  MakeWholeRoom();
  const size_t length = assembler_.Assemble(header, slot, differences_.get(), kRecordBufferSize);
  std::copy(newer_.get(), newer_.get() + newerLength_, current_.get());
  // The older version may be longer than the newer one. Zeros keep bytes left by an earlier
  // version, or never set, from showing up past the newer one's end.
  std::fill(current_.get() + newerLength_, current_.get() + kRecordBufferSize, 0);
  const auto older = ApplyDifferences(ByteView(differences_.get(), length), current_.get(), kRecordBufferSize);
  if (!older) return false;
  version.bytes = ByteView(current_.get(), *older);
  return true;
}

void VersionChain::ForgetReadSlots() {
  olderVersions_.Clear();
  assembler_.ForgetPieces();
}

bool VersionChain::LoadOlder(const RecordHeader& newer, RecordHeader& header, ByteView& slot) {
  // A slot past the page's slot array is damage in the newer version's
  // header, which ends the chain as an empty slot does; so does one whose
  // bytes another slot of its page names.
  const SlotRead read = olderSlots_.Read(newer.backPage, newer.backSlot);
  slot = read.bytes;
  const auto older = ReadRecordHeader(slot, context_.ods);
  // An older version is a record's head, never a fragment of one.
  if (!older || (older->flags & (layout::kFlagBackVersion | layout::kFlagFragment)) != layout::kFlagBackVersion ||
      !olderVersions_.Claim(newer.backPage, newer.backSlot)) {
    return false;
  }
  header = *older;
  return true;
}

void VersionChain::Walk(const ByteView& slot, const RecordHeader& primary, const TransactionInventory* inventory,
                        const std::function<bool(const RecordVersion&)>& visit) {
  olderSlots_.StartWalk();
  RecordHeader header = primary;
  ByteView bytes = slot;
  bool againstNewer = false;
  for (;;) {
    context_.cancel.ThrowIfSet();
    RecordVersion version;
    if (!Decode(header, bytes, againstNewer, version)) {
      context_.log.ErrorFormat("an older version of transaction %llu does not fit the newer one; its chain ends there",
                               static_cast<unsigned long long>(header.transaction));
      return;
    }
    version.state = inventory != nullptr ? inventory->StateOf(header.transaction) : TransactionState::kCommitted;
    if (!visit(version) || !header.HasBackVersion()) return;
    // The older version's differences apply to this version's bytes.
    againstNewer = header.HasDeltaBackVersion() && !version.deleted;
    if (againstNewer) {
      if (!newer_) {
        newer_ = std::make_unique_for_overwrite<uint8_t[]>(kRecordBufferSize);
        differences_ = std::make_unique_for_overwrite<uint8_t[]>(kRecordBufferSize);
      }
      std::copy(version.bytes.Data(), version.bytes.Data() + version.bytes.Size(), newer_.get());
      newerLength_ = version.bytes.Size();
    }
    const RecordHeader newer = header;
    if (!LoadOlder(newer, header, bytes)) {
      context_.log.ErrorFormat("the older version at page %u, slot %u cannot be read; the chain ends there",
                               newer.backPage, static_cast<unsigned>(newer.backSlot));
      return;
    }
  }
}
