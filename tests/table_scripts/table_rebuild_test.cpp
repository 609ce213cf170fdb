// Whole runs: a database is recovered into scripts, the scripts rebuild it
// with the real server, and the rebuilt rows must equal the original rows,
// value for value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "database_compare.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "engine_environment.h"
#include "run/file_recover.h"
#include "run/result_lists.h"
#include "run/run_state.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

// In dialect 3, which reads the quoted names, whatever the database's.
IsqlOptions Connected(const fs::path& database) {
  IsqlOptions options;
  options.database = database;
  // Double quotes delimit a name only in dialect 3; dialect 1 reads them as a text, and the
  // counting query in RowCounts would then fail on its quoted table names.
  options.extraArguments = {"-sql_dialect", "3"};
  return options;
}

// Options for the scripts that build whole databases, which get a limit of five minutes. No
// database is set because those scripts begin with their own CREATE DATABASE.
IsqlOptions Unhurried() {
  IsqlOptions options;
  options.timeLimit = std::chrono::minutes(5);
  return options;
}

// Callbacks that RunFileRecover is given in these tests. They drop what they are told, since the
// tests judge a run by its result, its folder and the lists it leaves.
void IgnoreStatus(const char*, void*) {}
void IgnoreProgress(const char*, int32_t, void*) {}

// What one run leaves for the checks: the result of the recovery (the tests expect 0), the folder
// of scripts, the path where the rebuilt database should be, and the outcome of running the
// scripts. The path is worked out from the name and not checked, so look at rebuild.Completed()
// before using it.
struct Recovery {
  int32_t result = 0;
  fs::path folder;
  fs::path rebuilt;
  RebuildResult rebuild;
};

// Recovers database into a folder under work; before is called with the
// recovered folder before the rebuild from there.
Recovery RecoverAndRebuild(const FirebirdRoot& root, const fs::path& database, const fs::path& work,
                           const std::function<void(const fs::path&)>& before = {}) {
  Recovery recovery;
  // Callers pass a folder such as work/out that does not exist yet, and the log path below lies in
  // it.
  fs::create_directories(work);
  const fs::path log = work / "run.log";
  recovery.result = RunFileRecover(database.c_str(), work.c_str(), IgnoreStatus, IgnoreProgress,
                                   nullptr, log.c_str());
  // The run reports its output folder through the process-wide run state, so it is copied here,
  // straight after the run it belongs to.
  recovery.folder = TheRunState().RecoveredFolder;
  // The rebuilt file is named after the original with both kinds of quote replaced, so o'names.fdb
  // is looked for as Recovered_o_names.fdb. This must agree with the name the scripts connect to,
  // or the comparisons would open a file that is not there.
  recovery.rebuilt = recovery.folder / std::regex_replace("Recovered_" + database.filename().string(),
                                                           std::regex("['\"]"), "_");
  // An empty std::function throws when called, hence the test. This is the one moment when the
  // scripts and blob files are written but not yet loaded, which is what the damaged array test
  // needs.
  if (before) before(recovery.folder);
  recovery.rebuild = RebuildFromFolder(recovery.folder, root);
  return recovery;
}

// The user tables' row counts as the server sees them: "NAME count" lines.
std::map<std::string, long> RowCounts(const FirebirdRoot& root, const fs::path& database) {
  // First lists the tables, then counts each one in an isql run of its own. The system flag may be
  // NULL, which coalesce treats as a user table, and a relation with view BLR is a view and is
  // left out.
  const std::string listing =
      "set list on;\n"
      "select trim(rdb$relation_name) as t from rdb$relations "
      "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null;\n";
  ProcessResult names = RunIsqlText(root, listing, Connected(database));
  std::map<std::string, long> counts;
  std::istringstream lines(names.out);
  std::string line;
  std::vector<std::string> tables;
  while (std::getline(lines, line)) {
    // SET LIST prints a column as its name, padding and value. Asking rfind for position 0 makes
    // it a prefix test, and the search from index 1 skips the padding, so "T      EMPLOYEE" yields
    // EMPLOYEE.
    if (line.rfind("T ", 0) == 0) tables.push_back(line.substr(line.find_first_not_of(' ', 1)));
  }
  for (const std::string& table : tables) {
    std::string quoted = "\"";
    // A quote within a name is doubled, so a"b is asked for as "a""b".
    for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    ProcessResult count = RunIsqlText(root, "set list on;\nselect count(*) as n from " + quoted + ";\n", Connected(database));
    std::smatch match;
    // A table whose count cannot be read gets no entry instead of a zero, so a comparison of two
    // count maps shows it as missing and not as empty.
    if (std::regex_search(count.out, match, std::regex("N\\s+(\\d+)"))) counts[table] = std::stol(match[1]);
  }
  return counts;
}

