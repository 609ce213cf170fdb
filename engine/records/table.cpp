#include "records/table.h"

#include <algorithm>

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "records/field_type.h"

namespace {

const RecordFormat* NewestOf(const std::vector<RecordFormat>& formats) {
  const RecordFormat* newest = nullptr;
  for (const RecordFormat& format : formats)
    if (newest == nullptr || format.number > newest->number) newest = &format;
  return newest;
}

// The longest record read as a row: one of the formats, or a lost older
// one, which is at most the newest format's fields laid out again.
size_t LongestRow(const std::vector<RecordFormat>& formats, const OdsVersion& ods) {
  size_t longest = 0;
  for (const RecordFormat& format : formats) longest = std::max<size_t>(longest, format.length);
  if (const RecordFormat* newest = NewestOf(formats)) {
    longest = std::max<size_t>(longest, FirstFieldsFormat(*newest, newest->items.size(), newest->number, ods).length);
  }
  return longest;
}

}  // namespace

CTable::CTable(const PageReader& reader, TableInfo info, const ReadContext& context,
               const TransactionInventory* inventory, StreamContent content, QuarantineSink* quarantine)
    : context_(context),
      info_(std::move(info)),
      longestRow_(LongestRow(info_.formats, context.ods)),
      stream_(reader, info_.pages, info_.relationId, context, longestRow_, inventory, content, quarantine),
      blobs_(reader, info_.pages, context),
      quarantine_(quarantine) {}

bool CTable::MoveFirst() {
  atEnd_ = true;
  if (info_.pages.empty()) {
    context_.log.ErrorFormat("CTable::MoveFirst: data stream was not opened (%s)", info_.name.c_str());
    return false;
  }
  // Without its formats a table's values have no known place: any layout
  // guessed for them would make rows that were never stored.
  if (info_.formats.empty()) {
    context_.log.ErrorFormat("CTable::MoveFirst: the record formats of %s are lost; its records cannot be read",
                             info_.name.c_str());
    return false;
  }
  stream_.Rewind();
  losses_ = {};
  atEnd_ = false;
  return MoveNext();
}

bool CTable::MoveNext() {
  if (atEnd_) return false;
  while (stream_.Next()) {
    if (FillsItsFormat()) {
      ++losses_.rows;
      return true;
    }
    ++losses_.unreadRecords;
  }
  atEnd_ = true;
  return false;
}

const RecordFormat* CTable::FormatNumbered(uint8_t number) const {
  for (const RecordFormat& format : info_.formats)
    if (format.number == number) return &format;
  return nullptr;
}

// Every slot is at least as long as a fragment's header, so that the record
// can be made a fragmented one in place: a short record is followed by
// zeros up to that length. Packed, they are empty groups; stored as is
// (Firebird 5), they come after the record's bytes.
namespace {

bool IsSlotPadding(const ByteView& bytes, size_t length) {
  constexpr size_t kLongestPadded = layout::kFragmentHeaderSize - layout::kWholeHeaderSize;
  if (bytes.Size() <= length || bytes.Size() > kLongestPadded) return false;
  for (size_t at = length; at < bytes.Size(); ++at)
    if (bytes.U8(at) != 0) return false;
  return true;
}

}  // namespace

// The server decodes every record to exactly its format's length. A record
// that does not is cut short (a lost piece of its chain) or of a format this
// table no longer knows; its values would land in the wrong places or come
// back NULL, so it is passed over rather than made into a row that was never
// stored.
bool CTable::FillsItsFormat() {
  const RecordView& record = stream_.Record();
  if (const RecordFormat* format = FormatNumbered(record.format)) {
    if (format->length != 0 && IsSlotPadding(record.bytes, format->length)) stream_.EndRecordAt(format->length);
    if (format->length != 0 && record.bytes.Size() == format->length) return true;
    // A record longer than any row was decoded no further than that.
    const bool cut = record.bytes.Size() > longestRow_;
    ++suspects_.records;
    context_.log.ErrorFormat("record %u of %s decodes to %s%zu bytes, its format %u to %u; passed over",
                             record.recordNumber, info_.name.c_str(), cut ? "more than " : "",
                             cut ? longestRow_ : record.bytes.Size(), static_cast<unsigned>(record.format),
                             format->length);
    Quarantine(QuarantineReason::kMisshapen);
    return false;
  }
  if (const RecordFormat* guessed = GuessLostFormat(record.format, record.bytes.Size())) {
    return record.bytes.Size() == guessed->length;
  }
  if (std::find(unknownFormats_.begin(), unknownFormats_.end(), record.format) == unknownFormats_.end()) {
    unknownFormats_.push_back(record.format);
    context_.log.ErrorFormat("records of format %u of %s cannot be read: the format is lost; passed over",
                             static_cast<unsigned>(record.format), info_.name.c_str());
  }
  ++losses_.formatLost;
  Quarantine(QuarantineReason::kFormatLost);
  return false;
}

