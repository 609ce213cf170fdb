/*
 * Reads single fields out of a header page that may be short or damaged, giving a fallback value
 * or nothing where a field cannot be had. ReadOdsVersion comes first: its result tells most of the
 * other readers which offsets, flag bits and entry types apply. The next file's name and the last
 * page number come from a list of typed entries that FindEntry walks; the other fields lie at
 * offsets in the page's fixed part.
 */
#include "pages/header_page.h"

#include <cstring>

#include "pages/page_layout.h"

namespace {

// The data of the first entry of the given type, or nothing.
std::optional<ByteView> FindEntry(const ByteView& header, const OdsVersion& ods, uint8_t wanted) {
  size_t at = layout::HeaderEntriesOffset(ods);
  while (header.Contains(at, 2)) {
    const uint8_t type = header.U8(at);
    const uint8_t size = header.U8(at + 1);
    // An entry whose data would run past the header ends the search like the end mark does, so a
    // returned view lies wholly inside the page.
    if (type == layout::kHeaderEntryEnd || !header.Contains(at + 2, size)) return std::nullopt;
    if (type == wanted) return header.Sub(at + 2, size);
    // Type and size take two bytes, so even an entry of size 0 moves the walk on. An entry at 100
    // of size 4 has its data at 102 to 105, and the next starts at 106.
    at += 2 + size;
  }
  return std::nullopt;
}

}  // namespace

OdsVersion ReadOdsVersion(const ByteView& header) {
  OdsVersion ods;
  if (header.Contains(layout::kHeaderOdsTypeOffset, 1)) {
    ods.major = header.U8(layout::kHeaderOdsMajorOffset);
    ods.type = header.U8(layout::kHeaderOdsTypeOffset);
  }
  // The minor version's place depends on the major and type, which must be set by now.
  const uint32_t minorAt = layout::HeaderOdsMinorOffset(ods);
  if (header.Contains(minorAt, 2)) ods.minor = header.U16(minorAt);
  return ods;
}

uint16_t ReadPageSize(const ByteView& header) {
  if (!header.Contains(layout::kHeaderPageSizeOffset, 2)) return 0;
  const uint16_t size = header.U16(layout::kHeaderPageSizeOffset);
  // Clearing the lowest set bit leaves 0 only for a power of two: 8192 & 8191 is 0, while 12288 &
  // 12287 is 8192, so 12288 is refused.
  return size >= layout::kSmallestPageSize && size <= layout::kLargestPageSize && (size & (size - 1)) == 0 ? size : 0;
}

int ReadSqlDialect(const ByteView& header, const OdsVersion& ods) {
  // A header too short to hold the flags counts as dialect 3; one whose flag is clear gives 1.
  if (!header.Contains(layout::kHeaderFlagsOffset, 2)) return 3;
  return (header.U16(layout::kHeaderFlagsOffset) & layout::HeaderDialect3Flag(ods)) != 0 ? 3 : 1;
}

std::optional<std::string> NextFileName(const ByteView& header, const OdsVersion& ods) {
  const auto entry = FindEntry(header, ods, layout::HeaderFileEntry(ods));
  if (!entry || entry->Empty()) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(entry->Data());
  // The name may fill its entry with no terminator, so the length is bounded by the entry's size;
  // a zero byte inside it ends the name early.
  std::string name(text, strnlen(text, entry->Size()));
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<uint32_t> LastPageOfFile(const ByteView& header, const OdsVersion& ods) {
  const auto entry = FindEntry(header, ods, layout::HeaderLastPageEntry(ods));
  if (!entry || entry->Size() != 4) return std::nullopt;
  return entry->U32(0);
}

BackupState ReadBackupState(const ByteView& header, const OdsVersion& ods) {
  if (!ods.IsFirebird() || !ods.AtLeast(11) || !header.Contains(layout::kHeaderFlagsOffset, 2)) {
    return BackupState::kNormal;
  }
  switch (header.U16(layout::kHeaderFlagsOffset) & layout::kHeaderBackupMask) {
    case 0: return BackupState::kNormal;
    case layout::kHeaderBackupStalled: return BackupState::kStalled;
    case layout::kHeaderBackupMerge: return BackupState::kMerge;
    default: return BackupState::kUnknown;
  }
}

const char* BackupStateName(BackupState state) {
  switch (state) {
    case BackupState::kNormal: return "normal";
    case BackupState::kStalled: return "stalled";
    case BackupState::kMerge: return "merge";
    // With no default case, a compiler can warn when a new state is left out here.
    case BackupState::kUnknown: break;
  }
  return "unknown";
}