// Tells the scripts for the schema from those for tables by exact, case-sensitive file name. A
// table called Indices is not mistaken for Indices.sql, because its own script carries its
// relation id, as in Indices-133.sql. A new schema script has to be added here, or its messages
// count as table errors.
bool IsSchemaScript(const std::string& script) {
  static const std::vector<std::string> kSchemaScripts = {
      "database.sql",   "UDFs.sql",  "Exceptions.sql", "Generators.sql",  "Domains.sql", "Indices.sql",
      "Views.sql",      "Procedures.sql", "Constraints.sql", "Roles.sql", "Grants.sql",  "Triggers.sql"};
  return std::find(kSchemaScripts.begin(), kSchemaScripts.end(), script) != kSchemaScripts.end();
}

// What the table scripts printed on standard error. The private root's
// server has only the built-in character sets, so a table declared in
// another one cannot be made there: those tables go to missingCharacterSet.
std::string TableScriptErrors(const RebuildResult& rebuild, std::vector<std::string>* missingCharacterSet) {
  // The pattern describes the complete error output and is used with regex_match, so a script that
  // printed anything besides this one failure still counts as an error. The first group is the
  // table's name; as \w+ it takes letters, digits and underscores.
  static const std::regex kNotInstalled(
      "Statement failed, SQLSTATE = 2C000\\nunsuccessful metadata update\\n-(\\w+)\\n"
      "-CHARACTER SET \\w+ is not installed\\nAfter line 1 in file [^\\n]*\\n");
  std::string errors;
  for (const ScriptRun& run : rebuild.runs) {
    if (IsSchemaScript(run.script) || run.result.err.empty()) continue;
    std::smatch match;
    // Passing nullptr makes a missing character set an ordinary error, which suits tests whose
    // tables use built-in sets.
    if (missingCharacterSet != nullptr && std::regex_match(run.result.err, match, kNotInstalled)) {
      missingCharacterSet->push_back(match[1]);
      continue;
    }
    errors += "== " + run.script + " ==\n" + run.result.err;
  }
  return errors;
}

// Shares one private Firebird root among the tests of a suite, since it is made before the first
// test and deleted after the last. OlderSampleRebuild inherits the same static pointer; its suite
// runs at another time and makes a fresh root, which is why the pointer is reset after the delete.
class TableRebuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { root_ = new FirebirdRoot(); }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }
  // Creates a database under the root's work folder from a script that
  // begins with no CREATE DATABASE of its own.
  static fs::path MakeDatabase(const std::string& name, const std::string& sql, int pageSize = 8192) {
    // CREATE DATABASE refuses a file that already exists, so one of the same name is removed
    // first.
    const fs::path database = root_->WorkFolder() / name;
    fs::remove(database);
    ProcessResult made =
        RunIsqlText(*root_, "create database '" + std::regex_replace(database.string(), std::regex("'"), "''") +
                                "' page_size " + std::to_string(pageSize) + ";\n" + sql,
                    Unhurried());
    // The ASSERT macros need a function returning void, so a failure is recorded here and the path
    // is returned all the same. Error output is checked as well as the exit, so that a message
    // from a single statement also fails the test.
    EXPECT_TRUE(made.Succeeded()) << made.err;
    EXPECT_EQ(made.err, "");
    return database;
  }
  static void ExpectSameRows(const fs::path& original, const Recovery& recovery) {
    // The order matters: the rebuilt file is compared only after the rebuild has completed. The
    // ASSERT leaves this helper alone, and the calling test goes on with its next line.
    EXPECT_EQ(recovery.result, 0);
    ASSERT_TRUE(recovery.rebuild.Completed()) << recovery.rebuild.setupError;
    EXPECT_EQ(TableScriptErrors(recovery.rebuild, nullptr), "");
    const CompareResult compared = CompareDatabases(original, recovery.rebuilt, *root_);
    EXPECT_TRUE(compared.equal) << compared.differences;
    // Two databases without any compared table would also count as equal, so at least one must
    // have been compared.
    EXPECT_GT(compared.tablesCompared, 0u);
  }

  static FirebirdRoot* root_;
};

