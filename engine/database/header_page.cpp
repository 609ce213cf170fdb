#include "database/header_page.h"

#include <cstring>

#include "records/byte_view.h"

namespace {

constexpr size_t kEntriesOffsetOds11 = 96;
constexpr size_t kEntriesOffsetOds12 = 132;
constexpr uint8_t kEntryEnd = 0;
// Entry types were renumbered with ODS 12.
constexpr uint8_t kEntryFileOds11 = 3;
constexpr uint8_t kEntryLastPageOds11 = 4;
constexpr uint8_t kEntryFileOds12 = 2;
constexpr uint8_t kEntryLastPageOds12 = 3;

// The data of the first entry of the given type. The entries are a type
// byte, a length byte and the data each, ended by an entry of type 0 (or by
// the end of the page).
std::optional<ByteView> FindEntry(const uint8_t* header, size_t length, uint8_t odsMajor, uint8_t wanted) {
  const ByteView view(header, length);
  size_t at = odsMajor >= 12 ? kEntriesOffsetOds12 : kEntriesOffsetOds11;
  while (view.Contains(at, 2)) {
    const uint8_t type = view.U8(at);
    const uint8_t size = view.U8(at + 1);
    if (type == kEntryEnd || !view.Contains(at + 2, size)) return std::nullopt;
    if (type == wanted) return view.Sub(at + 2, size);
    at += 2 + size;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> NextFileName(const uint8_t* header, size_t length, uint8_t odsMajor) {
  const auto entry = FindEntry(header, length, odsMajor, odsMajor >= 12 ? kEntryFileOds12 : kEntryFileOds11);
  if (!entry || entry->Size() == 0) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(entry->Data());
  std::string name(text, strnlen(text, entry->Size()));
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<uint32_t> LastPageOfFile(const uint8_t* header, size_t length, uint8_t odsMajor) {
  const auto entry =
      FindEntry(header, length, odsMajor, odsMajor >= 12 ? kEntryLastPageOds12 : kEntryLastPageOds11);
  if (!entry || entry->Size() != 4) return std::nullopt;
  return entry->U32(0);
}
