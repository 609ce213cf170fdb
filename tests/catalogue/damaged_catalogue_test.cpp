// System records cut short in Firebird-made files: a row that cannot be read
// is passed over, never filled with another row's values, and it costs the
// lookups of its relation nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "damaged_record.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "reading_test_support.h"
#include "run/file_recover.h"
#include "run/result_lists.h"

namespace {

using reading_test::LogCapture;
using reading_test::OpenDatabase;

// Relation ids handed to CutRecordShort, which finds the pages of a system relation by its id.
constexpr uint16_t kRdbFields = 2;
constexpr uint16_t kRdbRelationFields = 5;
constexpr uint16_t kRdbRoles = 31;

// Creates the database with isql and runs the statements in the same session. A failure is
// recorded but does not stop the test here, so the path comes back even when no file was made.
std::filesystem::path MakeDatabase(const kestrune::test::FirebirdRoot& root, const std::string& name,
                                   const std::string& statements) {
  const auto file = root.WorkFolder() / name;
  const auto made = kestrune::test::RunIsqlText(root, "CREATE DATABASE '" + file.string() + "';\n" + statements);
  EXPECT_TRUE(made.Succeeded()) << made.err;
  return file;
}

// A root for databases made and read here: no function library is needed.
kestrune::test::FirebirdRoot::Options PlainRoot() {
  kestrune::test::FirebirdRoot::Options options;
  options.udfLibrary.clear();
  return options;
}

// Searches the whole decoded record, so a text is found in whichever field it stands and whatever
// padding follows it.
bool Holds(std::string_view decoded, std::string_view text) { return decoded.find(text) != std::string_view::npos; }

// The recovered folder a whole run writes for file into output. A row cut
// short costs what it held, and a name made up is a guess: each run here is
// a partial recovery.
std::filesystem::path Recover(const std::filesystem::path& file, const std::filesystem::path& output) {
  std::filesystem::create_directories(output);
  EXPECT_EQ(RunFileRecover(file.c_str(), output.c_str(), nullptr, nullptr, nullptr, nullptr), VORL_PARTIAL_RECOVERY);
  for (const auto& entry : std::filesystem::directory_iterator(output))
    if (entry.is_directory()) return entry.path();
  return {};
}

TEST(DamagedCatalogueTest, ARoleWhoseRecordIsCutShortIsPassedOverNotRepeated) {
  kestrune::test::FirebirdRoot root(PlainRoot());
  const auto file = MakeDatabase(root, "roles.fdb",
                                 "CREATE ROLE R_FIRST;\nCREATE ROLE R_SECOND;\nCREATE ROLE R_THIRD;\nCOMMIT;\n");
  // The damaged row lies between two whole ones. A reader that kept the previous row's values
  // would show R_FIRST twice, and one that stopped at the damage would lose R_THIRD.
  ASSERT_TRUE(catalogue_test::CutRecordShort(file, kRdbRoles, [](std::string_view d) { return Holds(d, "R_SECOND"); }));

  LogCapture log(root.WorkFolder() / "roles.log");
  const auto database = OpenDatabase(file);
  std::vector<std::string> roles;
  for (const CRdbROLES& row : database->catalogue().m_RDB$ROLES) roles.push_back(row.RDB$ROLE_NAME);
  // RDB$ADMIN is Firebird's own role, not one the test created, so it is taken out before the
  // comparison.
  std::erase(roles, "RDB$ADMIN");
  EXPECT_EQ(roles, (std::vector<std::string>{"R_FIRST", "R_THIRD"}));
  EXPECT_TRUE(log.Contains("of RDB$ROLES cannot be read whole; passed over")) << log.Text();

  const auto folder = Recover(file, root.WorkFolder() / "out");
  const std::string script = kestrune::test::ReadWhole(folder / "Roles.sql");
  // Leaves out the script's first line. Without a line break, find gives npos, npos + 1 wraps to 0
  // and the whole script is compared.
  const std::string statements = script.substr(script.find('\n') + 1);
  EXPECT_EQ(statements, "CREATE ROLE R_FIRST;\nCREATE ROLE R_THIRD;\nCOMMIT;");
}

// Every lookup of a domain by name, from parameters and from the layouts of
// the newer system fields, must find its row whatever became of the first.
TEST(DamagedCatalogueTest, AShortFirstDomainRowCostsNoOtherDomainLookup) {
  kestrune::test::FirebirdRoot root(PlainRoot());
  const auto file = MakeDatabase(root, "domains.fdb",
                                 "CREATE DOMAIN D_AMOUNT NUMERIC(9, 2);\n"
                                 "CREATE TABLE T (A D_AMOUNT, B VARCHAR(10));\n"
                                 "INSERT INTO T VALUES (12.34, 'kept');\n"
                                 "SET TERM ^;\n"
                                 "CREATE PROCEDURE P (X INTEGER) RETURNS (Z VARCHAR(5)) AS BEGIN Z = 'a'; SUSPEND; END^\n"
                                 "CREATE FUNCTION F (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END^\n"
                                 "SET TERM ;^\nCOMMIT;\n");
  std::string cut;
  ASSERT_TRUE(catalogue_test::CutRecordShort(file, kRdbFields, [&cut](std::string_view decoded) {
    cut = decoded;
    return true;
  }));
  for (const char* needed : {"D_AMOUNT", "RDB$PROCEDURE", "RDB$FUNCTION", "RDB$PACKAGE"}) {
    ASSERT_FALSE(Holds(cut, needed)) << "the first domain row is one the test needs: " << needed;
  }

  auto database = OpenDatabase(file);
  const CRdbFIELDS* amount = database->catalogue().Domain("D_AMOUNT");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->RDB$FIELD_SCALE, -2);

