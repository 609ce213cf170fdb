// Every sample file's user relations, their columns, types and row counts
// are those Firebird reports (or, for files Firebird 3 cannot open, those
// stated in expected/). Firebird's answer needs its isql, so these run on
// Linux only; corpus_test.cpp holds what needs no server.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "catalogue_listing.h"
#include "firebird_listing.h"
#include "reading_test_support.h"

namespace {

using reading_test::CorpusDir;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

// Each name becomes its own test instance. It must exist in CorpusDir(), and a stated listing is
// looked up under the full name plus ".txt", as in "hospital_ods11_2.fdb.txt".
const char* const kCorpusFiles[] = {"activity_ods10_0.fdb",  "employee_ods11_1.gdb",  "fb20_test_ods11_0.fdb",
                                    "fb21_test_ods11_1.fdb", "fb25_test_ods11_2.fdb", "fb30_test_ods12_1.fdb",
                                    "hospital_ods11_2.fdb"};

// Takes its argument by value, so the caller's list keeps its order. Sorting makes the comparison
// independent of order, while a duplicated line still counts as a difference.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class CorpusListingTest : public ::testing::TestWithParam<const char*> {
 protected:
  std::filesystem::path File() const { return CorpusDir() / GetParam(); }
  ScratchFolder folder_;
};

// Returns the column lines and appends the lines after "rows:" to *rows. A file that does not
// exist gives no lines at all, and the test takes the empty result as the sign to ask Firebird
// instead.
std::vector<std::string> StatedListing(const std::string& name, std::vector<std::string>* rows) {
  std::ifstream in(std::filesystem::path(KESTRUNE_READING_EXPECTED_DIR) / (name + ".txt"));
  std::vector<std::string> columns;
  std::string line;
  bool inRows = false;
  while (std::getline(in, line)) {
    if (line == "rows:") {
      inRows = true;
      continue;
    }
    (inRows ? *rows : columns).push_back(line);
  }
  return columns;
}

TEST_P(CorpusListingTest, UserRelationsColumnsAndRowsMatchFirebird) {
  auto database = OpenDatabase(File());
  const auto columns = reading_test::UserColumnListing(*database);
  const auto rows = reading_test::UserRowCounts(*database);
  // Two empty listings would compare equal, so an empty one on either side has to fail before the
  // comparison.
  ASSERT_FALSE(columns.empty());
  std::vector<std::string> expectedRows;
  std::vector<std::string> expectedColumns = StatedListing(GetParam(), &expectedRows);
  if (expectedColumns.empty()) {
    // Firebird 3 opens this one: ask it, on a copy, since it may write.
    const auto copy = folder_ / GetParam();
    std::filesystem::copy_file(File(), copy);
    // The copy can inherit a read-only mode from the sample; adding owner_write leaves its other
    // permission bits alone.
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    kestrune::test::FirebirdRoot root(reading_test::PlainRoot());
    expectedColumns = reading_test::FirebirdColumnListing(root, copy);
    std::vector<std::string> names;
    // Cuts at the last space, so "EMPLOYEE 42" gives "EMPLOYEE". Firebird is thus asked to count
    // the same relations that were opened here.
    for (const std::string& row : rows) names.push_back(row.substr(0, row.rfind(' ')));
    expectedRows = reading_test::FirebirdRowCounts(root, copy, names);
  }
  ASSERT_FALSE(expectedColumns.empty()) << "neither expected/ nor Firebird lists the columns of " << GetParam();
  EXPECT_EQ(Sorted(columns), Sorted(expectedColumns));
  EXPECT_EQ(Sorted(rows), Sorted(expectedRows));
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, CorpusListingTest, ::testing::ValuesIn(kCorpusFiles),
                         [](const auto& info) {
                           std::string name = info.param;
                           // GoogleTest names may hold only letters, digits and underscores:
                           // "employee_ods11_1.gdb" becomes "employee_ods11_1_gdb".
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
