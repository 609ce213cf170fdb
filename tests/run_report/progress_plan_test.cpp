// The percentages a host sees of a whole run on a file of many tables: they
// only rise, and 100 comes once, last, when the folder's last file is
// written; the tables' span is spread over all of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "run/file_recover.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTables = 150;

void IgnoreStatus(const char*, void*) {}

void RecordProgress(const char*, int32_t percent, void* context) {
  static_cast<std::vector<int32_t>*>(context)->push_back(percent);
}

TEST(ProgressPlanTest, ARunOfManyTablesRisesToOneHundredOnlyAtItsEnd) {
  kestrune::test::FirebirdRoot root;
  kestrune::test::TempDir work("kestrune-progress");
  const fs::path database = work.path() / "many.fdb";
  std::string sql = "CREATE DATABASE '" + database.string() + "';\n";
  for (int i = 0; i < kTables; ++i) {
    sql += "CREATE TABLE T" + std::to_string(i) + " (ID INTEGER);\nINSERT INTO T" + std::to_string(i) +
           " VALUES (1);\n";
  }
  const auto made = kestrune::test::RunIsqlText(root, sql + "COMMIT;\n");
  ASSERT_TRUE(made.Succeeded()) << made.err;
  fs::create_directories(work.path() / "out");

  std::vector<int32_t> seen;
  const std::string log = (work.path() / "run.log").string();
  ASSERT_EQ(RunFileRecover(database.c_str(), (work.path() / "out").c_str(), IgnoreStatus, RecordProgress, &seen,
                           log.c_str()),
            VORL_OK)
      << kestrune::test::ReadWhole(log);

  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]) << "at " << i;
  // The tables' span, not a step of its own per table, carries the bar:
  // half the run's percentages go by while the tables are written.
  size_t duringTables = 0;
  for (int32_t percent : seen) duringTables += percent > 20 && percent < 90;
  EXPECT_GE(duringTables, 50u);
}

}  // namespace
