// The few on-disk structures the engine reads: page types, pointer pages,
// data pages with their slot arrays, record and blob headers. Offsets are in
// bytes from the start of the structure; values are little-endian.
#pragma once

#include <cstdint>

namespace layout {

// Common page header.
constexpr uint32_t kPageTypeOffset = 0;
constexpr uint8_t kPointerPageType = 4;
constexpr uint8_t kDataPageType = 5;
constexpr uint8_t kBlobPageType = 8;

// Pointer page.
constexpr uint32_t kPointerNextOffset = 20;   // u32, next pointer page of the relation
constexpr uint32_t kPointerCountOffset = 24;  // u16, entries in use (holes included)
constexpr uint32_t kPointerEntriesOffset = 32;
// An IB debug fill pattern that stands for "no page" like 0.
constexpr uint32_t kNoPageFill = 0x55555555;

// Data page.
constexpr uint32_t kDataRelationOffset = 20;  // u16
constexpr uint32_t kDataSlotCountOffset = 22; // u16
constexpr uint32_t kDataSlotsOffset = 24;     // 4 bytes per slot: offset u16, length u16
constexpr uint32_t kSlotSize = 4;

// Record headers.
constexpr uint32_t kRecordFlagsOffset = 10;
constexpr uint32_t kRecordFormatOffset = 12;
constexpr uint32_t kWholeHeaderSize = 13;
constexpr uint32_t kFragmentHeaderSize = 22;
constexpr uint32_t kNextPiecePageOffset = 16;  // u32
constexpr uint32_t kNextPieceSlotOffset = 20;  // u16
constexpr uint32_t kHeaderCopySize = 30;

// Flag bits and whole flag values of a record's flags byte.
constexpr uint8_t kFlagFragment = 0x04;    // a continuation piece
constexpr uint8_t kFlagIncomplete = 0x08;  // more pieces follow; the header names the next
constexpr uint8_t kBlobSegmented = 0x10;
constexpr uint8_t kBlobStream = 0x30;
constexpr uint8_t kBlobOnPages = 0x50;
// Stream blobs keep their bytes without segment length words.
constexpr uint8_t kBlobStreamBit = 0x20;

// Blob header.
constexpr uint32_t kBlobLeadPageOffset = 0;
constexpr uint32_t kBlobMaxSequenceOffset = 4;
constexpr uint32_t kBlobSegmentCountOffset = 16;
constexpr uint32_t kBlobLengthOffset = 20;
constexpr uint32_t kBlobDataOffset = 28;

// Blob page and blob pointer page.
constexpr uint32_t kBlobPageLengthOffset = 24;
constexpr uint32_t kBlobPageDataOffset = 28;

// Slots one page can hold at most: no slot array is trusted beyond this.
constexpr uint32_t SlotBound(uint32_t pageSize) { return pageSize / 15; }

// The stride of record numbers per data page of a relation; -1 (as unsigned)
// for a page size that has none.
constexpr uint32_t RecordsPerPage(uint32_t pageSize) {
  switch (pageSize) {
    case 1024: return 58;
    case 2048: return 118;
    case 4096: return 239;
    case 8192: return 480;
    case 16384: return 962;
    default: return static_cast<uint32_t>(-1);
  }
}

inline bool IsPrimaryRecord(uint8_t flags) {
  return flags == 0x00 || flags == 0x20 || flags == 0x08 || flags == 0x28 || flags == 0x48;
}
inline bool IsFragmentedHead(uint8_t flags) {
  return flags == 0x08 || flags == 0x28 || flags == 0x48;
}

}  // namespace layout
