#include "pages/lost_header.h"

#include <algorithm>
#include <vector>

#include "pages/byte_view.h"
#include "pages/page_layout.h"
#include "platform/read_only_file.h"

namespace {

// Enough pages of every size for a clear majority, read once.
constexpr size_t kSampleBytes = size_t{64} * layout::kLargestPageSize;
constexpr uint32_t kScanChunkBytes = 1u << 20;
// Firebird 4's first system relation that Firebird 3 does not have.
constexpr uint16_t kFirstFirebird4Relation = 50;
constexpr uint32_t kCheckedPages = 3;
// Firebird 4 lays out its 55 system relations' first pointer and index root
// pages from page 3 on; this bounds the walk over them well past that.
constexpr uint32_t kLastSystemPointerPage = 256;

bool HasOwnNumber(const ByteView& page, uint32_t number) {
  return page.U32(layout::kPageNumberOffset) == number;
}

bool HasFixedChecksum(const ByteView& page) {
  return page.U16(layout::kPageChecksumOffset) == layout::kFixedChecksum;
}

// A valid type byte alone is too common in ordinary data, so the page number or the checksum has
// to agree as well.
bool IsPageStart(const ByteView& page, uint32_t number) {
  const uint8_t type = page.U8(layout::kPageTypeOffset);
  if (type == 0 || type > layout::kLastPageType) return false;
  return HasOwnNumber(page, number) || HasFixedChecksum(page);
}

// The relation id of a pointer or data page; none for other pages.
std::optional<uint16_t> RelationOf(const ByteView& page) {
  switch (page.U8(layout::kPageTypeOffset)) {
    case layout::kPointerPageType: return page.U16(layout::kPointerRelationOffset);
    case layout::kDataPageType: return page.U16(layout::kDataRelationOffset);
    default: return std::nullopt;
  }
}

bool IsFirebird4Relation(uint16_t relation) {
  return relation >= kFirstFirebird4Relation && relation < layout::kFirstUserRelation;
}

PageMarks MarksOf(const ByteView& page, uint32_t number) {
  const uint8_t type = page.U8(layout::kPageTypeOffset);
  if (type == 0 || type > layout::kLastPageType) return PageMarks::kNone;
  if (HasOwnNumber(page, number)) return PageMarks::kNumbers;
  return HasFixedChecksum(page) ? PageMarks::kChecksum : PageMarks::kNone;
}

// The page header's first bytes at that place in the file; false when the
// file ends before them.
bool ReadPageHeader(const platform::ReadOnlyFile& file, uint64_t offset, uint8_t (&bytes)[16]) {
  return file.ReadAt(offset, bytes, sizeof bytes) == static_cast<int64_t>(sizeof bytes);
}

}  // namespace

PageMarks MarksOfFirstPages(const platform::ReadOnlyFile& file, uint16_t pageSize) {
  if (pageSize == 0) return PageMarks::kNone;
  PageMarks marks = PageMarks::kNone;
  uint8_t bytes[16];
  for (uint32_t number = 1; number <= kCheckedPages; ++number) {
    if (!ReadPageHeader(file, uint64_t{number} * pageSize, bytes)) break;
    const PageMarks own = MarksOf(ByteView(bytes, sizeof bytes), number);
    if (own == PageMarks::kNone || (marks != PageMarks::kNone && own != marks)) return PageMarks::kNone;
    marks = own;
    // Page 2n + 1 of half the size starts halfway through page n.
    if (pageSize > layout::kSmallestPageSize &&
        ReadPageHeader(file, uint64_t{number} * pageSize + pageSize / 2, bytes) &&
        MarksOf(ByteView(bytes, sizeof bytes), 2 * number + 1) != PageMarks::kNone) {
      return PageMarks::kNone;
    }
  }
  return marks;
}

