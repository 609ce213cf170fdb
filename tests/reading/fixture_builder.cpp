/*
 * Builds the bytes of a database in three layers. Free functions turn rows, differences and blob
 * data into slot contents, a header followed by packed or raw bytes. Image holds all the pages in
 * one growing buffer and places slot contents on data pages, from the page end downwards.
 * Catalogue sits on top: it assigns pointer pages, numbers records by data page and slot, and
 * keeps the format layouts that user rows are encoded with. Pointer pages and the page list are
 * written by Build, from what was gathered before, so rows and pages have to be added first.
 */
#include "fixture_builder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "catalogue/system_relation.h"
#include "pages/page_layout.h"
#include "records/field_type.h"

namespace fixture {

namespace {

// The built-in pointer pages end at 2 * 31 + 4 = 66, so pages handed out from 68 on cannot collide
// with them.
constexpr uint32_t kFirstFreePage = 68;

// Writes value little-endian and grows the buffer to exactly at + width when it is shorter,
// zeroing the gap. Passing bytes.size() as at therefore appends. Width may be at most 8.
void Put(Bytes& bytes, size_t at, uint64_t value, size_t width) {
  if (bytes.size() < at + width) bytes.resize(at + width, 0);
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Little-endian counterpart of Put for up to 4 bytes. It has no length to check against, so the
// caller must know that the bytes exist.
uint32_t Get(const uint8_t* at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

std::vector<LayoutField> LayoutOf(const std::vector<Column>& columns) {
  std::vector<LayoutField> layout;
  for (const Column& column : columns) {
    layout.push_back({column.name, column.fieldType, column.subType, column.length, static_cast<int8_t>(column.scale)});
  }
  return layout;
}

}  // namespace

// A control byte above 127 means repeat the next byte 256 - control times; one up to 127 means
// that many literal bytes follow. Five zeros and a 7 become FB 00 01 07. Empty data packs to
// nothing.
Bytes Pack(const Bytes& data) {
  Bytes packed;
  size_t i = 0;
  while (i < data.size()) {
    size_t run = 1;
    while (i + run < data.size() && data[i + run] == data[i] && run < 128) ++run;
    // Two equal bytes gain nothing as a run, so they stay in a literal group. Runs stop at 128,
    // the longest that a negative signed byte can express.
    if (run >= 3) {
      packed.push_back(static_cast<uint8_t>(256 - run));
      packed.push_back(data[i]);
      i += run;
      continue;
    }
    // A literal group up to the next run of three.
    size_t end = i;
    // The group takes at least one byte, because a run of three starting at i was handled above;
    // without that the outer loop would not advance.
    while (end < data.size() && end - i < 127) {
      if (end + 2 < data.size() && data[end] == data[end + 1] && data[end] == data[end + 2]) break;
      ++end;
    }
    packed.push_back(static_cast<uint8_t>(end - i));
    packed.insert(packed.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(end));
    i = end;
  }
  return packed;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Transaction and back pointer stay zero, so the record has no older version. VersionRecord is the
// one to use when they matter.
Bytes WholeRecord(const Bytes& decoded, uint8_t flags, uint8_t format) {
  Bytes record(layout::kWholeHeaderSize, 0);
  record[layout::kRecordFlagsOffset] = flags;
  record[layout::kRecordFormatOffset] = format;
  const Bytes packed = Pack(decoded);
  record.insert(record.end(), packed.begin(), packed.end());
  return record;
}

Bytes VersionRecord(const Bytes& data, const VersionHeader& header) {
  // A number past 32 bits is split: 0x100000005 stores 5 in the ordinary field and 1 in the high
  // field. The long header moves the data further back, so the flag must be set together with it.
  const bool longTransaction = header.transaction > 0xFFFFFFFFu;
  Bytes record(longTransaction ? layout::kLongWholeHeaderSize : layout::kWholeHeaderSize, 0);
  const uint16_t flags = static_cast<uint16_t>(header.flags | (longTransaction ? layout::kFlagLongTransaction : 0));
  Put(record, layout::kRecordTransactionOffset, header.transaction & 0xFFFFFFFFu, 4);
  Put(record, layout::kRecordBackPageOffset, header.backPage, 4);
  Put(record, layout::kRecordBackSlotOffset, header.backSlot, 2);
  Put(record, layout::kRecordFlagsOffset, flags, 2);
  record[layout::kRecordFormatOffset] = header.format;
  if (longTransaction) Put(record, layout::kRecordTransactionHighOffset, header.transaction >> 32, 2);
  const Bytes packed = Pack(data);
  record.insert(record.end(), packed.begin(), packed.end());
  return record;
}

// Uses the signed control bytes of Pack with another meaning: 256 - run skips bytes that stay, run
// copies that many from older. Turning 1 2 3 4 into 1 2 9 4 gives FE 01 09 FF. The result is still
// unpacked; VersionRecord packs it.
Bytes Differences(const Bytes& newer, const Bytes& older) {
  Bytes differences;
  size_t at = 0;
  while (at < older.size()) {
    size_t run = 0;
    const bool same = at < newer.size() && newer[at] == older[at];
    // Each run stays on one side of the comparison and stops at 127. Bytes of older past the end
    // of newer count as different and are copied.
    while (at + run < older.size() && run < 127 && (at + run < newer.size() && newer[at + run] == older[at + run]) == same) {
      ++run;
    }
    if (same) {
      differences.push_back(static_cast<uint8_t>(256 - run));
    } else {
      differences.push_back(static_cast<uint8_t>(run));
      differences.insert(differences.end(), older.begin() + static_cast<long>(at),
                         older.begin() + static_cast<long>(at + run));
    }
    at += run;
  }
  return differences;
}

// The bytes are taken as already packed: a caller packs the whole record once and cuts the result
// into pieces.
Bytes FragmentPiece(uint8_t flags, const Bytes& packed, uint32_t nextPage, uint16_t nextSlot, uint8_t format) {
  // The incomplete flag also decides the header size. Without it the next page and slot are
  // ignored and the data starts right after the shorter header.
  const bool hasNext = (flags & layout::kFlagIncomplete) != 0;
  Bytes piece(hasNext ? layout::kFragmentHeaderSize : layout::kWholeHeaderSize, 0);
  piece[layout::kRecordFlagsOffset] = flags;
  piece[layout::kRecordFormatOffset] = format;
  if (hasNext) {
    Put(piece, layout::kNextPiecePageOffset, nextPage, 4);
    Put(piece, layout::kNextPieceSlotOffset, nextSlot, 2);
  }
  piece.insert(piece.end(), packed.begin(), packed.end());
  return piece;
}

// Each segment is preceded by its length in two bytes, so a segment may hold at most 65535 bytes.
// An empty segment still takes its two length bytes.
Bytes SegmentStream(const std::vector<Bytes>& segments) {
  Bytes stream;
  for (const Bytes& segment : segments) {
    Put(stream, stream.size(), segment.size(), 2);
    stream.insert(stream.end(), segment.begin(), segment.end());
  }
  return stream;
}

Bytes SegmentedBlob(const std::vector<Bytes>& segments) {
  Bytes blob(layout::kBlobDataOffset, 0);
  blob[layout::kRecordFlagsOffset] = layout::kBlobSegmented;
  Put(blob, layout::kBlobSegmentCountOffset, segments.size(), 4);
  const Bytes stream = SegmentStream(segments);
  // The stored length leaves out the two-byte prefixes: segments of 3 and 5 bytes make a stream of
  // 12, and 12 - 2 * 2 = 8 is written.
  Put(blob, layout::kBlobLengthOffset, stream.size() - 2 * segments.size(), 4);
  blob.insert(blob.end(), stream.begin(), stream.end());
  return blob;
}

// The data follows the header without length prefixes, and the segment count stays zero.
Bytes StreamBlob(const Bytes& data) {
  Bytes blob(layout::kBlobDataOffset, 0);
  blob[layout::kRecordFlagsOffset] = layout::kBlobStream;
  Put(blob, layout::kBlobLengthOffset, data.size(), 4);
  blob.insert(blob.end(), data.begin(), data.end());
  return blob;
}

// The page numbers take the place where a whole blob has its data. The length is stored as given,
// since the data itself lies on other pages and cannot be measured here.
Bytes BlobOnPages(uint32_t leadPage, uint32_t maxSequence, uint32_t totalLength,
                  const std::vector<uint32_t>& vector, uint8_t flags) {
  Bytes blob(layout::kBlobDataOffset, 0);
  Put(blob, layout::kBlobLeadPageOffset, leadPage, 4);
  Put(blob, layout::kBlobMaxSequenceOffset, maxSequence, 4);
  blob[layout::kRecordFlagsOffset] = flags;
  Put(blob, layout::kBlobLengthOffset, totalLength, 4);
  const Bytes numbers = PageNumbers(vector);
  blob.insert(blob.end(), numbers.begin(), numbers.end());
  return blob;
}

Bytes BlobPage(uint32_t pageSize, const Bytes& data) {
  Bytes page(pageSize, 0);
  page[0] = 8;  // blob page type; the reader does not look at it
  Put(page, layout::kBlobPageLengthOffset, data.size(), 4);
  // The copy below does not grow the page, so longer data would run past its end.
  if (layout::kBlobPageDataOffset + data.size() > pageSize) throw std::length_error("blob page data too long");
  std::copy(data.begin(), data.end(), page.begin() + layout::kBlobPageDataOffset);
  return page;
}

Bytes PageNumbers(const std::vector<uint32_t>& pages) {
  Bytes bytes;
  for (uint32_t page : pages) Put(bytes, bytes.size(), page, 4);
  return bytes;
}

// Page 0 exists from the start, so NewPage does not answer 0 and the header can be written at
// once.
Image::Image(uint32_t pageSize) : pageSize_(pageSize), bytes_(pageSize, 0) {}

// Growing may move the buffer, so a pointer from an earlier call is valid only until a page past
// the end is asked for. The product is taken in size_t so that large files do not overflow 32
// bits.
uint8_t* Image::Page(uint32_t number) {
  const size_t end = (static_cast<size_t>(number) + 1) * pageSize_;
  if (bytes_.size() < end) bytes_.resize(end, 0);
  return bytes_.data() + static_cast<size_t>(number) * pageSize_;
}

uint32_t Image::NewPage() {
  const uint32_t number = PageCount();
  Page(number);
  return number;
}

void Image::Put16(uint32_t page, uint32_t offset, uint16_t value) {
  uint8_t* at = Page(page) + offset;
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Low half first, to keep the little-endian order of Put16. The offset is not checked against the
// page size.
void Image::Put32(uint32_t page, uint32_t offset, uint32_t value) {
  Put16(page, offset, static_cast<uint16_t>(value));
  Put16(page, offset + 2, static_cast<uint16_t>(value >> 16));
}

void Image::WriteHeader(const OdsVersion& ods, const std::vector<std::pair<uint8_t, Bytes>>& entries) {
  uint8_t* page = Page(0);
  page[0] = 1;
  Put16(0, 16, static_cast<uint16_t>(pageSize_));
  page[18] = ods.major;
  page[19] = ods.type;
  Put16(0, layout::HeaderOdsMinorOffset(ods), ods.minor);
  // Entries follow one another as type, length and data, so one entry holds at most 255 bytes. The
  // zero type written after the last ends the list, also when there are no entries.
  uint32_t at = layout::HeaderEntriesOffset(ods);
  for (const auto& [type, data] : entries) {
    page[at] = type;
    page[at + 1] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), page + at + 2);
    at += 2 + static_cast<uint32_t>(data.size());
  }
  page[at] = 0;
}

void Image::SetTransactionCounters(uint32_t oldestInteresting, uint32_t oldestActive, uint32_t next) {
  Put32(0, layout::kHeaderOldestTransactionOffset, oldestInteresting);
  Put32(0, layout::kHeaderOldestActiveOffset, oldestActive);
  Put32(0, layout::kHeaderNextTransactionOffset, next);
}

// Wipes the page and writes it anew, so nothing of an earlier call remains. The order of entries
// matters: an entry's index times the records per page is the first record number of that data
// page.
void Image::PointerPage(uint32_t page, uint16_t relationId, const std::vector<uint32_t>& entries, uint32_t next,
                        uint32_t sequence) {
  std::fill(Page(page), Page(page) + pageSize_, 0);
  Page(page)[0] = layout::kPointerPageType;
  Put32(page, layout::kPointerSequenceOffset, sequence);
  Put32(page, layout::kPointerNextOffset, next);
  Put16(page, layout::kPointerCountOffset, static_cast<uint16_t>(entries.size()));
  Put16(page, 26, relationId);
  for (size_t i = 0; i < entries.size(); ++i) {
    Put32(page, layout::kPointerEntriesOffset + 4 * static_cast<uint32_t>(i), entries[i]);
  }
}

// Clearing the page also sets its slot count to zero, which Fits and AddSlot start from.
void Image::DataPage(uint32_t page, uint16_t relationId) {
  std::fill(Page(page), Page(page) + pageSize_, 0);
  Page(page)[0] = layout::kDataPageType;
  Put16(page, layout::kDataRelationOffset, relationId);
}

namespace {
// Contents are stacked downwards from the page end, so the lowest offset in use bounds the free
// space. An empty page answers pageSize. Slots with offset 0 hold nothing and are passed over, or
// they would make the page look full.
uint32_t LowestUsed(const uint8_t* page, uint32_t pageSize) {
  const uint32_t count = Get(page + layout::kDataSlotCountOffset, 2);
  uint32_t lowest = pageSize;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = Get(page + layout::kDataSlotsOffset + 4 * i, 2);
    if (offset != 0) lowest = std::min(lowest, offset);
  }
  return lowest;
}
}  // namespace

bool Image::Fits(uint32_t page, size_t length) const {
  const uint8_t* data = bytes_.data() + static_cast<size_t>(page) * pageSize_;
  const uint32_t count = Get(data + layout::kDataSlotCountOffset, 2);
  // Counts the slot entry that the new contents will need as well, four bytes beyond the existing
  // ones; otherwise the slot array could grow into the contents.
  const uint32_t slotsEnd = layout::kDataSlotsOffset + 4 * (count + 1);
  const uint32_t lowest = LowestUsed(data, pageSize_);
  return count + 1 < layout::SlotBound(pageSize_) && slotsEnd + length <= lowest;
}

uint16_t Image::AddSlot(uint32_t page, const Bytes& contents) {
  if (!Fits(page, contents.size())) throw std::length_error("slot does not fit its page");
  uint8_t* data = Page(page);
  const auto count = static_cast<uint16_t>(Get(data + layout::kDataSlotCountOffset, 2));
  // On an empty page of 8192 bytes, contents of 100 bytes go to 8092 and the next 50 to 8042.
  const uint32_t offset = LowestUsed(data, pageSize_) - static_cast<uint32_t>(contents.size());
  std::copy(contents.begin(), contents.end(), data + offset);
  // The old count is the index of the new slot, so the count is raised only after the entry is
  // written.
  SetSlot(page, count, static_cast<uint16_t>(offset), static_cast<uint16_t>(contents.size()));
  Put16(page, layout::kDataSlotCountOffset, static_cast<uint16_t>(count + 1));
  return count;
}

// Leaves the slot count and the contents alone, so a test can point an existing slot anywhere. An
// offset of 0 marks it empty for LowestUsed.
void Image::SetSlot(uint32_t page, uint16_t slot, uint16_t offset, uint16_t length) {
  Put16(page, layout::kDataSlotsOffset + 4u * slot, offset);
  Put16(page, layout::kDataSlotsOffset + 4u * slot + 2, length);
}

// Contents longer than a page are cut off and shorter ones are followed by zeros.
void Image::Fill(uint32_t page, const Bytes& contents) {
  std::fill(Page(page), Page(page) + pageSize_, 0);
  std::copy(contents.begin(), contents.begin() + static_cast<long>(std::min<size_t>(contents.size(), pageSize_)),
            Page(page));
}

void Image::Write(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  // One check is enough for opening and writing, since a stream that failed to open fails the
  // write too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes RecordImage(const std::vector<LayoutField>& layout, const Row& row, const OdsVersion& ods) {
  const std::vector<FormatItem> items = LayOutFields(layout, ods);
  // The null flags come first in the record, so even a layout without fields starts from their
  // size. The record ends with the field that reaches furthest.
  size_t end = NullFlagBytes(layout.size());
  for (const FormatItem& item : items) end = std::max<size_t>(end, item.offset + item.length);
  Bytes record(end, 0);
  for (size_t i = 0; i < layout.size(); ++i) {
    const FormatItem& item = items[i];
    const size_t at = item.offset;
    const auto found = row.find(layout[i].name);
    if (found == row.end()) {
      // One bit per field, lowest first, set for null: field 10 is bit 2 of byte 1. The field's
      // own bytes stay zero.
      record[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
      continue;
    }
    const Value& value = found->second;
    // The type in the layout decides the encoding, not the kind of the value: text given for an
    // integer field writes 0. Row names that the layout lacks are ignored.
    switch (item.dataType) {
      case item_type::kText: {
        // Fixed-length text is padded with blanks, and longer text is cut to the field.
        std::fill(record.begin() + static_cast<long>(at), record.begin() + static_cast<long>(at + item.length), ' ');
        std::copy_n(value.text.begin(), std::min<size_t>(value.text.size(), item.length), record.begin() + static_cast<long>(at));
        break;
      }
      case item_type::kVarying: {
        // The item's length includes the two-byte length prefix, so a field of length 12 holds up
        // to 10 bytes of text.
        const size_t length = std::min<size_t>(value.text.size(), item.length - 2u);
        Put(record, at, length, 2);
        std::copy_n(value.text.begin(), length, record.begin() + static_cast<long>(at + 2));
        break;
      }
      case item_type::kBlob:
        Put(record, at, value.relationId, 4);
        Put(record, at + 4, value.recordNumber, 4);
        break;
      case item_type::kDouble: {
        // Only the integer part of Value is available, so fractions cannot be given.
        const double number = static_cast<double>(value.integer);
        std::memcpy(&record[at], &number, 8);
        break;
      }
      default:
        // Two's complement cut to the field's width: -1 in a two-byte field becomes FF FF.
        Put(record, at, static_cast<uint64_t>(value.integer), item.length);
    }
  }
  return record;
}

// A relation that the version does not have gives an empty layout instead of an error.
std::vector<LayoutField> SystemLayout(uint16_t relationId, const OdsVersion& ods) {
  const auto relation = BuiltInRelationOf(relationId, ods);
  return relation ? relation->layout : std::vector<LayoutField>{};
}

Catalogue::Catalogue(uint32_t pageSize, const OdsVersion& ods) : pageSize_(pageSize), ods_(ods), image_(pageSize) {
  image_.WriteHeader(ods);
  // Touching page 67 makes the file 68 pages long. It has to come before any NewPage, which would
  // otherwise hand out the built-in pointer pages.
  image_.Page(kFirstFreePage - 1);
  for (uint16_t id = 0; id < 32; ++id) RelationOf(id);
}

// Creates the relation on first use. System relations get fixed places, for example 5 gets page 14
// and 31 gets page 66, while others take the next free page. References stay valid when more
// relations are added, as std::map does not move its elements.
Catalogue::Relation& Catalogue::RelationOf(uint16_t relationId) {
  auto found = relations_.find(relationId);
  if (found != relations_.end()) return found->second;
  Relation& relation = relations_[relationId];
  if (relationId == 0) relation.pointerPage = 3;
  else if (relationId == 1) relation.pointerPage = 6;
  else if (relationId < 32) relation.pointerPage = 2u * relationId + 4;
  else relation.pointerPage = image_.NewPage();
  return relation;
}

uint32_t Catalogue::AddSlotContents(uint16_t relationId, const Bytes& contents) {
  Relation& relation = RelationOf(relationId);
  // Only the last data page is tried, so room left on earlier pages is not used again and record
  // numbers keep rising.
  if (relation.dataPages.empty() || relation.newPage || !image_.Fits(relation.dataPages.back(), contents.size())) {
    const uint32_t page = image_.NewPage();
    image_.DataPage(page, relationId);
    relation.dataPages.push_back(page);
    relation.newPage = false;
  }
  const uint16_t slot = image_.AddSlot(relation.dataPages.back(), contents);
  // The number follows from the page's index in the relation, not from its page number: slot 5 on
  // the third data page is 2 * RecordsPerPage + 5. PlaceOf reverses this.
  return static_cast<uint32_t>(relation.dataPages.size() - 1) * layout::RecordsPerPage(pageSize_) + slot;
}

void Catalogue::ReplaceSlotContents(uint16_t relationId, uint32_t recordNumber, const Bytes& contents) {
  const Place place = PlaceOf(relationId, recordNumber);
  uint8_t* page = image_.Page(place.page);
  const uint32_t offset = Get(page + layout::kDataSlotsOffset + layout::kSlotSize * place.slot, 2);
  const uint32_t length = Get(page + layout::kDataSlotsOffset + layout::kSlotSize * place.slot + 2, 2);
  // Slot contents lie side by side, so longer ones would overwrite a neighbour.
  if (contents.size() != length) throw std::length_error("replacement of another length");
  std::copy(contents.begin(), contents.end(), page + offset);
}

// Sets a mark and allocates nothing yet; calling it twice before the next slot still gives one new
// page.
void Catalogue::StartNewDataPage(uint16_t relationId) { RelationOf(relationId).newPage = true; }

// The page takes its number now, ahead of pages that other relations allocate later. It also
// satisfies a pending StartNewDataPage, so the mark is cleared.
void Catalogue::ReserveDataPage(uint16_t relationId) {
  Relation& relation = RelationOf(relationId);
  const uint32_t page = image_.NewPage();
  image_.DataPage(page, relationId);
  relation.dataPages.push_back(page);
  relation.newPage = false;
}

// Throws std::out_of_range for an unknown relation or a data page it does not have; the slot
// itself is not checked.
Place Catalogue::PlaceOf(uint16_t relationId, uint32_t recordNumber) const {
  const Relation& relation = relations_.at(relationId);
  const uint32_t perPage = layout::RecordsPerPage(pageSize_);
  return {relation.dataPages.at(recordNumber / perPage), static_cast<uint16_t>(recordNumber % perPage)};
}

uint32_t Catalogue::AddRow(uint16_t relationId, const Row& row) {
  return AddSlotContents(relationId, WholeRecord(RecordImage(SystemLayout(relationId, ods_), row, ods_)));
}

// The answer is the record number to put into a row with Value::Blob, so the blob has to be added
// before the row that names it.
uint32_t Catalogue::AddTextBlob(uint16_t relationId, const std::string& text) {
  return AddSlotContents(relationId, SegmentedBlob({Text(text)}));
}

// Items as the server writes them: data type, scale, length, sub type,
// flags and offset.
Bytes Catalogue::FormatDescriptor(const std::vector<LayoutField>& layout) const {
  Bytes blob;
  const bool wide = ods_.HasWideInterBaseNames();
  const bool counted = ods_.IsFirebird3OrLater();
  // The count is needed because the items are not the last thing in the blob: two fields take 2 +
  // 24 bytes and 13 more follow.
  if (counted) Put(blob, 0, layout.size(), 2);
  const std::vector<FormatItem> items = LayOutFields(layout, ods_);
  for (const FormatItem& item : items) {
    const size_t at = blob.size();
    const auto scale = static_cast<uint8_t>(item.scale);
    // The wide form takes 16 bytes per item instead of 12 and moves every member. The bytes
    // between them, the flags included, stay zero in both.
    if (wide) {
      blob.resize(at + 16, 0);
      blob[at + 1] = item.dataType;
      blob[at + 2] = scale;
      Put(blob, at + 4, item.length, 2);
      Put(blob, at + 8, static_cast<uint16_t>(item.subType), 2);
      Put(blob, at + 12, item.offset, 4);
    } else {
      blob.resize(at + 12, 0);
      blob[at] = item.dataType;
      blob[at + 1] = scale;
      Put(blob, at + 2, item.length, 2);
      Put(blob, at + 4, static_cast<uint16_t>(item.subType), 2);
      Put(blob, at + 8, item.offset, 4);
    }
  }
  // Firebird 3 ends the item array with the fields' default values.
  if (counted) blob.insert(blob.end(), {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D});
  return blob;
}

void Catalogue::AddFormat(uint16_t relationId, uint16_t formatNumber, const std::vector<Column>& columns) {
  const std::vector<LayoutField> layout = LayoutOf(columns);
  // The descriptor is stored first because the row refers to it by record number. Both go to
  // relation 8.
  const uint32_t blob = AddSlotContents(8, SegmentedBlob({FormatDescriptor(layout)}));
  AddRow(8, {{"RDB$RELATION_ID", relationId}, {"RDB$FORMAT", formatNumber}, {"RDB$DESCRIPTOR", Value::Blob(8, blob)}});
  // Keeps the layout so that AddUserRow and UserRecord encode rows just as the descriptor
  // describes them. Adding the same number again replaces it here, while the earlier row stays in
  // the file.
  formats_[{relationId, formatNumber}] = layout;
}

void Catalogue::AddUserRelation(uint16_t relationId, const std::string& name, const std::vector<Column>& columns,
                                uint16_t formatNumber) {
  // Gives the relation its pointer page even if no row follows, so Build lists it.
  RelationOf(relationId);
  AddRow(6, {{"RDB$RELATION_ID", relationId}, {"RDB$SYSTEM_FLAG", 0}, {"RDB$FORMAT", formatNumber},
             {"RDB$FIELD_ID", static_cast<int>(columns.size())}, {"RDB$RELATION_NAME", name}});
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    // The domain name links the two rows below. Relation number and column index keep it unique:
    // the first column of relation 128 gets RDB$128_0.
    const std::string domain = "RDB$" + std::to_string(relationId) + "_" + std::to_string(i);
    AddRow(5, {{"RDB$FIELD_NAME", column.name}, {"RDB$RELATION_NAME", name}, {"RDB$FIELD_SOURCE", domain},
               {"RDB$FIELD_POSITION", static_cast<int>(i)}, {"RDB$FIELD_ID", static_cast<int>(i)},
               {"RDB$SYSTEM_FLAG", 0}});
    AddRow(2, {{"RDB$FIELD_NAME", domain}, {"RDB$FIELD_LENGTH", column.length}, {"RDB$FIELD_SCALE", column.scale},
               {"RDB$FIELD_TYPE", column.fieldType}, {"RDB$FIELD_SUB_TYPE", column.subType},
               {"RDB$SEGMENT_LENGTH", 80}, {"RDB$SYSTEM_FLAG", 0}, {"RDB$CHARACTER_LENGTH", column.length}});
  }
  AddFormat(relationId, formatNumber, columns);
}

// Throws std::out_of_range if AddFormat has not registered that format for the relation.
Bytes Catalogue::UserRecord(uint16_t relationId, const Row& row, uint16_t formatNumber) const {
  return RecordImage(formats_.at({relationId, formatNumber}), row, ods_);
}

uint32_t Catalogue::AddInventoryPage(uint32_t sequence, const std::map<uint64_t, uint8_t>& states, bool listed,
                                     uint32_t next) {
  const uint32_t page = image_.NewPage();
  uint8_t* bytes = image_.Page(page);
  // Every two-bit state starts as 3, committed. The header part is cleared afterwards, since the
  // fill covers it too.
  std::fill(bytes, bytes + pageSize_, 0xFF);
  std::fill(bytes, bytes + layout::kInventoryStatesOffset, 0);
  bytes[layout::kPageTypeOffset] = layout::kTransactionPageType;
  image_.Put32(page, layout::kInventoryNextOffset, next);
  // The transactions in states must belong to this page, from first up to one page's worth; index
  // is unsigned and would wrap for a lower number.
  const uint64_t first = static_cast<uint64_t>(sequence) * layout::TransactionsPerInventoryPage(pageSize_);
  for (const auto& [transaction, state] : states) {
    const uint64_t index = transaction - first;
    // Four transactions share a byte, the lowest in the low bits. On the first page, transaction 6
    // with state 2 is byte 1, shift 4, and turns FF into EF.
    uint8_t& byte = bytes[layout::kInventoryStatesOffset + index / 4];
    const unsigned shift = static_cast<unsigned>(index % 4) * 2;
    byte = static_cast<uint8_t>((byte & ~(3u << shift)) | (state << shift));
  }
  // Noted here for Build, which writes the RDB$PAGES rows. An unlisted page can be reached only
  // through another page's next number.
  if (listed) inventoryPages_.emplace_back(sequence, page);
  return page;
}

uint32_t Catalogue::AddUserRow(uint16_t relationId, const Row& row, uint16_t formatNumber) {
  // The record header has one byte for the format, so numbers above 255 do not survive.
  return AddSlotContents(relationId, WholeRecord(RecordImage(formats_.at({relationId, formatNumber}), row, ods_), 0x00,
                                                 static_cast<uint8_t>(formatNumber)));
}

Image& Catalogue::Build() {
  // A second call would add the RDB$PAGES rows again, so it just answers the image.
  if (built_) return image_;
  built_ = true;
  // AddRow changes relation 0 during this loop, but relation 0 already exists, so the map itself
  // does not change.
  for (auto& [id, relation] : relations_) {
    AddRow(0, {{"RDB$PAGE_NUMBER", static_cast<int64_t>(relation.pointerPage)}, {"RDB$RELATION_ID", id},
               {"RDB$PAGE_SEQUENCE", 0}, {"RDB$PAGE_TYPE", 4}});
    // Other page kinds of a relation are listed too and must be passed over.
    AddRow(0, {{"RDB$PAGE_NUMBER", 1}, {"RDB$RELATION_ID", id}, {"RDB$PAGE_SEQUENCE", 0}, {"RDB$PAGE_TYPE", 6}});
  }
  for (const auto& [sequence, page] : inventoryPages_) {
    AddRow(0, {{"RDB$PAGE_NUMBER", static_cast<int64_t>(page)}, {"RDB$RELATION_ID", 0},
               {"RDB$PAGE_SEQUENCE", static_cast<int64_t>(sequence)}, {"RDB$PAGE_TYPE", 3}});
  }
  // Comes last because the rows above may have given relation 0 more data pages. Each relation
  // gets a single pointer page, and data pages added after this are not listed in it.
  for (auto& [id, relation] : relations_) image_.PointerPage(relation.pointerPage, id, relation.dataPages);
  return image_;
}

}  // namespace fixture
