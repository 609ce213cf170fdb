// Which pages of a database copy to damage, and the deterministic choice of
// a fraction of them from a seed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace damage {

// UserData: data pages of user relations (ids from 128), the catalogue's spared.
enum class PageKind { Any, Header, Pip, Pointer, Data, UserData, Blob, IndexRoot, Index };

struct Selection {
  std::vector<uint32_t> pages;               // explicit page numbers; empty: by kind
  PageKind kind = PageKind::Any;
  std::optional<uint16_t> relation;          // pointer and data pages of one relation
  double fraction = 1.0;                     // share of the matching pages
  uint64_t seed = 1;
};

// "3,7,10-12" → pages; nullopt on a malformed list.
std::optional<std::vector<uint32_t>> ParsePageList(const std::string& text);
std::optional<PageKind> ParsePageKind(const std::string& text);

// True when the page (pageSize bytes) matches the kind and relation.
bool Matches(const Selection& selection, const uint8_t* page, uint32_t pageNumber);

// A seeded generator whose output is the same on every platform.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  uint64_t Below(uint64_t bound) { return bound == 0 ? 0 : Next() % bound; }

 private:
  uint64_t state_;
};

// round(fraction × candidates) of the candidates (at least one when the
// fraction is above 0 and there are candidates), chosen by the seed and
// returned in ascending order.
std::vector<uint32_t> ChooseFraction(std::vector<uint32_t> candidates, double fraction,
                                     SeededRandom& random);

}  // namespace damage