std::optional<bool> FirstPointerPagesShowFirebird4(const platform::ReadOnlyFile& file, uint16_t pageSize) {
  if (pageSize == 0) return std::nullopt;
  // The page type and the relation ids are all that is read of each page.
  uint8_t start[std::max(layout::kPointerRelationOffset, layout::kDataRelationOffset) + 2];
  const ByteView view(start, sizeof start);
  for (uint32_t number = 1; number <= kLastSystemPointerPage; ++number) {
    if (file.ReadAt(uint64_t{number} * pageSize, start, sizeof start) != static_cast<int64_t>(sizeof start)) break;
    const uint8_t type = view.U8(layout::kPageTypeOffset);
    // RDB$PAGES gets its first data page at once, to list the others' pages.
    if (type == layout::kDataPageType && view.U16(layout::kDataRelationOffset) != layout::kRdbPagesRelation) return false;
    if (type == layout::kPointerPageType && IsFirebird4Relation(view.U16(layout::kPointerRelationOffset))) return true;
  }
  return std::nullopt;
}

std::optional<uint16_t> InferPageSize(const platform::ReadOnlyFile& file) {
  std::vector<uint8_t> sample(kSampleBytes);
  const int64_t read = file.ReadAt(0, sample.data(), sample.size());
  if (read <= 0) return std::nullopt;
  const ByteView bytes(sample.data(), static_cast<size_t>(read));
  uint32_t bestSize = 0;
  size_t bestCount = 0;
  for (uint32_t size = layout::kSmallestPageSize; size <= layout::kLargestPageSize; size *= 2) {
    size_t count = 0;
    // Page 0 is the lost header itself.
    for (uint32_t number = 1; bytes.Contains(size_t{number} * size, 16); ++number) {
      if (IsPageStart(bytes.Sub(size_t{number} * size, 16), number)) ++count;
    }
    // Sizes rise, so on a tie the larger one wins. With 20 checksummed pages of 4096 after the
    // header, 2048 finds the same 20, 4096 finds 20 and 8192 only 10, which leaves 4096.
    if (count > 0 && count >= bestCount) {
      bestCount = count;
      bestSize = size;
    }
  }
  if (bestSize == 0) return std::nullopt;
  return static_cast<uint16_t>(bestSize);
}

InferredStructure InferOdsVersion(const platform::ReadOnlyFile& file, uint16_t pageSize, const CancelFlag& cancel) {
  InferredStructure inferred;
  inferred.ods.type = OdsVersion::kFirebirdFlag;
  if (pageSize == 0) return inferred;
  const uint32_t pagesPerChunk = std::max<uint32_t>(1, kScanChunkBytes / pageSize);
  std::vector<uint8_t> chunk(size_t{pagesPerChunk} * pageSize);
  size_t numbered = 0;
  size_t checksummed = 0;
  bool firebird4Relation = false;
  // Bound by the size as the scan begins, as every page scan is.
  const uint64_t end = static_cast<uint64_t>(std::max<int64_t>(file.Size(), 0)) / pageSize;
  for (uint64_t first = 0; first < end; first += pagesPerChunk) {
    cancel.ThrowIfSet();
    const int64_t read = file.ReadAt(first * pageSize, chunk.data(), chunk.size());
    if (read <= 0) break;
    const auto pages = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(read) / pageSize, end - first));
    for (uint32_t i = 0; i < pages; ++i) {
      const ByteView page(chunk.data() + size_t{i} * pageSize, pageSize);
      const auto number = static_cast<uint32_t>(first + i);
      if (number == 0 || !IsPageStart(page, number)) continue;
      if (HasOwnNumber(page, number)) ++numbered;
      if (HasFixedChecksum(page)) ++checksummed;
      const auto relation = RelationOf(page);
      if (relation && IsFirebird4Relation(*relation)) firebird4Relation = true;
    }
    if (pages < pagesPerChunk) break;
  }
  inferred.certain = numbered > checksummed;
  inferred.ods.major = !inferred.certain ? 11 : firebird4Relation ? 13 : 12;
  inferred.ods.minor = inferred.certain ? 0 : 2;
  return inferred;
}
