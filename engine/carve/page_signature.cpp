/*
 * Decides from a few header fields whether a database page starts at a given place, and later
 * whether it holds together at a known page size. RecognisePage splits on the fixed checksum:
 * pages with it come back unnumbered, the others must carry a plausible number and generation.
 * Header pages in either branch must also pass RecogniseHeader, which a caller can run again on
 * the same bytes for the fields themselves. FitsPageSize comes last, as it needs the page size a
 * header gave. No state is kept between calls.
 */
#include "carve/page_signature.h"

#include "pages/page_layout.h"

namespace carve {

namespace {

// The flags every page type uses fit in the low six bits, an index page's
// before Firebird 3 in seven; random bytes rarely do, with a type byte and
// two zero bytes or the fixed checksum besides.
constexpr uint8_t kHighestPageFlags = 0x3F;
constexpr uint8_t kHighestIndexPageFlags = 0x7F;
constexpr uint8_t kIndexPageType = 7;
constexpr uint32_t kReservedOffset = 2;  // u16, zero from Firebird 3 on
constexpr uint32_t kGenerationOffset = 4;
constexpr uint32_t kHighestPageNumber = 0x7FFFFFFF;
constexpr uint8_t kFirebirdOdsFlag = 0x80;
constexpr uint8_t kLowestNumberedOds = 12;
constexpr uint8_t kLowestChecksumOds = 8;  // Firebird 1.0
constexpr uint8_t kHighestKnownOds = 13;
constexpr uint32_t kBlobLengthOffset = 24;
constexpr uint32_t kBlobDataOffset = 28;

// A power of two has a single bit set, so size & (size - 1) is 0: 4096 & 4095 gives 0, 6144 & 6143
// gives 4096. Zero would pass that test and is left to the lower bound.
bool IsPageSize(uint32_t size) {
  return size >= layout::kSmallestPageSize && size <= layout::kLargestPageSize && (size & (size - 1)) == 0;
}

// Counts and lengths that no page of the largest size could hold.
bool FitsLargestPage(const ByteView& bytes, uint8_t type) {
  const uint32_t largest = layout::kLargestPageSize;
  switch (type) {
    case layout::kDataPageType:
      return layout::kDataSlotsOffset + 4u * bytes.U16(layout::kDataSlotCountOffset) <= largest;
    case layout::kPointerPageType:
      return layout::kPointerEntriesOffset + 4u * bytes.U16(layout::kPointerCountOffset) <= largest;
    case layout::kBlobPageType:
      // Summed in 64 bits: in 32, a length of 0xFFFFFFFF plus 28 would wrap to 27 and pass. The
      // 16-bit counts above cannot wrap.
      return kBlobDataOffset + uint64_t{bytes.U32(kBlobLengthOffset)} <= largest;
    default:
      return true;
  }
}

}  // namespace

std::optional<FoundPage> RecognisePage(const ByteView& bytes, uint64_t offset) {
  if (!bytes.Contains(0, kSignatureBytes)) return std::nullopt;
  const uint8_t type = bytes.U8(layout::kPageTypeOffset);
  if (type < layout::kHeaderPageType || type > layout::kLastPageType) return std::nullopt;
  if (bytes.U8(1) > (type == kIndexPageType ? kHighestIndexPageFlags : kHighestPageFlags)) return std::nullopt;
  if (bytes.U16(layout::kPageChecksumOffset) == layout::kFixedChecksum) {
    if (type == layout::kHeaderPageType && !RecogniseHeader(bytes, offset)) return std::nullopt;
    if (!FitsLargestPage(bytes, type)) return std::nullopt;
    // Number 0 here means unknown, not page 0; the last field, unnumbered, says so.
    return FoundPage{offset, 0, bytes.U32(kGenerationOffset), type, true};
  }
  if (bytes.U16(kReservedOffset) != 0) return std::nullopt;
  const uint32_t number = bytes.U32(layout::kPageNumberOffset);
  const uint32_t generation = bytes.U32(kGenerationOffset);
  if (generation == 0 || number > kHighestPageNumber) return std::nullopt;
  if (type == layout::kHeaderPageType) {
    // No test of the number is needed here, since without the checksum RecogniseHeader accepts
    // page 0 only. For the other types 0 is refused below.
    if (!RecogniseHeader(bytes, offset)) return std::nullopt;
  } else if (number == 0 || !FitsLargestPage(bytes, type)) {
    return std::nullopt;
  }
  return FoundPage{offset, number, generation, type};
}

std::optional<FoundHeader> RecogniseHeader(const ByteView& bytes, uint64_t offset) {
  if (!bytes.Contains(0, kSignatureBytes) || bytes.U8(layout::kPageTypeOffset) != layout::kHeaderPageType)
    return std::nullopt;
  const bool checksummed = bytes.U16(layout::kPageChecksumOffset) == layout::kFixedChecksum;
  if (!checksummed && (bytes.U32(layout::kPageNumberOffset) != 0 || bytes.U16(kReservedOffset) != 0))
    return std::nullopt;
  const uint32_t pageSize = bytes.U16(layout::kHeaderPageSizeOffset);
  const uint8_t major = bytes.U8(layout::kHeaderOdsMajorOffset);
  if (!IsPageSize(pageSize) || bytes.U8(layout::kHeaderOdsTypeOffset) != kFirebirdOdsFlag) return std::nullopt;
  // With the checksum the major version must be 8 to 11, without it 12 or 13, so a header whose
  // two signs disagree is refused.
  if (checksummed ? major < kLowestChecksumOds || major >= kLowestNumberedOds
                  : major < kLowestNumberedOds || major > kHighestKnownOds)
    return std::nullopt;
  // The place of the minor version depends on the major one, so the version is built with minor 0
  // first and completed from the page.
  OdsVersion ods{kFirebirdOdsFlag, major, 0};
  ods.minor = bytes.U16(layout::HeaderOdsMinorOffset(ods));
  // From Firebird 3 on the counter has 16 more bits stored apart: high 1 and low 5 make
  // 4294967301.
  const uint64_t high = ods.IsFirebird3OrLater() ? bytes.U16(layout::HeaderTransactionHighOffset(ods)) : 0;
  const uint64_t next = (high << 32) | bytes.U32(layout::kHeaderNextTransactionOffset);
  return FoundHeader{offset, pageSize, major, ods.minor, bytes.U32(kGenerationOffset), next};
}

bool FitsPageSize(const ByteView& page, uint32_t pageSize) {
  if (page.Size() < pageSize || pageSize < kSignatureBytes) return false;
  const uint8_t type = page.U8(layout::kPageTypeOffset);
  switch (type) {
    case layout::kHeaderPageType:
      return page.U16(layout::kHeaderPageSizeOffset) == pageSize;
    case layout::kDataPageType: {
      const uint32_t count = page.U16(layout::kDataSlotCountOffset);
      // Must come before the loop: it keeps the slot reads inside the page.
      if (layout::kDataSlotsOffset + 4 * count > pageSize) return false;
      for (uint32_t slot = 0; slot < count; ++slot) {
        const uint32_t at = layout::kDataSlotsOffset + 4 * slot;
        const uint32_t start = page.U16(at);
        const uint32_t length = page.U16(at + 2);
        // A slot of length 0 is empty and its start is not looked at. Slots are not tested for
        // overlap.
        if (length != 0 && start + length > pageSize) return false;
      }
      return true;
    }
    case layout::kPointerPageType:
      return layout::kPointerEntriesOffset + 4u * page.U16(layout::kPointerCountOffset) <= pageSize;
    case layout::kBlobPageType:
      return kBlobDataOffset + uint64_t{page.U32(kBlobLengthOffset)} <= pageSize;
    default:
      return true;
  }
}

}  // namespace carve
