// Bytes edited inside the records of a Firebird-made file so that they still
// decode, to values no server could have stored: a VARCHAR's length word past
// its column, a date outside the years 1 to 9999, invalid UTF-8, a boolean 7.
// A nullable column gets NULL; a NOT NULL column keeps the value as decoded;
// KEEP_SUSPECT_VALUES (or --keep-suspect-values) keeps every value; each is
// logged with its page, slot and column and counted per table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "recovery_run.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// Two tables alike but for NOT NULL. NUMERIC(4,2) holds 327.67: Firebird
// keeps the precision for a minimum, so a value past it is sound.
constexpr const char* kTables =
    "create table sv_null (id integer not null primary key, d date, vc varchar(8), b boolean,\n"
    " u varchar(4) character set utf8, n numeric(4,2));\n"
    "create table sv_strict (id integer not null primary key, d date not null, vc varchar(8) not null,\n"
    " b boolean not null, u varchar(4) character set utf8 not null, n numeric(4,2));\n"
    "insert into sv_null values (1, '1234-05-06', 'Qw3rTy7X', true, 'Zq9', 1.5);\n"
    "insert into sv_null values (2, '2020-01-02', 'sound', false, 'gr\xc3\xbc\xc3\x9f', 327.67);\n"
    "insert into sv_null values (3, '9999-12-31', 'Wk2', true, '\xe2\x82\xac', -327.68);\n"
    // Rows past the first script's thousand also go to the rows files.
    "set term ^;\n"
    "execute block as declare k integer = 4; begin\n"
    " while (k <= 2500) do begin\n"
    "  insert into sv_null values (:k, '2021-03-04', 'r' || :k, false, iif(:k = 2000, 'Fv8', 'x'), 1);\n"
    "  k = k + 1;\n"
    " end\n"
    "end^\n"
    "set term ;^\n"
    "insert into sv_strict values (1, '1500-03-07', 'Pz8kLm2W', true, 'Yj5', 2.25);\n"
    "insert into sv_strict values (2, '1600-08-09', 'Hn4vBc6S', false, 'Xk7', 3.5);\n"
    "commit;\n";

// One byte of the file changed where the bytes before and after it are
// these, which occur once.
struct Edit {
  std::string around;
  size_t at;
  char to;
  const char* what;
};

const std::vector<Edit>& Edits() {
  using namespace std::string_literals;
  // Day numbers little-endian: 1234-05-06 is -228106, 1600-08-09 -94332;
  // their third byte 0x80 puts them before the year 1.
  static const std::vector<Edit> edits = {
      {"\xf6\x84\xfc\xff\x08\x00Qw3rTy7X"s, 2, '\x80', "SV_NULL.D"},
      {"\x08\x00Qw3rTy7X"s, 0, '\x09', "SV_NULL.VC"},
      {"Qw3rTy7X\x01"s, 8, '\x07', "SV_NULL.B"},
      {"Zq9"s, 1, '\xff', "SV_NULL.U"},
      {"Fv8"s, 1, '\xff', "SV_NULL.U of row 2000"},
      {"\x08\x00Pz8kLm2W"s, 0, '\x09', "SV_STRICT.VC"},
      {"Pz8kLm2W\x01"s, 8, '\x07', "SV_STRICT.B"},
      {"\x84\x8f\xfe\xff\x08\x00Hn"s, 2, '\x80', "SV_STRICT.D"},
      {"Xk7"s, 1, '\xff', "SV_STRICT.U"},
  };
  return edits;
}

// A copy of the file with every edit made; an edit whose bytes are not
// found once is a failure.
fs::path DamagedCopy(const fs::path& original, const fs::path& copy) {
  std::ifstream in(original, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Edit& edit : Edits()) {
    const size_t found = bytes.find(edit.around);
    EXPECT_NE(found, std::string::npos) << edit.what;
    if (found == std::string::npos) continue;
    EXPECT_EQ(bytes.find(edit.around, found + 1), std::string::npos) << edit.what << " occurs twice";
    bytes[found + edit.at] = edit.to;
  }
  std::ofstream out(copy, std::ios::binary);
  out << bytes;
  return copy;
}