FirebirdRoot* TableRebuild::root_ = nullptr;

// Every column type, NULLs in each, 40 columns, texts with trailing spaces,
// apostrophes and bytes of every value, dates far back, times with
// fractions, and more than two scripts' worth of rows.
std::string EveryTypeTable() {
  std::ostringstream sql;
  sql << "create table every_type (id integer not null,\n"
         " si smallint, i integer, bi bigint, f float, d double precision,\n"
         " n4 numeric(4,2), n9 numeric(9,3), n18 numeric(18,4), dc9 decimal(9,2), dc18 decimal(18,0),\n"
         " dt date, tm time, ts timestamp, ch char(10), vc varchar(100),\n"
         " chu char(6) character set utf8, vcu varchar(20) character set utf8,\n"
         " vcl varchar(30) character set none, cho char(5) character set octets,\n"
         " vco varchar(12) character set octets, bb blob sub_type 0, bt blob sub_type 1, bo boolean,\n"
         " ia integer[1:3], va varchar(10)[0:1],\n";
  // The 26 columns above and x27 to x40 make 40, odd numbers being integers and even ones
  // varchar(8). The last one closes the statement. The inserts leave x29 to x38 and both array
  // columns NULL.
  for (int c = 27; c <= 40; ++c) sql << " x" << c << (c % 2 ? " integer" : " varchar(8)") << (c < 40 ? ",\n" : ");\n");
  // NULLs follow the remainders of k by 7, 11 and 13, so they fall in ever different combinations;
  // k = 8 leaves si NULL and k = 9 leaves i NULL. Where large factors are used, k is first reduced
  // by mod 2300: 2299 * 3935559000370003 is about 9.05e18 and fits a bigint, while 2344 times it
  // would overflow. The loop gives ids 0 to 2344, and the row with id -1 has NULL in all other
  // columns.
  sql << "set term ^;\n"
         "execute block as\n"
         " declare k integer = 0;\n"
         "begin\n"
         " while (k < 2345) do begin\n"
         "  insert into every_type (id, si, i, bi, f, d, n4, n9, n18, dc9, dc18, dt, tm, ts, ch, vc, chu, vcu, vcl,"
         " cho, vco, bb, bt, bo, x27, x28, x39, x40) values (:k,\n"
         "   iif(mod(:k, 7) = 1, null, mod(:k * 37, 65535) - 32767),\n"
         "   iif(mod(:k, 7) = 2, null, :k * 9173 - 2147483),\n"
         "   iif(mod(:k, 7) = 3, null, cast(mod(:k, 2300) as bigint) * 3935559000370003 - 4600000000000000000),\n"
         "   iif(mod(:k, 7) = 4, null, (:k - 1000) / 7.0e0 * power(10e0, mod(:k, 60) - 30)),\n"
         "   iif(mod(:k, 7) = 5, null, (:k - 1200) / 3.0e0 * power(10e0, mod(:k, 600) - 300)),\n"
         "   iif(mod(:k, 7) = 6, null, mod(:k, 19999) / 100.0 - 99),\n"
         "   iif(mod(:k, 7) = 0, null, :k * 12.345 - 10000),\n"
         "   iif(mod(:k, 11) = 1, null, cast(:k as bigint) * 12345678901234 / 10000.0 - 900000000),\n"
         "   iif(mod(:k, 11) = 2, null, -:k * 3.21),\n"
         "   iif(mod(:k, 11) = 3, null, cast(mod(:k, 2300) as bigint) * 3935559000370003),\n"
         "   iif(mod(:k, 11) = 4, null, dateadd(:k * 1237 day to date '0001-01-01')),\n"
         "   iif(mod(:k, 11) = 5, null, dateadd(:k * 3671 millisecond to time '00:00:00.0000')),\n"
         "   iif(mod(:k, 11) = 6, null, dateadd(:k * 54321987 millisecond to timestamp '0500-02-28 23:59:59.9999')),\n"
         "   iif(mod(:k, 11) = 7, null, iif(mod(:k, 5) = 0, '', 'c''' || :k)),\n"
         "   iif(mod(:k, 11) = 8, null, iif(mod(:k, 3) = 0, '  ', 'v '' ;' || :k || lpad('', mod(:k, 9), ' '))),\n"
         "   iif(mod(:k, 11) = 9, null, 'äö' || mod(:k, 100)),\n"
         "   iif(mod(:k, 11) = 10, null, 'Grüße ' || :k || ' '),\n"
         "   iif(mod(:k, 13) = 1, null, 'caf' || ascii_char(233) || :k),\n"
         "   iif(mod(:k, 13) = 2, null, iif(mod(:k, 2) = 0, x'0020000A27', x'FF00')),\n"
         "   iif(mod(:k, 13) = 3, null, x'00' || ascii_char(mod(:k, 256)) || x'27200D0A00'),\n"
         "   iif(mod(:k, 13) = 4, null, iif(mod(:k, 50) = 0, '', x'000102' || :k)),\n"
         "   iif(mod(:k, 13) = 5, null, 'text blob ' || :k || ' with '' apostrophe'),\n"
         "   iif(mod(:k, 13) = 6, null, mod(:k, 2) = 0),\n"
         "   iif(mod(:k, 13) = 7, null, :k), iif(mod(:k, 13) = 8, null, 'x' || :k),\n"
         "   iif(mod(:k, 13) = 9, null, -:k), iif(mod(:k, 13) = 10, null, '' || :k));\n"
         "  k = k + 1;\n"
         " end\n"
         "end^\n"
         "set term ;^\n"
         "insert into every_type (id) values (-1);\n"
         "commit;\n";
  return sql.str();
}

