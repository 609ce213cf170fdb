// Every on-disk structure the engine reads, described once. Offsets are in
// bytes from the start of the structure; multi-byte values are little-endian
// and read through ByteView. The drawings show the fields the engine reads;
// the gaps hold fields it has no use for.
//
// Every page starts with the same 16 bytes; byte 0 is the page type.
//
//   0      1      2             4                          12            16
//   +------+------+-------------+--------------------------+-------------+
//   | type | flags| checksum    | generation, sequence     | page number |
//   +------+------+-------------+--------------------------+-------------+
//   Firebird 1 and 2 write the same checksum, 12345, into every page; from
//   Firebird 3 on the checksum is gone and bytes 12 to 15 hold the page's
//   own number (before, they were a sequence/offset word).
//
// Header page (page 0 of every file of the chain)
//
//   16 page size (u16)  18 ODS major (u8)  19 ODS type (u8, 0x80 Firebird)
//   28 oldest interesting transaction (u32)  32 oldest active (u32)
//   36 next transaction (u32)
//   62 ODS minor (u16) before Firebird 3, 64 from Firebird 3 on
//   From Firebird 3 on the counters run past 32 bits; the high words (u16
//   each) of next, oldest interesting, oldest active and oldest snapshot
//   follow one another at 124 (Firebird 3) or 120 (Firebird 4)
//   96 (132 in Firebird 3, 128 from Firebird 4) header entries, each: type
//      (u8), length (u8), data; a type of 0 ends them. The next file of the
//      chain and the last page of this file are entries.
//
// Page inventory page: which pages are in use, one bit each (set: free)
//
//   16 lowest free page (u32)   bits at 20; from Firebird 3 on 20 holds the
//   lowest free extent (u32), 24 the pages used (u32), and the bits are at 28
//
// Pointer page: the data pages of one relation, in sequence
//
//   16 sequence (u32)  20 next pointer page (u32)  24 count (u16)
//   26 relation (u16)  32 page numbers (u32 each); 0 is a freed page
//
// Data page: records of one relation, found through the slot array
//
//   16 sequence (u32)   20 relation (u16)   22 slot count (u16)
//   24 slots: offset (u16), length (u16) each; a slot of 0, 0 is empty
//
//   0      24                 24 + 4 x count                      page size
//   +------+------------------+---------------+--------+----+--------+
//   |header| slot 0 | slot 1 …| free space    | rec 1  |    | rec 0  |
//   +------+------------------+---------------+--------+----+--------+
//   Sound: each slot names bytes of its own, past the slot array; the
//   server fills the page from its end. Damage: a slot whose bytes another
//   slot also names (the same, a part, or the same offset at another
//   length), or that lies in the header or slot array; the first in slot
//   order keeps the bytes (SlotOverlaps).
//
// Transaction inventory page: two bits of state per transaction, four
// transactions a byte, lowest bits first
//
//   16 next inventory page (u32)   20 states
//
// Record, as a slot holds it: its newest version (the primary one), an
// older version of it that a newer one names as its back version, a
// fragment, or a blob
//
//   0 transaction (u32)  4 back version's page (u32)  8 back version's slot (u16)
//   10 flags (u16)       12 format (u8)               13 packed data
//   From Firebird 3 on, a transaction number past 32 bits keeps its high
//   word at 14 (u16) and the packed data starts at 16.
//   A fragmented record with more to follow has the longer header:
//   16 next piece's page (u32)  20 next piece's slot (u16)  22 packed data
//
// Packed data: control byte n < 128: n literal bytes follow; n >= 128: the
// next byte repeats 256 - n times.
//
// Differences: an older version stored against the newer one that names it.
// Once unpacked, a control byte n < 128 is followed by n bytes that replace
// the newer version's bytes at the current place; n >= 128 keeps the next
// 256 - n bytes of the newer version.
//
// Blob, as a slot holds it (the record header's flags say which kind)
//
//   0 lead page (u32)   4 max sequence (u32)   16 segment count (u32; the
//   segments of a level 0 blob are counted by its low 16 bits)
//   20 total length (u32)   28 data: the blob itself (level 0) or the
//   page numbers of its blob pages (level 1) or of its blob pointer pages
//   (level 2)
//
// Blob page and blob pointer page
//
//   16 lead page (u32)   24 length of data (u32)   28 data
//
// A level 2 blob's pointer pages are filled in order, each with as many page
// numbers as its data holds: data page s is entry s mod n of pointer page
// s / n, n = (page size - 28) / 4. The server finds it there, whatever the
// pointer pages' lengths say.
//
// Generator page: one 64-bit value per generator id
//
//   16 sequence (u32)   24 values from Firebird 3 on, 32 before
#pragma once