std::string Query(const FirebirdRoot& root, const fs::path& database, const std::string& sql) {
  IsqlOptions options;
  options.database = database;
  const ProcessResult run = RunIsqlText(root, "set list on;\n" + sql, options);
  EXPECT_EQ(run.err, "") << sql;
  return run.out;
}

// The log line of a suspect value.
std::regex SuspectLine(const std::string& table, const std::string& column, const std::string& why,
                       const std::string& outcome) {
  return std::regex("suspect value \\(table = " + table + ", page = [0-9]+, slot = [0-9]+, rec_numb = [0-9]+, column = " +
                    column + "\\): " + why + "; " + outcome);
}

struct Expected {
  const char* table;
  const char* column;
  const char* why;
  const char* outcome;
};

void ExpectLogged(const std::string& log, const std::vector<Expected>& lines) {
  for (const Expected& line : lines) {
    SCOPED_TRACE(std::string(line.table) + "." + line.column);
    EXPECT_TRUE(std::regex_search(log, SuspectLine(line.table, line.column, line.why, line.outcome)));
  }
}

class SuspectValues : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = root_.WorkFolder() / "suspect.fdb";
    fs::remove(original_);
    const ProcessResult made =
        RunIsqlText(root_, "create database '" + original_.string() + "' page_size 4096;\n" + kTables);
    ASSERT_TRUE(made.Succeeded()) << made.err;
    ASSERT_EQ(made.err, "");
    damaged_ = DamagedCopy(original_, root_.WorkFolder() / "damaged.fdb");
  }

  FirebirdRoot root_;
  fs::path original_;
  fs::path damaged_;
};

constexpr const char* kDate = "its date \\(day -[0-9]+\\) lies outside the years 1 to 9999";
constexpr const char* kLength = "its length word says 9 bytes, the column holds at most 8";
constexpr const char* kBoolean = "its boolean byte is 7, not 0 or 1";
constexpr const char* kUtf8 = "its text is no valid UTF-8";

TEST_F(SuspectValues, NullableColumnsGetNullNotNullColumnsKeepTheValueEachLoggedAndCounted) {
  const Recovery recovery = RecoverAndRebuild(root_, damaged_, root_.WorkFolder() / "default");
  ASSERT_FALSE(recovery.rebuilt.empty()) << recovery.run.out << recovery.run.err;
  const std::string log = ReadWhole(root_.WorkFolder() / "default" / "kestrune.log");
  ExpectLogged(log, {{"SV_NULL", "D", kDate, "written as NULL"},
                     {"SV_NULL", "VC", kLength, "written as NULL"},
                     {"SV_NULL", "B", kBoolean, "written as NULL"},
                     {"SV_NULL", "U", kUtf8, "written as NULL"},
                     {"SV_STRICT", "VC", kLength, "kept as decoded"},
                     {"SV_STRICT", "B", kBoolean, "kept as decoded"},
                     {"SV_STRICT", "U", kUtf8, "kept as decoded"},
                     // No literal holds a date before the year 1: the log says what was written.
                     {"SV_STRICT", "D", kDate, "written as NULL"}});
  EXPECT_TRUE(std::regex_search(recovery.run.out, std::regex("Suspect values in SV_NULL\\s+5"))) << recovery.run.out;
  EXPECT_TRUE(std::regex_search(recovery.run.out, std::regex("Suspect values in SV_STRICT\\s+4"))) << recovery.run.out;

  // The damaged values are NULL, every other value as Firebird stored it.
  EXPECT_EQ(Query(root_, recovery.rebuilt, "select id, d, vc, b, u, n from sv_null order by id;\n"),
            Query(root_, original_,
                  "select id, iif(id = 1, null, d) d, iif(id = 1, null, vc) vc, iif(id = 1, null, b) b, "
                  "iif(id in (1, 2000), null, u) u, n from sv_null order by id;\n"));
  // The kept text is its column's room and the kept boolean TRUE, as stored
  // before the damage; the row whose date has no literal is refused by the
  // server, not changed.
  EXPECT_EQ(Query(root_, recovery.rebuilt, "select id, d, vc, b, u, n from sv_strict order by id;\n"),
            Query(root_, original_, "select id, d, vc, b, u, n from sv_strict where id = 1;\n"));
  EXPECT_NE(recovery.rebuild.ErrorOutput().find("SV_STRICT"), std::string::npos) << recovery.rebuild.ErrorOutput();
}