TEST_F(TableRebuild, EveryColumnTypeWithNullsComesBackValueForValue) {
  const fs::path original = MakeDatabase("every_type.fdb", EveryTypeTable());
  TempDir work("kestrune-tables");
  const Recovery recovery = RecoverAndRebuild(*root_, original, work.path() / "out");
  ExpectSameRows(original, recovery);

  // 2346 rows: the definition script and rows 1..1000, then _0002 and _0003.
  const std::vector<std::string> scripts = ReadRunScript(recovery.folder / "runme.bat");
  const auto first = std::find(scripts.begin(), scripts.end(), "EVERY_TYPE.sql");
  // If the script is not listed, first is the end and the distance 0. Stopping here keeps first +
  // 3 inside the vector.
  ASSERT_GE(std::distance(first, scripts.end()), 3);
  const std::vector<std::string> tableScripts(first, first + 3);
  EXPECT_EQ(tableScripts, (std::vector<std::string>{"EVERY_TYPE.sql", "EVERY_TYPE_0002.sql", "EVERY_TYPE_0003.sql"}));
  const std::string third = ReadWhole(recovery.folder / "EVERY_TYPE_0003.sql");
  EXPECT_EQ(third.rfind("CONNECT 'Recovered_every_type.fdb';\n", 0), 0u);
  size_t inserts = 0;
  for (size_t at = third.find("INSERT INTO"); at != std::string::npos; at = third.find("INSERT INTO", at + 1)) ++inserts;
  // Two full scripts of 1000 rows leave 2346 - 2000 = 346 for the third.
  EXPECT_EQ(inserts, 346u);
  EXPECT_EQ(third.substr(third.size() - 8), "COMMIT;\n");
}

