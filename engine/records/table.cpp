#include "records/table.h"

#include <algorithm>
#include <cstring>

#include "database/database.h"
#include "logger/logger.h"
#include "run/run_state.h"

namespace {

// Pieces a fragmented record may have at most: far more than a record of
// 64 KiB needs on the smallest pages, few enough to end any loop at once.
constexpr size_t kMaxPieces = 4096;
constexpr size_t kPageSlack = 60;

}  // namespace

CTable::CTable() = default;

CTable::~CTable() = default;

uint32_t CTable::PageSize() const { return database_ != nullptr ? database_->PageSize() : 0; }

bool CTable::ReadOnePage(uint32_t page, uint8_t* buffer) {
  uint32_t read = 0;
  return database_->ReadPages(buffer, page, 1, &read) == 0 && read == 1;
}

int32_t CTable::ReadPointerPage(uint32_t page) {
  const uint32_t pageSize = PageSize();
  pointerPages_.assign(2 * static_cast<size_t>(pageSize), 0);
  uint32_t read = 0;
  const int32_t result = database_->ReadPages(pointerPages_.data(), page, 2, &read);
  if (result == kReadFailed) return kReadFailed;
  if (result != 0 || read == 0) return -1;
  return pointerPages_[layout::kPageTypeOffset] == layout::kPointerPageType ? 0 : -1;
}

int32_t CTable::Open(CDatabase* database) {
  opened_ = false;
  database_ = database;
  if (PageSize() == 0) return -1;
  const int32_t result = ReadPointerPage(info_.firstPointerPage);
  // In low-level recovery a user table's pages come from the file scan, so a
  // lost first pointer page must not cost the whole table. A relation without
  // scanned pages (a view, say) still needs its pointer page.
  const bool scannedPages =
      TheRunState().LowLevelRecovery && info_.systemFlag == 0 && !info_.pages.empty();
  if (result != 0 && !scannedPages) return result;
  ResetStream();
  record_.assign(recordBufferSize_, 0);
  dirtyLength_ = 0;
  decodedLength_ = 0;
  dataPage_.assign(PageSize() + kPageSlack, 0);
  secondPage_.assign(PageSize() + kPageSlack, 0);
  opened_ = true;
  return 0;
}

void CTable::Close() {
  pointerPages_ = {};
  dataPage_ = {};
  secondPage_ = {};
  record_ = {};
  blobPage_ = {};
  info_.fields = {};
  info_.pages = {};
  info_.formats = {};
  unknownFormats_ = {};
  page_ = nullptr;
  endFlag_ = true;
  streamAtEnd_ = true;
  slotAtEnd_ = true;
  opened_ = false;
}

void CTable::ResetStream() {
  entry_ = 0;
  streamAtEnd_ = info_.pages.empty();
  page_ = nullptr;
  slotAtEnd_ = true;
  slotCount_ = 0;
}

int32_t CTable::ReadRow() {
  Log().Error(
      "You shouldn't invoke this method from CTable class cause it's virtual one. First you will "
      "override it!");
  return 0;
}

const uint8_t* CTable::LoadStreamPage(size_t entry) {
  if (dataPage_.size() < PageSize()) dataPage_.assign(PageSize() + kPageSlack, 0);
  return ReadOnePage(info_.pages[entry].page, dataPage_.data()) ? dataPage_.data() : nullptr;
}

const uint8_t* CTable::LoadOtherPage(size_t entry) {
  if (secondPage_.size() < PageSize()) secondPage_.assign(PageSize() + kPageSlack, 0);
  return ReadOnePage(info_.pages[entry].page, secondPage_.data()) ? secondPage_.data() : nullptr;
}

ByteView CTable::CurrentPageView() const { return ByteView(page_, page_ != nullptr ? PageSize() : 0); }

void CTable::SetUpSlots(const uint8_t* page) {
  page_ = page;
  slot_ = 0;
  slotCount_ = 0;
  if (page_ != nullptr) {
    const uint32_t count = CurrentPageView().U16(layout::kDataSlotCountOffset);
    slotCount_ = std::min(count, layout::SlotBound(PageSize()));
  }
  slotAtEnd_ = slotCount_ == 0;
  slotEmpty_ = slotCount_ != 0 && CurrentSlotIsEmpty();
}

CTable::Slot CTable::CurrentSlot() const {
  const ByteView page = CurrentPageView();
  const size_t at = layout::kDataSlotsOffset + layout::kSlotSize * slot_;
  return {page.U16(at), page.U16(at + 2)};
}

bool CTable::CurrentSlotIsEmpty() const {
  const Slot slot = CurrentSlot();
  return slot.offset == 0 && slot.length == 0;
}

bool CTable::CurrentHoldsPrimaryRecord() const {
  if (page_ == nullptr || slotAtEnd_ || slot_ >= slotCount_ || slotEmpty_) return false;
  const Slot slot = CurrentSlot();
  const ByteView page = CurrentPageView();
  if (!page.Contains(slot.offset, slot.length) || slot.length <= layout::kRecordFlagsOffset) {
    return false;
  }
  return layout::IsPrimaryRecord(page.U8(slot.offset + layout::kRecordFlagsOffset));
}

