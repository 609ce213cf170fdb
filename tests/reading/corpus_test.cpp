// Every sample file: all system tables open, the built-in layouts fit the
// file's own catalogue, and the user relations, their columns, types and row
// counts are those Firebird reports (or, for files Firebird 3 cannot open,
// those stated in expected/).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

#include "catalogue/derived_format.h"
#include "catalogue_listing.h"
#include "reading_test_support.h"
#ifdef READING_HAS_FIREBIRD
#include "firebird_listing.h"
#endif

namespace {

using reading_test::CorpusDir;
using reading_test::LogCapture;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

const char* const kCorpusFiles[] = {"activity_ods10_0.fdb",  "employee_ods11_1.gdb",  "fb20_test_ods11_0.fdb",
                                    "fb21_test_ods11_1.fdb", "fb25_test_ods11_2.fdb", "fb30_test_ods12_1.fdb",
                                    "hospital_ods11_2.fdb"};

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

class CorpusTest : public ::testing::TestWithParam<const char*> {
 protected:
  std::filesystem::path File() const { return CorpusDir() / GetParam(); }
  ScratchFolder folder_;
};

TEST_P(CorpusTest, OpensEverySystemTableInRelationIdOrder) {
  LogCapture log(folder_ / "log.txt");
  int32_t result = -1;
  auto database = OpenDatabase(File(), &result);
  ASSERT_EQ(result, 0);
  const std::string text = log.Text();
  EXPECT_EQ(text.find("Can`t read system table"), std::string::npos);
  size_t at = text.find("Opening system tables");
  ASSERT_NE(at, std::string::npos);
  for (uint16_t id = 0; id < 32; ++id) {
    CSysTable& table = *database->SystemTable(id);
    EXPECT_TRUE(table.IsOpen()) << table.Name();
    at = text.find(std::string("CSysTable::Open: in [") + table.Name() + "]", at);
    EXPECT_NE(at, std::string::npos) << table.Name() << " opened out of order";
  }
  EXPECT_NE(text.find("OpenAllSystemTables() done!"), std::string::npos);
  for (CSysTable* table : {static_cast<CSysTable*>(&database->m_RDB$PAGES), static_cast<CSysTable*>(&database->m_RDB$RELATIONS),
                           static_cast<CSysTable*>(&database->m_RDB$RELATION_FIELDS), static_cast<CSysTable*>(&database->m_RDB$FIELDS),
                           static_cast<CSysTable*>(&database->m_RDB$FORMATS), static_cast<CSysTable*>(&database->m_RDB$TYPES)}) {
    EXPECT_EQ(table->MoveFirst(true), 0) << table->Name();
  }
  database->Close();
  database->Close();
}

TEST_P(CorpusTest, BuiltInLayoutsFitTheFilesOwnCatalogue) {
  auto database = OpenDatabase(File());
  EXPECT_EQ(reading_test::LayoutMismatches(*database), std::vector<std::string>{});
}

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

TEST_P(CorpusTest, UserRelationsColumnsAndRowsMatchFirebird) {
  auto database = OpenDatabase(File());
  const auto columns = reading_test::UserColumnListing(*database);
  const auto rows = reading_test::UserRowCounts(*database);
  ASSERT_FALSE(columns.empty());
  std::vector<std::string> expectedRows;
  std::vector<std::string> expectedColumns = StatedListing(GetParam(), &expectedRows);
#ifdef READING_HAS_FIREBIRD
  if (expectedColumns.empty()) {
    // Firebird 3 opens this one: ask it, on a copy, since it may write.
    const auto copy = folder_ / GetParam();
    std::filesystem::copy_file(File(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    kestrune::test::FirebirdRoot root(reading_test::PlainRoot());
    expectedColumns = reading_test::FirebirdColumnListing(root, copy);
    std::vector<std::string> names;
    for (const std::string& row : rows) names.push_back(row.substr(0, row.rfind(' ')));
    expectedRows = reading_test::FirebirdRowCounts(root, copy, names);
  }
#endif
  ASSERT_FALSE(expectedColumns.empty()) << "no stated values and no Firebird for " << GetParam();
  EXPECT_EQ(Sorted(columns), Sorted(expectedColumns));
  EXPECT_EQ(Sorted(rows), Sorted(expectedRows));
}

// What the reader falls back on when a table's stored format is lost: the
// format laid out from its columns must place every stored value where the
// server placed it, and end where its records end.
TEST_P(CorpusTest, FormatsLaidOutFromTheColumnsAreTheStoredOnes) {
  auto database = OpenDatabase(File());
  std::vector<std::pair<int16_t, int16_t>> relations;  // id, current format
  auto& catalogue = database->m_RDB$RELATIONS;
  for (catalogue.FirstRow(); !catalogue.AtEnd(); catalogue.NextRow()) {
    int16_t id = 0;
    catalogue.GetFieldValue(3, &id, sizeof id);
    if (catalogue.RDB$SYSTEM_FLAG == 0) relations.emplace_back(id, catalogue.RDB$FORMAT);
  }
  size_t compared = 0;
  for (const auto& [id, current] : relations) {
    auto table = database->OpenTable(static_cast<uint16_t>(id));
    if (!table) continue;
    const TableInfo& info = table->Info();
    const auto stored = std::find_if(info.formats.begin(), info.formats.end(),
                                     [current = current](const RecordFormat& f) { return f.number == current; });
    ASSERT_NE(stored, info.formats.end()) << info.name;
    const RecordFormat derived = DeriveRecordFormat(info.fields, static_cast<uint16_t>(current));
    EXPECT_EQ(derived.length, stored->length) << info.name;
    for (const FieldDescriptor& field : info.fields) {
      if (field.computed != 0) continue;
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
