// Blobs are stored like records of their relation: whole in a data page slot
// (level 0) or spread over blob pages listed by their header (levels 1, 2).
#include <algorithm>
#include <cstring>
#include <string>

#include "database/database.h"
#include "logger/logger.h"
#include "records/table.h"
#include "run/run_state.h"

ByteView CTable::FindBlobRecord(uint32_t recordNumber) {
  const uint32_t perPage = layout::RecordsPerPage(PageSize());
  if (info_.pages.empty() || entry_ >= info_.pages.size()) return {};
  const PageListEntry& current = info_.pages[entry_];
  const uint8_t* page = nullptr;
  uint32_t slot = 0;
  if (recordNumber >= current.firstRecord && recordNumber - current.firstRecord < perPage) {
    page = page_;
    slot = recordNumber - current.firstRecord;
  } else {
    if (perPage == static_cast<uint32_t>(-1)) return {};
    // Entries ascend by first record number; holes in the relation's page
    // sequence have no entry.
    const uint32_t wanted = recordNumber - recordNumber % perPage;
    const auto found = std::lower_bound(
        info_.pages.begin(), info_.pages.end(), wanted,
        [](const PageListEntry& entry, uint32_t value) { return entry.firstRecord < value; });
    if (found == info_.pages.end() || found->firstRecord != wanted) return {};
    if (TheRunState().IsCancelled()) return {};
    page = LoadOtherPage(static_cast<size_t>(found - info_.pages.begin()));
    slot = recordNumber % perPage;
  }
  if (page == nullptr) return {};
  if (slot > layout::SlotBound(PageSize())) {
    Log().ErrorFormat("invalid record number %u for blob", slot);
    return {};
  }
  const ByteView view(page, PageSize());
  const size_t slotAt = layout::kDataSlotsOffset + layout::kSlotSize * static_cast<size_t>(slot);
  const uint16_t offset = view.U16(slotAt);
  const uint16_t length = view.U16(slotAt + 2);
  if ((offset == 0 && length == 0) || !view.Contains(offset, length)) return {};
  return view.Sub(offset, length);
}

std::unique_ptr<uint8_t[]> CTable::ReadBlob(uint32_t relationId, uint32_t recordNumber, uint32_t* length) {
  auto blob = ReadBlobBytes(relationId, recordNumber, length);
  // Record number 0 is also the id of an empty blob, for which nothing is stored.
  if (!blob && recordNumber != 0 && !TheRunState().IsCancelled()) ReportLostBlob(relationId, recordNumber);
  return blob;
}

// The user learns which value of which row came back without its blob: the
// column is the one of the current record that holds this blob's id.
void CTable::ReportLostBlob(uint32_t relationId, uint32_t recordNumber) {
  std::string column = "?";
  for (uint32_t i = 0; i < info_.fields.size(); ++i) {
    const FieldDescriptor& field = info_.fields[i];
    if ((field.sqlType != SQL_BLOB && field.isArray == 0) || IsNullFlagSet(field.fieldId)) continue;
    uint32_t blobId[2] = {};
    if (GetFieldValue(i, blobId, sizeof blobId) != 0 || blobId[0] != relationId || blobId[1] != recordNumber) {
      continue;
    }
    column.assign(field.name, strnlen(field.name, sizeof field.name));
    while (!column.empty() && column.back() == ' ') column.pop_back();
    break;
  }
  Log().ErrorFormat("lost blob, value left NULL (table = %s, rec_numb = %u, column = %s)", Name(),
                    CurrentRecordNumber(), column.c_str());
}

std::unique_ptr<uint8_t[]> CTable::ReadBlobBytes(uint32_t relationId, uint32_t recordNumber,
                                                 uint32_t* length) {
  if (length != nullptr) *length = 0;
  uint32_t ignored = 0;
  uint32_t& total = length != nullptr ? *length : ignored;
  try {
    const ByteView header = FindBlobRecord(recordNumber);
    if (header.Size() <= layout::kRecordFlagsOffset) return nullptr;
    const uint8_t flags = header.U8(layout::kRecordFlagsOffset);
    if (flags == layout::kBlobStream) {
      const uint16_t size = header.U16(layout::kBlobLengthOffset);
      // An empty blob is a value of its own, not a blob that cannot be read.
      if (size > PageSize()) return nullptr;
      auto buffer = std::make_unique<uint8_t[]>(size + 1u);
      header.CopyTo(buffer.get(), layout::kBlobDataOffset, size);
      buffer[size] = 0;
      total = size;
      return buffer;
    }
    if (flags == layout::kBlobSegmented) {
      const uint16_t segments = header.U16(layout::kBlobSegmentCountOffset);
      // The segments lie within the blob's slot, so the slot bounds the result.
      auto buffer = std::make_unique<uint8_t[]>(header.Size() + 1);
      size_t at = layout::kBlobDataOffset;
      size_t gathered = 0;
      for (uint16_t i = 0; i < segments; ++i) {
        if (TheRunState().IsCancelled()) break;
        const uint16_t size = header.U16(at);
        if (size == 0 || size > PageSize()) break;
        header.CopyTo(buffer.get() + gathered, at + 2, size);
        gathered += size;
        at += 2 + size;
      }
      // An empty blob keeps one empty segment and a length of 0.
      if (gathered == 0 && header.U32(layout::kBlobLengthOffset) != 0) return nullptr;
      buffer[gathered] = 0;
      total = static_cast<uint32_t>(gathered);
      return buffer;
    }
    if ((flags & ~layout::kBlobStreamBit) == layout::kBlobOnPages) {
      const bool stream = (flags & layout::kBlobStreamBit) != 0;
      return ReadBlobOnPages(header, stream, relationId, recordNumber, length);
    }
    return nullptr;
  } catch (const DecodeError&) {
    Log().ErrorFormat("error while reading external blob (table_id = %u, rec_numb = %u)", relationId,
                      recordNumber);
    total = 0;
    return nullptr;
  }
}

