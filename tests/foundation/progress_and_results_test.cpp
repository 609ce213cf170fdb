/*
 * Checks which percentages a ProgressReporter passes to its callback, and that the result lists
 * grow together row by row. Both parts lean on state outside the test body, the seen vector here
 * and the lists behind TheResultLists, so each clears it before use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "run/progress_reporter.h"
#include "run/result_lists.h"

namespace {

// Global because the callback is a plain function with no captures; cleared for every case.
std::vector<int32_t> seen;
void Record(const char* text, int32_t percent, void*) {
  EXPECT_EQ(text, nullptr);
  seen.push_back(percent);
}

// kReport gives an absolute percentage, kAdvance an amount added to the last one forwarded.
struct Step {
  enum { kReport, kAdvance } kind;
  int32_t value;
};

TEST(ProgressReporter, ForwardsOnlyRisesUpToOneHundred) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int32_t> forwarded;
    int32_t last;
  };
  // A value that is not forwarded leaves Last alone. Advancing 20 by 93 gives 113, which is
  // dropped, so the later report of 80 still counts as a rise from 20.
  const Case cases[] = {
      {"zero after install is not a rise", {{Step::kReport, 0}}, {}, 0},
      {"repeat forwarded once", {{Step::kReport, 5}, {Step::kReport, 5}}, {5}, 5},
      {"above 100 never", {{Step::kReport, 101}}, {}, 0},
      {"fall ignored", {{Step::kReport, 20}, {Step::kReport, 10}, {Step::kReport, 80}}, {20, 80}, 80},
      {"advance past 100 keeps last", {{Step::kReport, 80}, {Step::kAdvance, 30}}, {80}, 80},
      {"advance at 100 does nothing", {{Step::kReport, 100}, {Step::kAdvance, 1}}, {100}, 100},
      {"advance adds to last", {{Step::kReport, 20}, {Step::kAdvance, 31}, {Step::kAdvance, 31}}, {20, 51, 82}, 82},
      {"single table step of 93 hidden", {{Step::kReport, 20}, {Step::kAdvance, 93}, {Step::kReport, 80}}, {20, 80}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressReporter reporter;
    reporter.SetCallback(Record);
    seen.clear();
    for (const Step& step : c.steps)
      step.kind == Step::kReport ? reporter.Report(step.value) : reporter.Advance(step.value);
    EXPECT_EQ(seen, c.forwarded);
    EXPECT_EQ(reporter.Last(), c.last);
  }
}

TEST(ProgressReporter, WithoutCallbackNothingIsRecorded) {
  ProgressReporter reporter;
  reporter.Report(50);
  EXPECT_EQ(reporter.Last(), 0);
}

TEST(ResultLists, RowsStayParallelAndTheHostViewFollowsGrowth) {
  ClearResults();
  for (int i = 0; i < 100; ++i) {
    std::string name = "row" + std::to_string(i);
    // Odd rows are rated "Good", even ones get an empty rating. The null description is stored as
    // an empty string, so that list keeps its place for the row.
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