TEST_F(TableRebuild, RecordFormatsLongRowsAndBlobsOfEverySize) {
  // Firebird does not rewrite stored rows when a table is altered, so reshaped holds rows in
  // several formats: rows 1 and 2 lack c and still carry gone, and row 4 has b as a bigint. Row 1
  // of wide takes about 24000 bytes and cannot fit one 8192-byte page. The large blob is 110 *
  // 32000 = 3520000 bytes, and the last loop tries 100 lengths from 8100 to 8199, using each
  // length as the id.
  const fs::path original = MakeDatabase("formats.fdb",
      "create table reshaped (id integer, a varchar(10), gone integer, b integer);\n"
      "insert into reshaped values (1, 'first', 10, 100);\n"
      "insert into reshaped values (2, null, 20, null);\n"
      "commit;\n"
      "alter table reshaped add c varchar(20);\n"
      "insert into reshaped values (3, 'second', 30, 300, 'added');\n"
      "commit;\n"
      "alter table reshaped drop gone;\n"
      "alter table reshaped alter a type varchar(40);\n"
      "alter table reshaped alter b type bigint;\n"
      "commit;\n"
      "insert into reshaped values (4, 'third format, longer text', 4000000000000, 'x');\n"
      "commit;\n"
      "create table wide (id integer, p varchar(8000), q varchar(8000), r varchar(8000));\n"
      "insert into wide values (1, lpad('', 8000, 'abc'), lpad('', 8000, 'def'), lpad('', 7999, 'g'));\n"
      "insert into wide values (2, lpad('', 7000, 'x1y2z3'), null, rpad('tail', 8000, ' '));\n"
      "commit;\n"
      "create table blobs (id integer, b blob sub_type 0, t blob sub_type 1 character set utf8);\n"
      "set term ^;\n"
      "execute block as\n"
      " declare k integer = 0; declare n integer; declare big blob sub_type 0;\n"
      "begin\n"
      " insert into blobs values (0, x'00', 'ä');\n"
      " insert into blobs values (1, 'few', '');\n"
      " insert into blobs values (2, lpad('', 32000, 'medium blob '), lpad('', 9000, 'täxt '));\n"
      " big = '';\n"
      " while (k < 110) do begin\n"
      "  big = big || lpad('', 32000, 'chunk ' || k || ' ');\n"
      "  k = k + 1;\n"
      " end\n"
      " insert into blobs values (3, :big, null);\n"
      " insert into blobs values (4, null, :big);\n"
      // One segment just too long for a data page, on one blob page with
      // its length word.
      " n = 8100;\n"
      " while (n < 8200) do begin\n"
      "  insert into blobs values (:n, cast(lpad('', :n, 'edge ') as blob sub_type 0), null);\n"
      "  n = n + 1;\n"
      " end\n"
      "end^\n"
      "set term ;^\n"
      "commit;\n");
  TempDir work("kestrune-tables");
  const Recovery recovery = RecoverAndRebuild(*root_, original, work.path() / "out");
  ExpectSameRows(original, recovery);
}

// Client programs may write stream blobs, which keep no segment lengths; on
// 4 KB pages 5 MB needs blob pointer pages (level 2), 20 KB a page list.
TEST_F(TableRebuild, StreamBlobsOfEverySizeComeBackByteForByte) {
  const fs::path original = MakeDatabase("stream.fdb", "create table streamed (id integer, b blob sub_type 0);\n", 4096);
  ProcessRequest writer;
  // The database and the table come first, then the blob sizes in bytes, from an empty blob up to
  // 5000000.
  writer.argv = {KESTRUNE_STREAM_BLOB_WRITER, original.string(), "streamed", "0", "1", "300", "20000", "5000000"};
  writer.environment = root_->Environment();
  const ProcessResult written = RunProcess(writer);
  // The table was created empty, and an empty table could compare equal after a failed write, so
  // the test must stop here.
  ASSERT_TRUE(written.Succeeded()) << written.err;

  TempDir work("kestrune-tables");
  const Recovery recovery = RecoverAndRebuild(*root_, original, work.path() / "out");
  ExpectSameRows(original, recovery);
}

