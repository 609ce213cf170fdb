#include "records/blob_reader.h"

#include <algorithm>
#include <limits>
#include <new>

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"

BlobReader::BlobReader(const PageReader& reader, const std::vector<PageListEntry>& pages, const ReadContext& context)
    : reader_(reader),
      pages_(pages),
      context_(context),
      // Every blob of the relation is one walk, no loop: the header page
      // of the blob before is often the next one's.
      headerSlots_(reader, std::numeric_limits<size_t>::max(), SharedSlots::kRead) {}

ByteView BlobReader::FindHeader(uint32_t recordNumber, size_t hint) {
  const uint32_t perPage = layout::RecordsPerPage(reader_.PageSize());
  if (pages_.empty() || hint >= pages_.size()) return {};
  const PageListEntry& current = pages_[hint];
  size_t entry = hint;
  uint32_t slot = 0;
  if (recordNumber >= current.firstRecord && recordNumber - current.firstRecord < perPage) {
    slot = recordNumber - current.firstRecord;
  } else {
    // Entries ascend by first record number; holes in the relation's page
    // sequence have no entry.
    const uint32_t wanted = recordNumber - recordNumber % perPage;
    const auto found = std::lower_bound(pages_.begin(), pages_.end(), wanted,
                                        [](const PageListEntry& e, uint32_t value) { return e.firstRecord < value; });
    if (found == pages_.end() || found->firstRecord != wanted) return {};
    entry = static_cast<size_t>(found - pages_.begin());
    slot = recordNumber % perPage;
  }
  const SlotRead read = headerSlots_.Read(pages_[entry].page, slot);
  if (read.fault == SlotFault::kNoSuchSlot) context_.log.ErrorFormat("invalid record number %u for blob", slot);
  return read.bytes;
}

std::optional<std::string> BlobReader::Read(const BlobId& id, size_t hint) {
  // Made at the first blob: every relation read has a reader, and most
  // relations hold no blob.
  if (blobPage_.empty()) blobPage_.resize(reader_.PageSize());
  try {
    const ByteView header = FindHeader(id.recordNumber, hint);
    if (header.Size() <= layout::kRecordFlagsOffset) return std::nullopt;
    const uint8_t flags = header.U8(layout::kRecordFlagsOffset);
    if ((flags & ~layout::kBlobStreamBit) == layout::kBlobOnPages) {
      return ReadOnPages(header, (flags & layout::kBlobStreamBit) != 0);
    }
    return ReadWhole(header);
  } catch (const EngineError& error) {
    if (error.IsCancel()) throw;
    context_.log.ErrorFormat("error while reading external blob (table_id = %u, rec_numb = %u)", id.relationId,
                             id.recordNumber);
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    context_.log.ErrorFormat("requested size of buffer to large for blob (rec_numb = %u)", id.recordNumber);
    return std::nullopt;
  }
}

std::optional<std::string> BlobReader::ReadWhole(const ByteView& header) {
  // A slot cut short of the header would read its count and length as
  // zeros: an empty blob that was never stored.
  if (header.Size() < layout::kBlobDataOffset) return std::nullopt;
  const uint8_t flags = header.U8(layout::kRecordFlagsOffset);
  const uint32_t pageSize = reader_.PageSize();
  if (flags == layout::kBlobStream) {
    const uint16_t size = header.U16(layout::kBlobLengthOffset);
    if (size > pageSize) return std::nullopt;
    return std::string(header.Text(layout::kBlobDataOffset, size));
  }
  if (flags != layout::kBlobSegmented) return std::nullopt;
  const uint16_t segments = header.U16(layout::kBlobSegmentCountOffset);
  std::string bytes;
  size_t at = layout::kBlobDataOffset;
  for (uint16_t i = 0; i < segments; ++i) {
    const uint16_t size = header.U16(at);
    if (size == 0 || size > pageSize) break;
    bytes += header.Text(at + 2, size);
    at += 2 + size;
  }
  // An empty blob keeps one empty segment and a length of 0.
  if (bytes.empty() && header.U32(layout::kBlobLengthOffset) != 0) return std::nullopt;
  return bytes;
}