// The slot of the record's primary version, as the page holds it: whatever
// its chain or format made of it, those are the bytes the file kept.
void CTable::Quarantine(QuarantineReason reason) {
  const size_t entry = stream_.Entry();
  if (quarantine_ == nullptr || entry >= info_.pages.size() || !quarantined_.IsNew(entry, stream_.SlotIndex())) return;
  const ByteView& slot = stream_.PrimarySlot();
  quarantine_->Keep({.relationId = info_.relationId,
                     .page = info_.pages[entry].page,
                     .slot = stream_.SlotIndex(),
                     .transaction = stream_.Record().transaction,
                     .reason = reason,
                     .length = static_cast<uint32_t>(slot.Size()),
                     .bytes = slot});
}

// A format lost from the catalogue is most often one from before columns
// were added at the end: the first fields of the newest format, laid out
// again. The fewest first fields whose records are that long are taken
// (only a computed field adds none), and only records that fill them
// exactly are read so. It stays a guess, which the log says.
const RecordFormat* CTable::GuessLostFormat(uint8_t number, size_t length) {
  if (std::find(unknownFormats_.begin(), unknownFormats_.end(), number) != unknownFormats_.end()) return nullptr;
  const RecordFormat* newest = Newest();
  if (newest == nullptr || number >= newest->number) return nullptr;
  const auto fields = FirstFieldsOfLength(*newest, length, context_.ods);
  if (!fields) return nullptr;
  context_.log.ErrorFormat("Table %s: format %u is lost; its records of %zu bytes fit the first %zu fields of format "
                           "%u and are read as those, a guess",
                           info_.name.c_str(), static_cast<unsigned>(number), length, *fields,
                           static_cast<unsigned>(newest->number));
  losses_.guessedLayout = true;
  info_.formats.push_back(FirstFieldsFormat(*newest, *fields, number, context_.ods));
  return &info_.formats.back();
}

TableLosses CTable::Losses() const {
  TableLosses losses = losses_;
  losses.pages = stream_.PagesReached();
  losses.lostPages = stream_.LostPages();
  losses.lostPageNumbers = stream_.LostPageNumbers();
  losses.lostPointerPages = info_.lostPointerPages;
  // A slot passed over because its bytes are another's is a damaged record.
  losses.sharedBytes = stream_.Counts().overlapping;
  losses.slotsPastPage = stream_.OutOfPageSlots();
  losses.misshapen = suspects_.records;
  losses.unreadRecords += losses.sharedBytes + losses.slotsPastPage;
  return losses;
}

const RecordFormat* CTable::Newest() const { return NewestOf(info_.formats); }

const FormatItem* CTable::RecordItem(uint16_t fieldId) const {
  const RecordFormat* format = FormatNumbered(stream_.Record().format);
  return format != nullptr && fieldId < format->items.size() ? &format->items[fieldId] : nullptr;
}

const FormatItem* CTable::NewestItem(uint16_t fieldId) const {
  const RecordFormat* newest = Newest();
  return newest != nullptr && fieldId < newest->items.size() ? &newest->items[fieldId] : nullptr;
}

std::optional<Value> CTable::FieldValue(const FieldDescriptor& field) const {
  const FormatItem* item = RecordItem(field.fieldId);
  if (item == nullptr) return std::nullopt;
  return DecodeValue(stream_.Record().bytes, *item);
}

void CTable::NoteSuspect(const FieldDescriptor& field, const std::string& why, bool madeNull) {
  ++(madeNull ? suspects_.madeNull : suspects_.kept);
  const size_t entry = stream_.Entry();
  const uint32_t page = entry < info_.pages.size() ? info_.pages[entry].page : 0;
  const uint32_t slot = entry < info_.pages.size() ? CurrentRecordNumber() - info_.pages[entry].firstRecord : 0;
  context_.log.ErrorFormat("suspect value (table = %s, page = %u, slot = %u, rec_numb = %u, column = %s): %s; %s",
                           info_.name.c_str(), page, slot, CurrentRecordNumber(), field.name.c_str(), why.c_str(),
                           madeNull ? "written as NULL" : "kept as decoded");
}

std::optional<std::string> CTable::ReadBlob(const BlobId& id, bool array) {
  auto bytes = blobs_.Read(id, stream_.Entry());
  // Record number 0 is also the id of an empty blob, for which nothing is stored.
  if (bytes) {
    ++losses_.blobs;
    if (array) ++losses_.arrays;
  }
  if (!bytes && id.recordNumber != 0) {
    ++losses_.lostBlobs;
    if (array) ++losses_.lostArrays;
    context_.log.ErrorFormat("lost blob, value left NULL (table = %s, rec_numb = %u, column = %s)",
                             info_.name.c_str(), CurrentRecordNumber(), ColumnHolding(id).c_str());
  }
  return bytes;
}

// The user learns which value of which row came back without its blob: the
// column is the one of the current row that holds this blob's id.
std::string CTable::ColumnHolding(const BlobId& id) const {
  for (const FieldDescriptor& field : info_.fields) {
    if ((field.sqlType != SQL_BLOB && !field.isArray) || IsNull(field)) continue;
    const auto value = FieldValue(field);
    if (value && value->kind == Value::Kind::kBlob && value->blob.relationId == id.relationId &&
        value->blob.recordNumber == id.recordNumber) {
      return field.name;
    }
  }
  return "?";
}