int32_t CTable::StreamFirst() {
  endFlag_ = false;
  entry_ = 0;
  streamAtEnd_ = info_.pages.empty();
  SetUpSlots(streamAtEnd_ ? nullptr : LoadStreamPage(0));
  return 0;
}

int32_t CTable::StreamNext() {
  for (;;) {
    if (TheRunState().IsCancelled()) return kCancelled;
    slotEmpty_ = false;
    if (!slotAtEnd_) {
      ++slot_;
      if (slot_ >= slotCount_) {
        slotAtEnd_ = true;
      } else {
        slotEmpty_ = CurrentSlotIsEmpty();
      }
    }
    if (slotAtEnd_) {
      if (streamAtEnd_ || entry_ + 1 >= info_.pages.size()) {
        streamAtEnd_ = true;
        endFlag_ = true;
        return 1;
      }
      ++entry_;
      SetUpSlots(LoadStreamPage(entry_));
    }
    if (!slotAtEnd_ && !slotEmpty_) return 0;
  }
}

int32_t CTable::MoveFirst(bool decode) {
  try {
    if (info_.pages.empty()) {
      endFlag_ = true;
      Log().ErrorFormat("CTable::MoveFirst: data stream was not opened (%s)", info_.name);
      return 1;
    }
    // Without its formats a user table's values have no known place: any
    // layout guessed for them would make rows that were never stored.
    if (info_.formats.empty() && !HasBuiltInLayout()) {
      endFlag_ = true;
      Log().ErrorFormat("CTable::MoveFirst: the record formats of %s are lost; its records cannot be read",
                        info_.name);
      return 1;
    }
    endFlag_ = false;
    const int32_t result = StreamFirst();
    if (result != 0) {
      Log().ErrorFormat("CTable::MoveFirst: moving first item fails with code %d", result);
      return result;
    }
    if (CurrentHoldsPrimaryRecord()) {
      if (!decode) return 0;
      if (ReadRecord() != 0) {
        Log().Error("can`t read record");
      } else if (LayoutFitsRecord()) {
        return 0;
      }
    }
  } catch (...) {
    Log().Error("CTable::MoveFirst: unexpected error");
  }
  return MoveNext(true);
}

int32_t CTable::MoveNext(bool decode) {
  if (TheRunState().IsCancelled()) return kCancelled;
  if (info_.formats.empty() && !HasBuiltInLayout()) {
    endFlag_ = true;
    return 1;
  }
  for (;;) {
    const int32_t result = StreamNext();
    if (result != 0) return result;
    if (TheRunState().IsCancelled()) return kCancelled;
    if (!CurrentHoldsPrimaryRecord()) continue;
    if (!decode) return 0;
    const int32_t read = ReadRecord();
    if (read != 0 || LayoutFitsRecord()) return read;
  }
}

// The server decodes every record to exactly its format's length. A record
// that does not is cut short (a lost piece of its chain) or of a format this
// table no longer knows; its values would land in the wrong places or come
// back NULL, so it is passed over rather than made into a row that was never
// stored.
bool CTable::LayoutFitsRecord() {
  if (HasBuiltInLayout()) return true;
  const uint8_t number = RecordFormatNumber();
  for (const RecordFormat& format : info_.formats) {
    if (format.number != number) continue;
    if (format.length != 0 && decodedLength_ == format.length) return true;
    Log().ErrorFormat("record %u of %s decodes to %zu bytes, its format %u to %u; passed over",
                      CurrentRecordNumber(), info_.name, decodedLength_, static_cast<unsigned>(number),
                      format.length);
    return false;
  }
  if (std::find(unknownFormats_.begin(), unknownFormats_.end(), number) == unknownFormats_.end()) {
    unknownFormats_.push_back(number);
    Log().ErrorFormat("records of format %u of %s cannot be read: the format is lost; passed over",
                      static_cast<unsigned>(number), info_.name);
  }
  return false;
}

int32_t CTable::UnpackRecord(const ByteView& piece, uint8_t* output, size_t room, size_t& produced) {
  const RunState& run = TheRunState();
  produced = 0;
  size_t at = 0;
  while (at < piece.Size()) {
    if (run.IsCancelled()) return kCancelled;
    const uint8_t control = piece.U8(at);
    if (control < 128) {
      const size_t count = control;
      if (!piece.Contains(at + 1, count) || count > room - produced) break;
      piece.CopyTo(output + produced, at + 1, count);
      produced += count;
      at += 1 + count;
    } else {
      const size_t count = 256 - control;
      if (!piece.Contains(at + 1, 1) || count > room - produced) break;
      std::memset(output + produced, piece.U8(at + 1), count);
      produced += count;
      at += 2;
    }
  }
  return 0;
}