TEST_F(SuspectValues, TheSettingAndTheOptionKeepEveryValueAsDecoded) {
  const struct {
    const char* how;
    RecoverySettings settings;
  } switches[] = {{"option", {.options = {"--keep-suspect-values"}}},
                  {"setting", {.settingsFile = "KEEP_SUSPECT_VALUES=1\n"}}};
  for (const auto& turnedOn : switches) {
    SCOPED_TRACE(turnedOn.how);
    const fs::path output = root_.WorkFolder() / turnedOn.how;
    const Recovery recovery = RecoverAndRebuild(root_, damaged_, output, turnedOn.settings);
    ASSERT_FALSE(recovery.folder.empty()) << recovery.run.out << recovery.run.err;
    const std::string log = ReadWhole(output / "kestrune.log");
    ExpectLogged(log, {{"SV_NULL", "VC", kLength, "kept as decoded"},
                       {"SV_NULL", "B", kBoolean, "kept as decoded"},
                       {"SV_NULL", "U", kUtf8, "kept as decoded"},
                       {"SV_NULL", "D", kDate, "written as NULL"}});
    EXPECT_TRUE(std::regex_search(recovery.run.out, std::regex("Suspect values in SV_NULL\\s+5"))) << recovery.run.out;
    // Row 1 as decoded: the text of the column's room, the boolean byte 7
    // as TRUE, the invalid text's bytes, the date that has no literal NULL.
    const std::string script = ReadWhole(recovery.folder / "SV_NULL.sql");
    EXPECT_NE(script.find("VALUES (1, NULL, 'Qw3rTy7X', TRUE, 'Z\xff" "9', 1.50)"), std::string::npos) << script;
  }
}

// The rows files carry the server's own bytes: a value made NULL has its
// null marker set there, and the wizard's load takes it so.
TEST_F(SuspectValues, TheRowsFilesHoldTheNullToo) {
  const fs::path output = root_.WorkFolder() / "wizard";
  const Recovery recovery = RecoverAndRebuild(root_, damaged_, output);
  ASSERT_FALSE(recovery.folder.empty()) << recovery.run.out << recovery.run.err;
  fs::remove(recovery.rebuilt);
  ASSERT_FALSE(fs::is_empty(recovery.folder / "Rows"));
  ProcessRequest wizard;
  wizard.argv = {VORL_EXEC_PROGRAM, "--batch", recovery.folder.string() + "/"};
  wizard.timeLimit = std::chrono::minutes(2);
  const ProcessResult rebuild = RunProcess(wizard);
  // Only the NOT NULL row whose date has no literal fails, as with isql.
  EXPECT_NE(rebuild.out.find("statements failed: 1\nSV_STRICT.sql: 1 failed"), std::string::npos) << rebuild.out;
  EXPECT_NE(rebuild.out.find("Loaded 1500 rows with SV_NULL_load_0002.sql"), std::string::npos) << rebuild.out;
  EXPECT_EQ(Query(root_, recovery.rebuilt, "select count(*) n, count(u) u from sv_null;\n"),
            Query(root_, original_, "select count(*) n, count(u) - 2 u from sv_null;\n"));
  EXPECT_EQ(Query(root_, recovery.rebuilt, "select id, d, vc, b, u from sv_null where id = 2000;\n"),
            Query(root_, original_, "select id, d, vc, b, null u from sv_null where id = 2000;\n"));
}

}  // namespace
}  // namespace kestrune::test
