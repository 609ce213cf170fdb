/*
 * Turns the textual page list and page kind into values, tests raw pages against a selection, and
 * draws a repeatable share of page numbers. Matches looks at the kind and relation alone; the
 * explicit page list, the fraction and the seed of a Selection are left for the caller to apply.
 * ChooseFraction takes its draws from a SeededRandom, whose state moves on with each call, so the
 * same seed gives the same pages only with the same candidates in the same order.
 */
#include "page_selection.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace damage {

namespace {

constexpr uint8_t kHeaderType = 1;
constexpr uint8_t kPipType = 2;
constexpr uint8_t kPointerType = 4;
constexpr uint8_t kDataType = 5;
constexpr uint8_t kIndexRootType = 6;
constexpr uint8_t kIndexType = 7;
constexpr uint8_t kBlobType = 8;
constexpr size_t kPointerRelationOffset = 26;
constexpr size_t kDataRelationOffset = 20;
constexpr uint16_t kFirstUserRelation = 128;

// Assembles the value low byte first, whatever the host's byte order: bytes 0x80 0x00 give 128.
uint16_t U16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

}  // namespace

std::optional<std::vector<uint32_t>> ParsePageList(const std::string& text) {
  std::vector<uint32_t> pages;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    const size_t dash = item.find('-');
    try {
      size_t used = 0;
      const unsigned long first = std::stoul(item.substr(0, dash), &used);
      // stoul stops at the first character it can't use, so "7x" would pass as 7 without comparing
      // the consumed length.
      if (used != item.substr(0, dash).size()) return std::nullopt;
      unsigned long last = first;
      if (dash != std::string::npos) {
        const std::string tail = item.substr(dash + 1);
        last = std::stoul(tail, &used);
        if (used != tail.size()) return std::nullopt;
      }
      if (last < first || last > 0xFFFFFFFFul || last - first > 10'000'000ul) return std::nullopt;
      for (unsigned long page = first; page <= last; ++page) pages.push_back(static_cast<uint32_t>(page));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (pages.empty()) return std::nullopt;
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  return pages;
}

std::optional<PageKind> ParsePageKind(const std::string& text) {
  if (text == "any") return PageKind::Any;
  if (text == "header") return PageKind::Header;
  if (text == "pip") return PageKind::Pip;
  if (text == "pointer") return PageKind::Pointer;
  if (text == "data") return PageKind::Data;
  if (text == "user-data") return PageKind::UserData;
  if (text == "blob") return PageKind::Blob;
  if (text == "index-root") return PageKind::IndexRoot;
  if (text == "index") return PageKind::Index;
  return std::nullopt;
}

bool Matches(const Selection& selection, const uint8_t* page, uint32_t pageNumber) {
  const uint8_t type = page[0];
  switch (selection.kind) {
    case PageKind::Any: return true;
    // Only the database's first page is its header: continuation files are
    // not damaged through this tool.
    case PageKind::Header: return pageNumber == 0 && type == kHeaderType;
    case PageKind::Pip: return type == kPipType;
    // A relation filter narrows pointer and data pages only; the other kinds ignore it. The page
    // must reach past the two bytes at the relation offset.
    case PageKind::Pointer:
      return type == kPointerType &&
             (!selection.relation || U16(page + kPointerRelationOffset) == *selection.relation);
    case PageKind::Data:
      return type == kDataType &&
             (!selection.relation || U16(page + kDataRelationOffset) == *selection.relation);
    case PageKind::UserData:
      return type == kDataType && U16(page + kDataRelationOffset) >= kFirstUserRelation;
    case PageKind::Blob: return type == kBlobType;
    case PageKind::IndexRoot: return type == kIndexRootType;
    case PageKind::Index: return type == kIndexType;
  }
  return false;
}

uint64_t SeededRandom::Next() {
  // splitmix64: small, fast and the same everywhere.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  // Mixing works on the copy in z; state_ keeps the plain sum, and unsigned arithmetic wraps by
  // definition.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<uint32_t> ChooseFraction(std::vector<uint32_t> candidates, double fraction,
                                     SeededRandom& random) {
  // Written as a negated comparison so that NaN also ends here, before llround sees it.
  if (candidates.empty() || !(fraction > 0)) return {};
  size_t count = static_cast<size_t>(std::llround(std::min(fraction, 1.0) * static_cast<double>(candidates.size())));
  // Rounding can give 0: 0.01 of 10 candidates is 0.1, which becomes 0 and is raised to 1 here.
  count = std::clamp<size_t>(count, 1, candidates.size());
  // A partial Fisher-Yates shuffle puts the chosen pages at the front.
  for (size_t i = 0; i < count; ++i) {
    // The bound is at least 1 because i stays below count. With 10 candidates and i = 2, Below(8)
    // gives 0 to 7, so pick falls in 2 to 9 and pages already chosen stay put.
    const size_t pick = i + static_cast<size_t>(random.Below(candidates.size() - i));
    std::swap(candidates[i], candidates[pick]);
  }
  candidates.resize(count);
  std::sort(candidates.begin(), candidates.end());
  return candidates;
}

}  // namespace damage