int32_t CTable::ReadRecord(uint8_t* output, size_t size) {
  const bool ownBuffer = output == nullptr;
  if (ownBuffer) {
    output = record_.data();
    size = record_.size();
    // Only what the last record wrote needs clearing.
    std::memset(output, 0, std::min(dirtyLength_, size));
  } else {
    std::memset(output, 0, size);
  }
  decodedLength_ = 0;

  const Slot slot = CurrentSlot();
  const ByteView page = CurrentPageView();
  std::memset(headerCopy_, 0, sizeof headerCopy_);
  const size_t headerBytes = std::min<size_t>(sizeof headerCopy_, page.Size() - std::min<size_t>(slot.offset, page.Size()));
  page.CopyTo(headerCopy_, slot.offset, headerBytes);
  const ByteView record = page.Sub(slot.offset, slot.length);
  const uint8_t flags = record.Size() > layout::kRecordFlagsOffset ? record.U8(layout::kRecordFlagsOffset) : 0;

  int32_t result = 0;
  size_t decoded = 0;
  if (layout::IsFragmentedHead(flags)) {
    if (record.Size() >= layout::kFragmentHeaderSize) {
      const ByteView data = record.Sub(layout::kFragmentHeaderSize, record.Size() - layout::kFragmentHeaderSize);
      result = UnpackRecord(data, output, size, decoded);
      if (result == 0) result = FollowFragmentChain(record, output, size, decoded);
    }
  } else if (record.Size() >= layout::kWholeHeaderSize) {
    const ByteView data = record.Sub(layout::kWholeHeaderSize, record.Size() - layout::kWholeHeaderSize);
    result = UnpackRecord(data, output, size, decoded);
    if (result != 0) Log().Error("error uncompressed record");
  }
  decodedLength_ = decoded;
  if (ownBuffer) dirtyLength_ = decoded;
  return result;
}

int32_t CTable::FollowFragmentChain(const ByteView& head, uint8_t* output, size_t size, size_t& decoded) {
  // Each piece that has more to follow names the next by page and slot; the
  // last piece has a plain record header.
  visitedPieces_.clear();
  ByteView piece = head;
  uint32_t pieceId = 0;
  int32_t result = 0;
  try {
    while ((piece.U8(layout::kRecordFlagsOffset) & layout::kFlagIncomplete) != 0) {
      if (TheRunState().IsCancelled()) return kCancelled;
      const uint32_t nextPage = piece.U32(layout::kNextPiecePageOffset);
      const uint16_t nextSlot = piece.U16(layout::kNextPieceSlotOffset);
      pieceId = nextPage;
      const uint64_t key = (static_cast<uint64_t>(nextPage) << 16) | nextSlot;
      if (std::find(visitedPieces_.begin(), visitedPieces_.end(), key) != visitedPieces_.end() ||
          visitedPieces_.size() >= kMaxPieces) {
        break;
      }
      visitedPieces_.push_back(key);
      if (!ReadOnePage(nextPage, secondPage_.data())) break;
      const ByteView pieceSlotPage(secondPage_.data(), PageSize());
      const size_t slotAt = layout::kDataSlotsOffset + layout::kSlotSize * static_cast<size_t>(nextSlot);
      const uint16_t offset = pieceSlotPage.U16(slotAt);
      const uint16_t length = pieceSlotPage.U16(slotAt + 2);
      if (length == 0 || !pieceSlotPage.Contains(offset, length)) break;
      piece = pieceSlotPage.Sub(offset, length);
      const uint8_t flags = piece.U8(layout::kRecordFlagsOffset);
      const size_t headerSize = (flags & layout::kFlagIncomplete) != 0 ? layout::kFragmentHeaderSize
                                                                        : layout::kWholeHeaderSize;
      if (length < headerSize) break;
      size_t produced = 0;
      result = UnpackRecord(piece.Sub(headerSize, length - headerSize), output + decoded,
                            size - decoded, produced);
      decoded += produced;
      if (result != 0 || decoded >= size) break;
    }
  } catch (const DecodeError&) {
    Log().ErrorFormat("CTable::ReadRecord: unexpected error 0x%x", pieceId);
  }
  return result;
}

uint32_t CTable::CurrentRecordNumber() const {
  if (entry_ >= info_.pages.size()) return 0;
  return info_.pages[entry_].firstRecord + slot_;
}

bool CTable::IsNullFlagSet(uint32_t fieldId) const {
  const size_t byte = fieldId / 8;
  if (byte >= decodedLength_) return false;
  return (record_[byte] >> (fieldId % 8)) & 1;
}

int32_t CTable::FirstRow() {
  const int32_t result = MoveFirst(true);
  if (result < 0) return result;
  return endFlag_ ? result : result + ReadRow();
}

int32_t CTable::NextRow() {
  const int32_t result = MoveNext(true);
  if (result < 0) return result;
  return endFlag_ ? result : result + ReadRow();
}
