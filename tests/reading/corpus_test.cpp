// Every sample file: all system tables are read, the built-in layouts fit the
// file's own catalogue, and the formats laid out from the columns are the
// stored ones. corpus_listing_test.cpp compares the user relations with what
// Firebird reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <tuple>

#include "catalogue/system_relation.h"
#include "catalogue_listing.h"
#include "reading_test_support.h"
#include "records/record_format.h"

namespace {

using reading_test::CorpusDir;
using reading_test::LogCapture;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

const char* const kCorpusFiles[] = {"activity_ods10_0.fdb",  "employee_ods11_1.gdb",  "fb20_test_ods11_0.fdb",
                                    "fb21_test_ods11_1.fdb", "fb25_test_ods11_2.fdb", "fb30_test_ods12_1.fdb",
                                    "hospital_ods11_2.fdb"};

class CorpusTest : public ::testing::TestWithParam<const char*> {
 protected:
  std::filesystem::path File() const { return CorpusDir() / GetParam(); }
  ScratchFolder folder_;
};

// The system relations whose rows were read, in the order the log names
// them in its lines "<relation>: <n> rows".
std::vector<std::string> RelationsRead(const std::string& log) {
  std::vector<std::string> names;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    const size_t colon = line.rfind(": ");
    if (colon == std::string::npos || !line.ends_with(" rows")) continue;
    const size_t name = line.rfind("RDB$", colon);
    if (name != std::string::npos) names.push_back(line.substr(name, colon - name));
  }
  return names;
}

// RDB$PAGES is read first, since it locates every other relation.
TEST_P(CorpusTest, ReadsEverySystemRelation) {
  LogCapture log(folder_ / "log.txt");
  bool opened = false;
  auto database = OpenDatabase(File(), &opened);
  ASSERT_TRUE(opened);
  const std::string text = log.Text();
  EXPECT_EQ(text.find("Can`t read system table"), std::string::npos);
  EXPECT_EQ(text.find("cannot be read whole"), std::string::npos);
  const size_t opening = text.find("Opening system tables");
  const size_t done = text.find("OpenAllSystemTables() done!");
  ASSERT_NE(opening, std::string::npos);
  ASSERT_NE(done, std::string::npos);
  const std::vector<std::string> read = RelationsRead(text.substr(opening, done - opening));
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front(), "RDB$PAGES");
  for (uint16_t id = 0; id < 32; ++id) {
    const std::string name = BuiltInRelationOf(id, database->Context().ods)->name;
    // RDB$RELATION_FIELDS lays out its own newer fields for a second read.
    const auto times = std::count(read.begin(), read.end(), name);
    EXPECT_EQ(times, name == "RDB$RELATION_FIELDS" && database->Context().ods.major >= 12 ? 2 : 1) << name;
  }
  const Catalogue& catalogue = database->catalogue();
  EXPECT_FALSE(catalogue.m_RDB$PAGES.empty());
  EXPECT_FALSE(catalogue.m_RDB$RELATIONS.empty());
  EXPECT_FALSE(catalogue.m_RDB$RELATION_FIELDS.empty());
  EXPECT_FALSE(catalogue.m_RDB$FIELDS.empty());
  EXPECT_FALSE(catalogue.m_RDB$FORMATS.empty());
  EXPECT_FALSE(catalogue.m_RDB$TYPES.empty());
}

TEST_P(CorpusTest, BuiltInLayoutsFitTheFilesOwnCatalogue) {
  auto database = OpenDatabase(File());
  EXPECT_EQ(reading_test::LayoutMismatches(*database), std::vector<std::string>{});
}

// What the reader falls back on when a table's stored format is lost: the
// format laid out from its columns must place every stored value where the
// server placed it, and end where its records end.
TEST_P(CorpusTest, FormatsLaidOutFromTheColumnsAreTheStoredOnes) {
  auto database = OpenDatabase(File());
  size_t compared = 0;
  for (const CRdbRELATIONS& relation : database->catalogue().m_RDB$RELATIONS) {
    if (relation.RDB$SYSTEM_FLAG != 0) continue;
    auto table = database->OpenTable(static_cast<uint16_t>(relation.RDB$RELATION_ID));
    if (!table) continue;
    const TableInfo& info = table->Info();
    const int16_t current = relation.RDB$FORMAT;
    const auto stored = std::find_if(info.formats.begin(), info.formats.end(),
                                     [current](const RecordFormat& f) { return f.number == current; });
    ASSERT_NE(stored, info.formats.end()) << info.name;
    const RecordFormat derived =
        DeriveRecordFormat(info.fields, static_cast<uint16_t>(current), database->Context().ods);
    EXPECT_EQ(derived.length, stored->length) << info.name;
    for (const FieldDescriptor& field : info.fields) {
      if (field.computed) continue;
      ASSERT_LT(field.fieldId, derived.items.size());
      ASSERT_LT(field.fieldId, stored->items.size());
      const FormatItem& mine = derived.items[field.fieldId];
      const FormatItem& theirs = stored->items[field.fieldId];
      EXPECT_EQ(std::tie(mine.dataType, mine.length, mine.offset), std::tie(theirs.dataType, theirs.length, theirs.offset))
          << info.name << "." << field.name;
    }
    ++compared;
  }
  EXPECT_GT(compared, 0u);
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, CorpusTest, ::testing::ValuesIn(kCorpusFiles),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
