// The delta's page map read from made-up deltas: every entry of a table that
// spans allocation pages, and the damage the map is bounded against (a
// count past its page, a file cut inside the table or before its next
// allocation page, a page mapped twice, an empty file).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pages/delta_map.h"

namespace {

constexpr uint32_t kPageSize = 1024;
// Allocation pages lie this many pages apart; each holds one fewer entries.
constexpr uint32_t kPerAllocation = kPageSize / 4;

// A delta of whole pages, its allocation pages written by hand.
class MadeDelta {
 public:
  explicit MadeDelta(uint64_t pages) : bytes_(pages * kPageSize, 0) {}
  void SetU32(uint64_t page, uint32_t index, uint32_t value) {
    std::memcpy(&bytes_[page * kPageSize + index * 4], &value, 4);
  }
  // The allocation page at page: count, then the database pages.
  void Allocation(uint64_t page, uint32_t count, const std::vector<uint32_t>& databasePages) {
    SetU32(page, 0, count);
    for (uint32_t i = 0; i < databasePages.size(); ++i) SetU32(page, i + 1, databasePages[i]);
  }
  DeltaMap Read(uint64_t pagesHeld) const {
    return ReadDeltaMap(kPageSize, pagesHeld, [this, pagesHeld](uint64_t n, uint8_t* buffer) {
      if (n >= pagesHeld || (n + 1) * kPageSize > bytes_.size()) return false;
      std::memcpy(buffer, &bytes_[n * kPageSize], kPageSize);
      return true;
    });
  }

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint32_t> Numbers(uint32_t first, uint32_t count) {
  std::vector<uint32_t> numbers;
  for (uint32_t i = 0; i < count; ++i) numbers.push_back(first + i);
  return numbers;
}

TEST(DeltaMapTest, ATableOverTwoAllocationPagesMapsEveryEntryToItsPage) {
  // A full first allocation page (255 entries) and a second one with 3.
  MadeDelta delta(kPerAllocation + 4);
  delta.Allocation(0, kPerAllocation - 1, Numbers(1000, kPerAllocation - 1));
  delta.Allocation(kPerAllocation, 3, {7, 0, 5000000});
  const DeltaMap map = delta.Read(kPerAllocation + 4);
  EXPECT_FALSE(map.cutShort) << *map.cutShort;
  ASSERT_EQ(map.entries.size(), kPerAllocation + 2);
  EXPECT_EQ(map.entries[0].databasePage, 1000u);
  EXPECT_EQ(map.entries[0].deltaPage, 1u);
  EXPECT_EQ(map.entries[kPerAllocation - 2].deltaPage, kPerAllocation - 1);
  EXPECT_EQ(map.entries[kPerAllocation - 1].databasePage, 7u);
  EXPECT_EQ(map.entries[kPerAllocation - 1].deltaPage, kPerAllocation + 1);
  EXPECT_EQ(map.entries.back().databasePage, 5000000u);
  EXPECT_EQ(map.entries.back().deltaPage, kPerAllocation + 3);
  EXPECT_TRUE(map.pastEnd.empty());
  EXPECT_EQ(map.repeated, 0u);
}

TEST(DeltaMapTest, DamageEndsTheMapWhereItCanNoLongerBeFollowed) {
  struct Case {
    const char* what;
    uint32_t count;  // of the first allocation page
    std::vector<uint32_t> pages;
    uint64_t pagesHeld;
    size_t entries;
    std::vector<uint32_t> pastEnd;
    uint64_t repeated;
    std::optional<std::string> cutShort;  // a word of the reason
  };
  const Case cases[] = {
      {"a file cut inside the table", 4, {10, 11, 12, 13}, 3, 2, {12, 13}, 0, std::nullopt},
      {"a page mapped twice", 3, {10, 11, 10}, 4, 2, {}, 1, std::nullopt},
      {"a count past its page, bounded by it", 0xFFFFFFFFu, Numbers(100, kPerAllocation - 1), 2 * kPerAllocation,
       kPerAllocation - 1, {}, 0, "counts"},
      {"a full page whose successor is cut off", kPerAllocation - 1, Numbers(1, kPerAllocation - 1), kPerAllocation,
       kPerAllocation - 1, {}, 0, "past the file's end"},
      {"an empty file", 0, {}, 0, 0, {}, 0, "no allocation page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MadeDelta delta(c.pagesHeld == 0 ? 1 : c.pagesHeld);
    delta.Allocation(0, c.count, c.pages);
    const DeltaMap map = delta.Read(c.pagesHeld);
    EXPECT_EQ(map.entries.size(), c.entries);
    EXPECT_EQ(map.pastEnd, c.pastEnd);
    EXPECT_EQ(map.repeated, c.repeated);
    ASSERT_EQ(map.cutShort.has_value(), c.cutShort.has_value());
    if (c.cutShort) {
      EXPECT_NE(map.cutShort->find(*c.cutShort), std::string::npos) << *map.cutShort;
    }
  }
}

}  // namespace
