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
constexpr uint16_t kFirstUserRelation = 128;

bool HasOwnNumber(const ByteView& page, uint32_t number) {
  return page.U32(layout::kPageNumberOffset) == number;
}

bool HasFixedChecksum(const ByteView& page) {
  return page.U16(layout::kPageChecksumOffset) == layout::kFixedChecksum;
}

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

}  // namespace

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
      if (relation && *relation >= kFirstFirebird4Relation && *relation < kFirstUserRelation) {
        firebird4Relation = true;
      }
    }
    if (pages < pagesPerChunk) break;
  }
  inferred.certain = numbered > checksummed;
  inferred.ods.major = !inferred.certain ? 11 : firebird4Relation ? 13 : 12;
  inferred.ods.minor = inferred.certain ? 0 : 2;
  return inferred;
}
