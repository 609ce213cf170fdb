/*
 * Gives a relation's records one at a time, either as the committed rows or as every version that
 * is not a row. A cursor finds each record's primary slot and a chain walk hands its versions,
 * newest first, to a callback that judges them by transaction state. Rows are taken straight from
 * the walk; other versions are first copied into a list that later calls use up before the cursor
 * moves on.
 */
#include "records/record_stream.h"

namespace {

VersionState UncommittedState(TransactionState state) {
  switch (state) {
    case TransactionState::kActive: return VersionState::kActive;
    case TransactionState::kLimbo: return VersionState::kLimbo;
    default: return VersionState::kDead;
  }
}

// The state a version counts as: a lost state is taken for committed, as a
// reader without the inventory would.
bool CountsAsCommitted(TransactionState state) {
  return state == TransactionState::kCommitted || state == TransactionState::kUnknown;
}

}  // namespace

RecordStream::RecordStream(const PageReader& reader, const std::vector<PageListEntry>& pages, uint16_t relationId,
                           const ReadContext& context, size_t longestRecord, const TransactionInventory* inventory,
                           StreamContent content, QuarantineSink* quarantine)
    : cursor_(reader, pages, relationId, context, quarantine),
      chain_(reader, context, longestRecord),
      inventory_(inventory),
      content_(content) {}

void RecordStream::Rewind() {
  cursor_.Rewind();
  record_ = {};
  counts_ = {};
  gathered_.clear();
  nextGathered_ = 0;
  // Slots claimed in the first pass would otherwise count as named again in the next.
  chain_.ForgetReadSlots();
}

bool RecordStream::Next() {
  const bool more = content_ == StreamContent::kRows ? NextRow() : NextOtherVersion();
  CountOverlapping();
  return more;
}

// Both sources keep running totals, so the sum is assigned, not added: calling this after every
// step counts nothing twice.
void RecordStream::CountOverlapping() { counts_.overlapping = cursor_.OverlappingSlots() + chain_.SlotsNamedAgain(); }

bool RecordStream::NextRow() {
  while (cursor_.Next()) {
    bool row = false;
    chain_.Walk(cursor_.Slot(), cursor_.Header(), inventory_, [&](const RecordVersion& version) {
      if (!CountsAsCommitted(version.state)) {
        ++(version.state == TransactionState::kActive  ? counts_.active
           : version.state == TransactionState::kLimbo ? counts_.limbo
                                                       : counts_.dead);
        // Goes on to the next older version; the false below ends the walk at the newest committed
        // one, even a deletion, which leaves row unset.
        return true;
      }
      if (version.state == TransactionState::kUnknown) ++counts_.unknownState;
      if (version.deleted) {
        ++counts_.deleted;
      } else {
        row = true;
        record_ = {version.bytes, version.format, cursor_.RecordNumber(), version.transaction, VersionState::kRow};
      }
      return false;
    });
    if (row) return true;
  }
  return false;
}

// Below the newest committed version lie the record's older committed
// versions; where that newest version is a deletion, the first data below it
// is the deleted row.
void RecordStream::GatherOtherVersions() {
  gathered_.clear();
  nextGathered_ = 0;
  bool committedSeen = false;
  bool deletion = false;
  bool deletedGiven = false;
  chain_.Walk(cursor_.Slot(), cursor_.Header(), inventory_, [&](const RecordVersion& version) {
    const bool committed = CountsAsCommitted(version.state);
    if (version.deleted) {
      // Only the newest committed version can set deletion. Committed versions deletion, A, B give
      // A as kDeleted and B as kOlder; with A, B alone, A is the row and is skipped, and B is
      // kOlder.
      if (committed && !committedSeen) committedSeen = deletion = true;
      return true;
    }
    VersionState state = VersionState::kOlder;
    if (!committed) {
      state = UncommittedState(version.state);
    } else if (!committedSeen) {
      committedSeen = true;
      return true;  // the row itself
    } else if (deletion && !deletedGiven) {
      state = VersionState::kDeleted;
      deletedGiven = true;
    }
    Gathered& copy = gathered_.emplace_back();
    copy.bytes.assign(version.bytes.Data(), version.bytes.Data() + version.bytes.Size());
    copy.view = {ByteView(), version.format, cursor_.RecordNumber(), version.transaction, state};
    return true;
  });
  // Each view points into its own copy, so it holds only until the list is next cleared.
  for (Gathered& copy : gathered_) copy.view.bytes = ByteView(copy.bytes.data(), copy.bytes.size());
}

bool RecordStream::NextOtherVersion() {
  // Loops because a record with nothing but its row gathers an empty list.
  while (nextGathered_ >= gathered_.size()) {
    if (!cursor_.Next()) return false;
    GatherOtherVersions();
  }
  record_ = gathered_[nextGathered_++].view;
  return true;
}