#include <cstdint>

#include "pages/ods_version.h"

namespace layout {

// Common page header.
constexpr uint32_t kPageTypeOffset = 0;
constexpr uint8_t kHeaderPageType = 1;
constexpr uint8_t kPageInventoryType = 2;
constexpr uint8_t kTransactionPageType = 3;
constexpr uint8_t kPointerPageType = 4;
constexpr uint8_t kDataPageType = 5;
constexpr uint8_t kBlobPageType = 8;
constexpr uint8_t kGeneratorPageType = 9;
constexpr uint8_t kLastPageType = 10;
// RDB$PAGES names a page by these same types, and its own relation id is 0;
// the ids below 128 are the server's own relations'.
constexpr uint16_t kRdbPagesRelation = 0;
constexpr uint16_t kFirstUserRelation = 128;
constexpr uint32_t kPageChecksumOffset = 2;  // u16, before Firebird 3
constexpr uint16_t kFixedChecksum = 12345;
constexpr uint32_t kPageNumberOffset = 12;   // u32, from Firebird 3 on
constexpr uint32_t kPageScnOffset = 8;       // u32, the backup change number the page was written under
constexpr uint32_t kSmallestPageSize = 1024;
constexpr uint32_t kLargestPageSize = 32768;

// Header page.
constexpr uint32_t kHeaderPageSizeOffset = 16;   // u16
constexpr uint32_t kHeaderOldestTransactionOffset = 28;  // u32
constexpr uint32_t kHeaderOldestActiveOffset = 32;       // u32
constexpr uint32_t kHeaderNextTransactionOffset = 36;    // u32
constexpr uint32_t kHeaderSequenceOffset = 40;  // u16, the file's place in the chain: 0 for the primary
constexpr uint32_t kHeaderFlagsOffset = 42;      // u16
constexpr uint16_t HeaderDialect3Flag(const OdsVersion& ods) { return ods.IsFirebird3OrLater() ? 0x10 : 0x100; }
constexpr uint32_t kHeaderOdsMajorOffset = 18;   // u8
constexpr uint32_t kHeaderOdsTypeOffset = 19;    // u8
// The bytes of a header page that hold every field read here.
constexpr uint32_t kHeaderReadSize = 1024;
// The nbackup state, two bits of the header's flags from Firebird 2 (ODS 11)
// on: normal, stalled (locked: every change goes to the delta file) or merge
// (the delta being written back).
constexpr uint16_t kHeaderBackupMask = 0x0C00;
constexpr uint16_t kHeaderBackupStalled = 0x0400;
constexpr uint16_t kHeaderBackupMerge = 0x0800;
constexpr uint32_t HeaderOdsMinorOffset(const OdsVersion& ods) { return ods.IsFirebird3OrLater() ? 64 : 62; }
constexpr bool HasUnpaddedHeader(const OdsVersion& ods) { return ods.IsFirebird() && ods.AtLeast(13); }
constexpr uint32_t HeaderEntriesOffset(const OdsVersion& ods) {
  return HasUnpaddedHeader(ods) ? 128 : ods.IsFirebird3OrLater() ? 132 : 96;
}
// Only from Firebird 3 on: the high word of next, then of oldest
// interesting, oldest active and oldest snapshot.
constexpr uint32_t HeaderTransactionHighOffset(const OdsVersion& ods) { return HasUnpaddedHeader(ods) ? 120 : 124; }
constexpr uint8_t kHeaderEntryEnd = 0;
// Entry types were renumbered with Firebird 3.
constexpr uint8_t HeaderFileEntry(const OdsVersion& ods) { return ods.IsFirebird3OrLater() ? 2 : 3; }
constexpr uint8_t HeaderLastPageEntry(const OdsVersion& ods) { return ods.IsFirebird3OrLater() ? 3 : 4; }

// Pointer page.
constexpr uint32_t kPointerSequenceOffset = 16;  // u32, its place among the relation's pointer pages
constexpr uint32_t kPointerNextOffset = 20;   // u32, next pointer page of the relation
constexpr uint32_t kPointerCountOffset = 24;  // u16, entries in use (holes included)
constexpr uint32_t kPointerRelationOffset = 26;  // u16
constexpr uint32_t kPointerEntriesOffset = 32;
// An InterBase debug fill pattern that stands for "no page" like 0.
constexpr uint32_t kNoPageFill = 0x55555555;

// Data page.
constexpr uint32_t kDataSequenceOffset = 16;  // u32
constexpr uint32_t kDataRelationOffset = 20;  // u16
constexpr uint32_t kDataSlotCountOffset = 22; // u16
constexpr uint32_t kDataSlotsOffset = 24;     // 4 bytes per slot: offset u16, length u16
constexpr uint32_t kSlotSize = 4;

// Page inventory page: one bit per page, set while the page is free. The
// first is page 1; the one of sequence s > 0 is the last page the one
// before it covers, s x (pages per inventory page) - 1.
constexpr uint32_t PageInventoryBitsOffset(const OdsVersion& ods) { return ods.IsFirebird3OrLater() ? 28 : 20; }
constexpr uint32_t kFirstPageInventoryPage = 1;

// Transaction inventory page.
constexpr uint32_t kInventoryNextOffset = 16;  // u32
constexpr uint32_t kInventoryStatesOffset = 20;
constexpr uint32_t TransactionsPerInventoryPage(uint32_t pageSize) {
  return pageSize > kInventoryStatesOffset ? (pageSize - kInventoryStatesOffset) * 4 : 0;
}

// Record headers.
constexpr uint32_t kRecordTransactionOffset = 0;  // u32
constexpr uint32_t kRecordBackPageOffset = 4;     // u32
constexpr uint32_t kRecordBackSlotOffset = 8;     // u16
constexpr uint32_t kRecordFlagsOffset = 10;       // u16
constexpr uint32_t kRecordFormatOffset = 12;
constexpr uint32_t kRecordTransactionHighOffset = 14;  // u16
constexpr uint32_t kWholeHeaderSize = 13;
constexpr uint32_t kLongWholeHeaderSize = 16;
constexpr uint32_t kFragmentHeaderSize = 22;
constexpr uint32_t kNextPiecePageOffset = 16;  // u32
constexpr uint32_t kNextPieceSlotOffset = 20;  // u16

// Flag bits of a record's flags.
constexpr uint16_t kFlagDeleted = 0x01;      // a stub that says the record was deleted
constexpr uint16_t kFlagBackVersion = 0x02;  // an older version, named by a newer one
constexpr uint16_t kFlagFragment = 0x04;     // a continuation piece
constexpr uint16_t kFlagIncomplete = 0x08;   // more pieces follow; the header names the next
constexpr uint16_t kFlagBlob = 0x10;
constexpr uint16_t kFlagDeltaBackVersion = 0x20;  // the back version is stored as differences
constexpr uint16_t kFlagLongTransaction = 0x400;  // the transaction number has a high word
// Firebird 5: the piece holds its bytes as they are, packing would not have
// shortened them.
constexpr uint16_t kFlagNotPacked = 0x800;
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
constexpr uint32_t BlobPointersPerPage(uint32_t pageSize) { return (pageSize - kBlobPageDataOffset) / 4; }

// Generator page.
constexpr uint32_t kGeneratorSequenceOffset = 16;
constexpr uint32_t GeneratorValuesOffset(const OdsVersion& ods) { return ods.IsFirebird3OrLater() ? 24 : 32; }

// Slots one page can hold at most: no slot array is trusted beyond this.
constexpr uint32_t SlotBound(uint32_t pageSize) { return pageSize / 15; }

// The stride of record numbers per data page of a relation. The server
// reserves record numbers for as many records as the page could hold if
// each were a header with no data behind its slot: the page after the data
// page header (with its first slot) divided by a slot plus a bare record
// header. Every page size has one, whatever the header claims.
constexpr uint32_t kDataPageHeaderSize = kDataSlotsOffset + kSlotSize;
constexpr uint32_t RecordsPerPage(uint32_t pageSize) {
  return pageSize > kDataPageHeaderSize + kSlotSize + kWholeHeaderSize
             ? (pageSize - kDataPageHeaderSize) / (kSlotSize + kWholeHeaderSize)
             : 1;
}

// The slot holds a record's newest version (a deleted stub included): not
// an older version, a fragment, a blob or an array.
constexpr bool IsPrimaryVersion(uint16_t flags) {
  return (flags & (kFlagBackVersion | kFlagFragment | kFlagBlob)) == 0;
}

// The nbackup delta file, in pages of the database's size. Its allocation
// pages lie at every multiple of DeltaPagesPerAllocation: a u32 count, then
// that many database page numbers, the n-th (from 0) held by the delta page
// n + 1 after its allocation page. A full allocation page is followed by
// the next one.
constexpr uint32_t DeltaPagesPerAllocation(uint32_t pageSize) { return pageSize / 4; }
constexpr uint32_t kDeltaCountOffset = 0;    // u32
constexpr uint32_t kDeltaEntriesOffset = 4;  // u32 each

}  // namespace layout