bool CTable::ListBlobPages(const ByteView& header, std::vector<uint32_t>& pages) {
  const uint32_t leadPage = header.U32(layout::kBlobLeadPageOffset);
  const uint64_t pageCount = static_cast<uint64_t>(header.U32(layout::kBlobMaxSequenceOffset)) + 1;
  if (header.U32(layout::kBlobDataOffset) == leadPage) {
    // Level 1: the header's vector lists the data pages.
    for (uint64_t i = 0; i < pageCount; ++i) pages.push_back(header.U32(layout::kBlobDataOffset + 4 * i));
    return true;
  }
  // Level 2: the vector lists pointer pages, whose data lists the data pages.
  const size_t pointerPages = (header.Size() - layout::kBlobDataOffset) / 4;
  blobPage_.assign(PageSize(), 0);
  const ByteView page(blobPage_.data(), blobPage_.size());
  for (size_t i = 0; i < pointerPages && pages.size() < pageCount; ++i) {
    if (TheRunState().IsCancelled()) return false;
    if (!ReadOnePage(header.U32(layout::kBlobDataOffset + 4 * i), blobPage_.data())) continue;
    const uint32_t dataLength = page.U32(layout::kBlobPageLengthOffset);
    if (dataLength >= PageSize()) continue;
    for (uint32_t at = 0; at + 4 <= dataLength && pages.size() < pageCount; at += 4) {
      pages.push_back(page.U32(layout::kBlobPageDataOffset + at));
    }
  }
  return true;
}

std::unique_ptr<uint8_t[]> CTable::ReadBlobOnPages(const ByteView& header, bool stream, uint32_t relationId,
                                                   uint32_t recordNumber, uint32_t* length) {
  const uint32_t total = header.U32(layout::kBlobLengthOffset);
  if (length != nullptr) *length = total;
  std::vector<uint32_t> pages;
  if (!ListBlobPages(header, pages)) return nullptr;
  const uint64_t maxSequence = header.U32(layout::kBlobMaxSequenceOffset);
  // A length the listed pages cannot hold is damage, not a blob to allocate.
  if (total > static_cast<uint64_t>(PageSize()) * (maxSequence + 1) ||
      total > static_cast<uint64_t>(PageSize()) * pages.size()) {
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[total + 1ull]);
  if (!buffer) {
    Log().ErrorFormat("requested size of buffer to large: %u", PageSize() * total);
    return nullptr;
  }
  std::memset(buffer.get(), 0, total + 1ull);

  // Segments run across page boundaries, their 2-byte length words included.
  uint64_t written = 0;
  uint32_t segmentLeft = 0;
  int lengthBytes = 0;
  uint16_t segmentLength = 0;
  blobPage_.assign(PageSize(), 0);
  const ByteView page(blobPage_.data(), blobPage_.size());
  try {
    for (uint32_t pageNumber : pages) {
      if (TheRunState().IsCancelled()) break;
      // A lost page would leave a hole of zeros in the blob: such a blob is
      // not the one that was stored.
      if (!ReadOnePage(pageNumber, blobPage_.data()) || page.U8(layout::kPageTypeOffset) != layout::kBlobPageType) {
        return nullptr;
      }
      const uint32_t available = page.U32(layout::kBlobPageLengthOffset);
      if (available > total) return nullptr;
      const ByteView data = page.Sub(layout::kBlobPageDataOffset, available);
      if (stream) {
        const auto take = static_cast<uint32_t>(std::min<uint64_t>(data.Size(), total - written));
        data.CopyTo(buffer.get() + written, 0, take);
        written += take;
        continue;
      }
      size_t at = 0;
      while (at < data.Size()) {
        if (TheRunState().IsCancelled()) break;
        if (segmentLeft == 0) {
          segmentLength = static_cast<uint16_t>(lengthBytes == 0 ? data.U8(at) : segmentLength | (data.U8(at) << 8));
          ++at;
          if (++lengthBytes == 2) {
            segmentLeft = segmentLength;
            lengthBytes = 0;
          }
          continue;
        }
        const uint32_t take = std::min<uint32_t>(segmentLeft, static_cast<uint32_t>(data.Size() - at));
        if (written + take > total) {
          Log().Error("Read blog: buffer overlow");
          segmentLeft = 0;
          break;
        }
        data.CopyTo(buffer.get() + written, at, take);
        written += take;
        at += take;
        segmentLeft -= take;
      }
    }
  } catch (const DecodeError&) {
    Log().ErrorFormat("error while reading external blob (table_id = %u, rec_numb = %u)", relationId,
                      recordNumber);
    return nullptr;
  }
  return buffer;
}