TEST_F(TableRebuild, TableNamesStayInsideTheFolderAndCannotBreakAScript) {
  // The file name goes into the scripts' connect lines too.
  const fs::path original = MakeDatabase("o'names.fdb",
      "create table \"it's/a..name\" (\"col\"\"q\" integer, \"v'\" varchar(10), b blob);\n"
      "insert into \"it's/a..name\" values (1, 'one''s', 'blob of a table with an odd name');\n"
      "create table \"..\" (id integer);\n"
      "insert into \"..\" values (2);\n"
      "create table t (id integer);\n"
      "insert into t values (3);\n"
      "create table t_0002 (id integer);\n"
      "insert into t_0002 values (4);\n"
      "create table \"t\" (id integer);\n"
      "insert into \"t\" values (5);\n"
      "create table \"Indices\" (id integer);\n"
      "insert into \"Indices\" values (6);\n"
      "create table \"a\\b'); drop table t; --\" (id integer);\n"
      "insert into \"a\\b'); drop table t; --\" values (7);\n"
      "commit;\n");
  TempDir work("kestrune-tables");
  const Recovery recovery = RecoverAndRebuild(*root_, original, work.path() / "out");
  ExpectSameRows(original, recovery);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(recovery.folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // User relations are numbered from 128 in order of creation: "it's/a..name" is 128, ".." 129 and
  // t, stored as T, 130. T is a plain name and keeps its file name without a number. Hyphens
  // within a name become underscores too, which leaves the hyphen to mark the relation id, as the
  // two at the end of the seventh name show.
  for (const char* expected : {"T.sql", "T_0002-131.sql", "t-132.sql", "Indices-133.sql", "__-129.sql",
                               "it_s_a__name-128.sql", "a_b____drop_table_t____-134.sql"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  }
  // The blob folder carries the same stem as the table's script.
  EXPECT_TRUE(fs::exists(recovery.folder / "Blob" / "it_s_a__name-128" / "blob_data0.dat"));
}

TEST_F(TableRebuild, EmployeeSample) {
  std::string script = ReadWhole(KESTRUNE_EMPLOYEE_SCRIPT);
  const fs::path database = root_->WorkFolder() / "employee.fdb";
  fs::remove(database);
  // The script names a bare employee.fdb, which would land in the current folder, so the statement
  // is pointed at the work folder, whatever its letter case.
  script = std::regex_replace(script, std::regex("create database 'employee.fdb'", std::regex::icase),
                              "create database '" + database.string() + "'");
  ProcessResult made = RunIsqlText(*root_, script, Unhurried());
  // Only the existence of the file is required here, so messages isql prints while filling the
  // sample do not end the test.
  ASSERT_TRUE(fs::exists(database)) << made.err;
  TempDir work("kestrune-tables");
  const Recovery recovery = RecoverAndRebuild(*root_, database, work.path() / "out");
  ExpectSameRows(database, recovery);
  // The result lists belong to the last run and are therefore read after it. They run in parallel:
  // the position of "Tables" in names also finds its value and its rating.
  const auto& names = TheResultLists().names.Texts();
  const auto& ratings = TheResultLists().ratings.Texts();
  const auto& values = TheResultLists().values.Texts();
  const auto tables = std::find(names.begin(), names.end(), "Tables");
  ASSERT_NE(tables, names.end());
  EXPECT_EQ(values[tables - names.begin()], "10");
  EXPECT_EQ(ratings[tables - names.begin()], "Good");
  EXPECT_EQ(ratings[0], "3");
}

TEST_F(TableRebuild, Firebird3SampleFile) {
  TempDir work("kestrune-tables");
  const fs::path copy = work.path() / "fb30_test_ods12_1.fdb";
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", copy);
  // The copy can inherit a read-only mode from the corpus file, and the server must be able to
  // write to a database it opens for the comparison.
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  const Recovery recovery = RecoverAndRebuild(*root_, copy, work.path() / "out");
  EXPECT_EQ(recovery.result, 0);
  ASSERT_TRUE(recovery.rebuild.Completed());
  // T4's WIN1250 column needs the character set module, which the private
  // root carries; AR, JOB and PROJ_DEPT_BUDGET have arrays of every element
  // type, loaded through the function library's procedure.
  std::vector<std::string> missingCharacterSet;
  // With a vector passed, a missing character set would be taken out of the errors, so the vector
  // has to be checked for being empty as well.
  EXPECT_EQ(TableScriptErrors(recovery.rebuild, &missingCharacterSet), "");
  EXPECT_EQ(missingCharacterSet, std::vector<std::string>{});
  CompareOptions options;
  options.maxReportedRows = 10000;
  const CompareResult compared = CompareDatabases(copy, recovery.rebuilt, *root_, options);
  EXPECT_TRUE(compared.equal) << compared.differences << compared.notes;
  EXPECT_EQ(RowCounts(*root_, recovery.rebuilt), RowCounts(*root_, copy));
  // The loader leaves nothing behind in the rebuilt database.
  const ProcessResult procedures =
      RunIsqlText(*root_,
                  "SET LIST ON;\n"
                  "SELECT COUNT(*) AS N FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'VORL_PUT_ARRAY';\n",
                  Connected(recovery.rebuilt));
  EXPECT_TRUE(std::regex_search(procedures.out, std::regex("N\\s+0\\b"))) << procedures.out << procedures.err;
}

// The blob data file and offset that a table script loads a column's
// array of its first array row from.
std::pair<fs::path, std::streamoff> ArrayLoadOf(const fs::path& script, const std::string& column) {
  // One load stands on one line of the script, and [^\n]* keeps the match from running into the
  // next. The groups are the data file and the decimal offset in it.
  const std::regex load("VORL_PUT_ARRAY\\('AR', '" + column + "', [^\\n]*DATAFILE2BLOB\\('([^']*)', '(\\d+)'\\)");
  std::smatch match;
  const std::string text = ReadWhole(script);
  // No match gives an empty path and offset 0, which callers must test before they write anywhere.
  if (!std::regex_search(text, match, load)) return {};
  // Blob data files of the recovered folder are named relative to it.
  return {script.parent_path() / fs::path(match[1].str()), std::stoll(match[2])};
}

void Overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
  // Opening for input and output keeps the existing contents; output alone would truncate the
  // file. The bytes replace those at the offset, so nothing after them moves.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << file;
}

TEST_F(TableRebuild, DamagedArrayDataFailsItsLoadButKeepsTheRow) {
  TempDir work("kestrune-tables");
  const fs::path copy = work.path() / "fb30_test_ods12_1.fdb";
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", copy);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  const Recovery recovery = RecoverAndRebuild(*root_, copy, work.path() / "out", [](const fs::path& folder) {
    // Row 1 of AR: C2's saved array cut to 10 bytes, and the first element
    // of C3 (VARCHAR(15)) claiming 65535 characters.
    const auto [c2File, c2] = ArrayLoadOf(folder / "AR.sql", "C2");
    const auto [c3File, c3] = ArrayLoadOf(folder / "AR.sql", "C3");
    // This ASSERT leaves the lambda alone: the rebuild still runs, on files that were not changed.
    ASSERT_FALSE(c2File.empty());
    ASSERT_FALSE(c3File.empty());
    // The saved array starts with its length as four bytes, lowest first, so 0a 00 00 00 says 10.
    // The count is passed because a plain literal would end at its first zero byte.
    Overwrite(c2File, c2, std::string("\x0a\x00\x00\x00", 4));
    std::ifstream in(c3File, std::ios::binary);
    // Past the four length bytes comes the array's descriptor, whose own length is read from two
    // bytes at offset 6 within it.
    in.seekg(c3 + 4 + 6);
    unsigned char descriptorLength[2] = {};
    in.read(reinterpret_cast<char*>(descriptorLength), 2);
    // The first element follows the descriptor. Length bytes 40 01 would mean 0x40 + 0x100 = 320,
    // and the write would go to c3 + 324. There a VARCHAR element keeps its two-byte length, which
    // becomes 65535.
    Overwrite(c3File, c3 + 4 + (descriptorLength[0] | descriptorLength[1] << 8), "\xff\xff");
  });
  EXPECT_EQ(recovery.result, 0);
  ASSERT_TRUE(recovery.rebuild.Completed());
  const std::string errors = TableScriptErrors(recovery.rebuild, nullptr);
  EXPECT_NE(errors.find("VORL_PUT_ARRAY: the saved array for AR.C2 is 10 bytes long"), std::string::npos) << errors;
  EXPECT_NE(errors.find("VORL_PUT_ARRAY: element 0 of the saved array for AR.C3 claims 65535 bytes"),
            std::string::npos)
      << errors;
  EXPECT_EQ(RowCounts(*root_, recovery.rebuilt), RowCounts(*root_, copy));
  // The row is there with the two arrays NULL and its other array loaded.
  const ProcessResult row = RunIsqlText(
      *root_, "SET LIST ON;\nSELECT C2[1, 0, 1] AS C2, C3[0, 1] AS C3, C4[2] AS C4 FROM AR WHERE C1 = 1;\n",
      Connected(recovery.rebuilt));
  EXPECT_TRUE(std::regex_search(row.out, std::regex("C2\\s+<null>\\s+C3\\s+<null>\\s+C4\\s+bb"))) << row.out << row.err;
  const CompareResult compared = CompareDatabases(copy, recovery.rebuilt, *root_);
  std::istringstream lines(compared.differences);
  std::string line;
  while (std::getline(lines, line)) {
    // The two damaged arrays must differ, so the comparison is not expected to be equal; a
    // difference in any table but AR is reported as a failure.
    if (!line.empty() && !std::regex_search(line, std::regex("^table AR "))) ADD_FAILURE() << line;
  }
}

