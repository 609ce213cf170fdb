/*
 * Checks the filter between engine progress and the host's callback, and the parallel lists that
 * hold result rows. A reporter forwards a percentage only if it exceeds the last one forwarded and
 * is at most 100. The result lists are shared by the process, so their test clears them before and
 * after use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "run/progress_reporter.h"
#include "run/result_lists.h"

namespace {

// Global because the callback is a plain function and ignores its context; cleared before each
// case.
std::vector<int32_t> seen;
void Record(const char* text, int32_t percent, void*) {
  EXPECT_EQ(text, nullptr);
  seen.push_back(percent);
}

TEST(ProgressReporter, ForwardsOnlyRisesUpToOneHundred) {
  struct Case {
    const char* name;
    std::vector<int32_t> reports;
    std::vector<int32_t> forwarded;
    int32_t last;
  };
  const Case cases[] = {
      {"zero after install is not a rise", {0}, {}, 0},
      {"repeat forwarded once", {5, 5}, {5}, 5},
      {"above 100 never", {101}, {}, 0},
      {"fall ignored", {20, 10, 80}, {20, 80}, 80},
      {"100 is the last", {100, 100, 101}, {100}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressReporter reporter;
    reporter.SetCallback(Record);
    seen.clear();
    for (int32_t percent : c.reports) reporter.Report(percent);
    EXPECT_EQ(seen, c.forwarded);
    EXPECT_EQ(reporter.Last(), c.last);
  }
}

// With nobody to forward to, 50 is not remembered either: Last() stays 0.
TEST(ProgressReporter, WithoutCallbackNothingIsRecorded) {
  ProgressReporter reporter;
  reporter.Report(50);
  EXPECT_EQ(reporter.Last(), 0);
}

TEST(ResultLists, RowsStayParallelAndTheHostViewFollowsGrowth) {
  ClearResults();
  for (int i = 0; i < 100; ++i) {
    std::string name = "row" + std::to_string(i);
    // Odd rows are rated "Good", even ones get an empty rating. The null description must read
    // back as an empty string, keeping the lists equally long.
    AddResultRow(name.c_str(), "v", i % 2 ? "Good" : "", nullptr);
  }
  const ResultLists& lists = TheResultLists();
  const VorlTextList* names = lists.names.View();
  ASSERT_EQ(names->count, 100);
  EXPECT_STREQ(names->texts[0], "row0");
  EXPECT_STREQ(names->texts[99], "row99");
  EXPECT_STREQ(lists.ratings.View()->texts[1], "Good");
  EXPECT_STREQ(lists.descriptions.View()->texts[3], "");
  ClearResults();
  EXPECT_EQ(lists.values.View()->count, 0);
}

}  // namespace
