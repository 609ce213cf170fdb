// Which pages a delta gives, from a made-up delta of 1 KiB pages: in a
// stalled database every page it maps that is the page its map says; in a
// merge only those the main file does not hold under a later change
// number; a page zeroed or numbered for another page never, its page read
// from the main file and counted stale.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "logger/logger.h"
#include "pages/delta_file.h"
#include "pages/page_layout.h"
#include "temp_dir.h"

namespace {

constexpr uint16_t kPageSize = 1024;

struct MadePage {
  uint32_t number;  // the number the page carries
  uint32_t scn;     // its change number
  bool zeroed = false;
};

std::string Page(const MadePage& made) {
  std::string page(kPageSize, '\0');
  if (made.zeroed) return page;
  page[layout::kPageTypeOffset] = static_cast<char>(layout::kDataPageType);
  std::memcpy(&page[layout::kPageScnOffset], &made.scn, 4);
  std::memcpy(&page[layout::kPageNumberOffset], &made.number, 4);
  return page;
}

TEST(DeltaPagesTest, AStalledDeltaGivesItsPagesAMergeOnlyThoseTheMainFileHoldsOlder) {
  // The map: database pages 1, 2, 3 and 4 at delta pages 1 to 4; page 3's
  // delta page is zeroed, page 4's carries another page's number.
  std::string delta(kPageSize, '\0');
  const uint32_t map[] = {4, 1, 2, 3, 4};
  std::memcpy(&delta[0], map, sizeof map);
  delta += Page({1, 5}) + Page({2, 5}) + Page({3, 5, true}) + Page({9, 5});
  // The main file: page 1 written back by the merge (change number 6), page
  // 2 not yet (4).
  const std::vector<MadePage> main = {{0, 6}, {1, 6}, {2, 4}, {3, 4}, {4, 4}};
  kestrune::test::TempDir folder("kestrune-delta-pages");
  const auto deltaPath = folder.path() / "made.fdb.delta";
  std::ofstream(deltaPath, std::ios::binary) << delta;
  const DeltaPageRead readMain = [&main](uint64_t page, uint8_t* buffer) {
    if (page >= main.size()) return false;
    std::memcpy(buffer, Page(main[page]).data(), kPageSize);
    return true;
  };
  OdsVersion ods;
  ods.type = OdsVersion::kFirebirdFlag;
  ods.major = 12;

  struct Case {
    BackupState state;
    uint64_t fromDelta;
    uint64_t merged;
  };
  for (const Case& c : {Case{BackupState::kStalled, 2, 0}, Case{BackupState::kMerge, 1, 1}}) {
    SCOPED_TRACE(BackupStateName(c.state));
    DatabaseFile file;
    ASSERT_TRUE(file.file.Open(deltaPath.string()));
    PageOverlay overlay;
    DeltaOutcome outcome;
    outcome.state = c.state;
    PlaceDeltaPages(std::move(file), ods, kPageSize, readMain, overlay, outcome, Log());
    EXPECT_EQ(outcome.pagesFromDelta, c.fromDelta);
    EXPECT_EQ(outcome.pagesMerged, c.merged);
    EXPECT_EQ(outcome.stalePages, (std::vector<uint32_t>{3, 4}));
    EXPECT_FALSE(outcome.cutShort);
    EXPECT_EQ(overlay.Holds(1), c.state == BackupState::kStalled);
    EXPECT_TRUE(overlay.Holds(2));
    EXPECT_FALSE(overlay.Holds(3) || overlay.Holds(4));
    std::vector<uint8_t> page(kPageSize);
    ASSERT_TRUE(overlay.Read(2, page.data(), kPageSize));
    EXPECT_EQ(std::string(page.begin(), page.end()), Page({2, 5}));
  }
}

}  // namespace