// Files Firebird 3 cannot open: their rebuilt tables hold the row counts the
// reading tests state for them.
class OlderSampleRebuild : public TableRebuild, public ::testing::WithParamInterface<const char*> {};

// Reads the lines after "rows:" as a name and a count and skips what stands before it. The split
// is at the last space, so a name may contain spaces: "MY TABLE 12" gives MY TABLE and 12. A file
// that cannot be opened gives an empty map, which the test rejects.
std::map<std::string, long> StatedRowCounts(const std::string& file) {
  std::ifstream in(fs::path(KESTRUNE_READING_EXPECTED_DIR) / (file + ".txt"));
  std::map<std::string, long> counts;
  std::string line;
  bool rows = false;
  while (std::getline(in, line)) {
    if (line == "rows:") {
      rows = true;
      continue;
    }
    if (!rows || line.empty()) continue;
    const size_t space = line.rfind(' ');
    counts[line.substr(0, space)] = std::stol(line.substr(space + 1));
  }
  return counts;
}

TEST_P(OlderSampleRebuild, RowsOfEveryTableComeBack) {
  const std::string file = GetParam();
  TempDir work("kestrune-tables");
  const fs::path copy = work.path() / file;
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / file, copy);
  const Recovery recovery = RecoverAndRebuild(*root_, copy, work.path() / "out");
  EXPECT_EQ(recovery.result, 0);
  ASSERT_TRUE(recovery.rebuild.Completed());
  std::vector<std::string> missingCharacterSet;
  EXPECT_EQ(TableScriptErrors(recovery.rebuild, &missingCharacterSet), "");
  std::map<std::string, long> stated = StatedRowCounts(file);
  ASSERT_FALSE(stated.empty());
  // Only empty tables may be lost to a character set the test server lacks.
  for (const std::string& table : missingCharacterSet) {
    EXPECT_EQ(stated[table], 0) << table;
    // Such a table was never made in the rebuilt database, so its entry must go before the two
    // maps are compared. They must then agree both ways: a table too many fails like one too few.
    stated.erase(table);
  }
  EXPECT_EQ(RowCounts(*root_, recovery.rebuilt), stated);
}

INSTANTIATE_TEST_SUITE_P(Corpus, OlderSampleRebuild,
                         ::testing::Values("activity_ods10_0.fdb", "employee_ods11_1.gdb", "fb20_test_ods11_0.fdb",
                                           "fb21_test_ods11_1.fdb", "fb25_test_ods11_2.fdb",
                                           "hospital_ods11_2.fdb"),
                         [](const auto& info) {
                           // GoogleTest accepts letters, digits and underscores in a parameter's
                           // name, so employee_ods11_1.gdb becomes employee_ods11_1_gdb. The names
                           // must also stay different from each other after the replacement.
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