  const auto folder = Recover(file, root.WorkFolder() / "out");
  const std::string domains = kestrune::test::ReadWhole(folder / "Domains.sql");
  EXPECT_NE(domains.find("CREATE DOMAIN D_AMOUNT AS NUMERIC(9, 2)"), std::string::npos) << domains;
  EXPECT_EQ(domains.find("CREATE DOMAIN \"\""), std::string::npos) << domains;
  const std::string procedures = kestrune::test::ReadWhole(folder / "Procedures.sql");
  EXPECT_NE(procedures.find("CREATE PROCEDURE P (X INTEGER"), std::string::npos) << procedures;
  EXPECT_NE(procedures.find("returns (Z VARCHAR(5)"), std::string::npos) << procedures;
  EXPECT_NE(procedures.find("ALTER FUNCTION F (A INTEGER"), std::string::npos) << procedures;
  const std::string rows = kestrune::test::ReadWhole(folder / "T.sql");
  EXPECT_NE(rows.find("VALUES (12.34, 'kept')"), std::string::npos) << rows;
}

// A table whose column rows are all lost keeps every column its record
// format stores, under names made from the field ids, and its rows; the
// results name the made-up columns.
TEST(DamagedCatalogueTest, TablesWithoutAnyColumnRowKeepTheirColumnsUnderMadeUpNames) {
  kestrune::test::FirebirdRoot root(PlainRoot());
  const auto file = MakeDatabase(root, "columns.fdb",
                                 "CREATE TABLE T_LOST (COL_ALPHA INTEGER, COL_BETA VARCHAR(10));\n"
                                 "INSERT INTO T_LOST VALUES (1, 'one');\nCOMMIT;\n");
  // CutRecordShort stops at the first match, so each column row needs its own call. The second
  // call opens a file in which the first row is already cut and must still get past it.
  for (const char* column : {"COL_ALPHA", "COL_BETA"}) {
    ASSERT_TRUE(catalogue_test::CutRecordShort(file, kRdbRelationFields,
                                               [column](std::string_view d) { return Holds(d, column); }));
  }
  const auto folder = Recover(file, root.WorkFolder() / "out");
  const std::string rows = kestrune::test::ReadWhole(folder / "T_LOST.sql");
  // Field ids count from 0, so the two columns become FIELD_0 and FIELD_1. Their types must still
  // be right although both column rows are gone.
  EXPECT_NE(rows.find("\"FIELD_0\" INTEGER"), std::string::npos) << rows;
  EXPECT_NE(rows.find("\"FIELD_1\" VARCHAR(10)"), std::string::npos) << rows;
  EXPECT_NE(rows.find("(\"FIELD_0\", \"FIELD_1\") VALUES (1, 'one')"), std::string::npos) << rows;
  const ResultLists& results = TheResultLists();
  const auto& names = results.names.Texts();
  const auto tables = std::find(names.begin(), names.end(), "Tables");
  ASSERT_NE(tables, names.end());
  // The result lists run in parallel: the position of a name in names is the position of its value
  // in values. The table must still be counted although no column row of it can be read.
  EXPECT_EQ(results.values.Texts()[static_cast<size_t>(tables - names.begin())], "1");
  const auto lost = std::find(names.begin(), names.end(), "Names lost in T_LOST");
  ASSERT_NE(lost, names.end());
  // All the made-up names of a table share one result row, in field order.
  EXPECT_EQ(results.values.Texts()[static_cast<size_t>(lost - names.begin())], "FIELD_0, FIELD_1");
}

}  // namespace