std::vector<uint32_t> BlobReader::ListBlobPages(const ByteView& header) {
  std::vector<uint32_t> pages;
  const uint32_t leadPage = header.U32(layout::kBlobLeadPageOffset);
  const uint64_t pageCount = static_cast<uint64_t>(header.U32(layout::kBlobMaxSequenceOffset)) + 1;
  if (header.U32(layout::kBlobDataOffset) == leadPage) {
    // Level 1: the header's vector lists the data pages.
    for (uint64_t i = 0; i < pageCount; ++i) pages.push_back(header.U32(layout::kBlobDataOffset + 4 * i));
    return pages;
  }
  // Level 2: the vector lists pointer pages, each full but the last. A
  // pointer page that cannot be read, or is no blob page, ends the list
  // short: the pages after it are not the blob's next ones.
  const uint32_t perPointerPage = layout::BlobPointersPerPage(reader_.PageSize());
  const ByteView page(blobPage_.data(), blobPage_.size());
  for (uint64_t sequence = 0; sequence < pageCount; ++sequence) {
    const uint64_t entry = sequence % perPointerPage;
    if (entry == 0) {
      context_.cancel.ThrowIfSet();
      const uint32_t pointerPage = header.U32(layout::kBlobDataOffset + 4 * (sequence / perPointerPage));
      if (!reader_.ReadPage(pointerPage, blobPage_.data()) ||
          page.U8(layout::kPageTypeOffset) != layout::kBlobPageType) {
        break;
      }
    }
    pages.push_back(page.U32(layout::kBlobPageDataOffset + 4 * entry));
  }
  return pages;
}

std::optional<std::string> BlobReader::ReadOnPages(const ByteView& header, bool stream) {
  const uint32_t total = header.U32(layout::kBlobLengthOffset);
  const std::vector<uint32_t> pages = ListBlobPages(header);
  const uint64_t pageSize = reader_.PageSize();
  const uint64_t maxSequence = header.U32(layout::kBlobMaxSequenceOffset);
  // A length the pages cannot hold is damage, not a blob to allocate; a
  // blob without all its pages is not the one that was stored.
  if (total > pageSize * (maxSequence + 1) || pages.size() != maxSequence + 1) return std::nullopt;
  std::string bytes;

  // Segments run across page boundaries, their 2-byte length words included.
  uint64_t written = 0;
  uint32_t segmentLeft = 0;
  int lengthBytes = 0;
  uint16_t segmentLength = 0;
  const ByteView page(blobPage_.data(), blobPage_.size());
  for (uint32_t pageNumber : pages) {
    context_.cancel.ThrowIfSet();
    // A lost page would leave a hole of zeros in the blob: such a blob is
    // not the one that was stored.
    if (!reader_.ReadPage(pageNumber, blobPage_.data()) ||
        page.U8(layout::kPageTypeOffset) != layout::kBlobPageType) {
      return std::nullopt;
    }
    const uint32_t available = page.U32(layout::kBlobPageLengthOffset);
    // A page of more data than the blob is damage. A segmented blob's pages
    // also hold the segments' length words (one segment just too long for a
    // data page fills its one page beyond the blob's length), at most two
    // for each byte of data.
    if (available > (stream ? total : 3 * static_cast<uint64_t>(total))) return std::nullopt;
    const ByteView data = page.Sub(layout::kBlobPageDataOffset, available);
    if (stream) {
      const auto take = static_cast<uint32_t>(std::min<uint64_t>(data.Size(), total - written));
      bytes += data.Text(0, take);
      written += take;
      continue;
    }
    size_t at = 0;
    while (at < data.Size()) {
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
        context_.log.Error("Read blog: buffer overlow");
        segmentLeft = 0;
        break;
      }
      bytes += data.Text(at, take);
      written += take;
      at += take;
      segmentLeft -= take;
    }
  }
  // What the pages do not fill stays zero.
  bytes.resize(total);
  return bytes;
}
