// The helpers other tests rebuild and compare databases with.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "child_process.h"
#include "database_compare.h"
#include "firebird_root.h"
#include "isql.h"
#include "isql_list_output.h"
#include "rebuild.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune::test;
using namespace std::chrono_literals;

TEST(RunProcess, CollectsBothStreamsTheExitCodeAndTheEnvironment) {
  TempDir folder;
  ProcessRequest request;
  request.argv = {"/usr/bin/env"};
  request.environment = {{"KESTRUNE_PROBE", "a b;$c"}};
  request.workingDirectory = folder.path();
  // The value holds a space, a semicolon and a dollar sign, which a shell would split or expand;
  // finding it whole shows that it reaches the program unchanged.
  const ProcessResult env = RunProcess(request);
  EXPECT_TRUE(env.Succeeded());
  EXPECT_NE(env.out.find("KESTRUNE_PROBE=a b;$c\n"), std::string::npos);

  request.argv = {"/bin/pwd"};
  // pwd prints the folder with links resolved, so this also needs the temporary folder's own path
  // to be free of links.
  EXPECT_EQ(RunProcess(request).out, folder.path().string() + "\n");

  // A program that runs and fails counts as started, with its own exit code and error text.
  request.argv = {"/bin/ls", "/no/such/folder"};
  const ProcessResult failed = RunProcess(request);
  EXPECT_TRUE(failed.started);
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_NE(failed.err, "");

  // A program that cannot be executed gives 127, the code shells use for a command that was not
  // found.
  request.argv = {"/no/such/program"};
  EXPECT_EQ(RunProcess(request).exitCode, 127);
}

// The limit is 300 ms and the program would sleep for 30 s. The 10 s bound leaves room for a slow
// machine, yet still fails if RunProcess waits for the sleep to end by itself.
TEST(RunProcess, KillsAProgramAtTheTimeLimit) {
  ProcessRequest request;
  request.argv = {"/bin/sleep", "30"};
  request.timeLimit = 300ms;
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult result = RunProcess(request);
  EXPECT_TRUE(result.timedOut);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST(ReadRunScript, TakesOnlyTheScriptLinesInOrder) {
  TempDir folder;
  const fs::path file = folder.path() / "runme.bat";
  // A line counts only with the %1 prefix and a script name after -i. The other lines check that a
  // carriage return is dropped, a name with a space stays whole, an empty name is skipped, and the
  // last line is read without a line end.
  std::ofstream(file, std::ios::binary)
      << "@goto exit\n:invalidparam\n@echo usage:\n"
      << "%1isql.exe -i database.sql\n"
      << "%1isql.exe -i UDFs.sql\r\n"
      << "isql.exe -i NotThis.sql\n"
      << "%1isql.exe -i \n"
      << "%1isql.exe -i My Table.sql\n"
      << ":exit\n%1isql.exe -i Triggers.sql";
  EXPECT_EQ(ReadRunScript(file),
            (std::vector<std::string>{"database.sql", "UDFs.sql", "My Table.sql", "Triggers.sql"}));
  // A missing run script gives an empty list, not an exception.
  EXPECT_TRUE(ReadRunScript(folder.path() / "missing.bat").empty());
}

TEST(ParseListOutput, SplitsRowsAndKeepsInnerSpaces) {
  // isql's list mode pads each column name to a fixed width and parts rows with a blank line. The
  // timestamp has a space of its own that must survive, and E has nothing after the padding: it
  // must come back as an empty value, not as a missing column.
  const auto records = ParseListOutput(
      "\nQ                               T0\nTS                              2003-01-28 09:05:03.1234\n"
      "E                               \n\nQ                               T1\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (ListRecord{{"Q", "T0"}, {"TS", "2003-01-28 09:05:03.1234"}, {"E", ""}}));
  EXPECT_EQ(records[1], (ListRecord{{"Q", "T1"}}));
  // The explicit length is needed because the expected bytes start with a NUL. The literal is
  // split before A, which would otherwise be read as a further hex digit of \xff.
  EXPECT_EQ(DecodeHex("00FF41"), std::string("\x00\xff" "A", 3));
  EXPECT_THROW(DecodeHex("0G"), std::invalid_argument);
}

TEST(FirebirdRoot, KeepsItsConfigurationAndLocksToItself) {
  FirebirdRoot root;
  std::ifstream config(root.Root() / "firebird.conf");
  std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("UdfAccess = Restrict " + root.UdfFolder().string() + "\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(root.Root() / "firebird.msg"));
  EXPECT_TRUE(fs::is_regular_file(root.UdfFolder() / "vorl_udf.dll"));

  // Creating a real database shows that the private root is complete enough to run the engine; the
  // context variable then tells which engine answered.
  const ProcessResult created = RunIsqlText(
      root, "CREATE DATABASE '" + (root.WorkFolder() / "probe.fdb").string() + "';\n"
            "SET LIST ON;\nSELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') AS V FROM RDB$DATABASE;\n");
  EXPECT_TRUE(created.Succeeded()) << created.err;
  EXPECT_EQ(created.err, "");
  EXPECT_NE(created.out.find("V                               3."), std::string::npos) << created.out;
  // Checked after the isql run, since it is the engine that fills the lock folder; files here show
  // that it did not use a system-wide one.
  EXPECT_FALSE(fs::is_empty(root.Root() / "lock"));
}

TEST(RebuildFromFolder, ReportsAFolderWithoutRunScript) {
  FirebirdRoot root;
  // The work folder of a new root holds no run script, so nothing can be run and the error text
  // has to name the file that is absent.
  const RebuildResult rebuild = RebuildFromFolder(root.WorkFolder(), root);
  EXPECT_FALSE(rebuild.Completed());
  EXPECT_NE(rebuild.ErrorOutput().find("runme.bat"), std::string::npos);
}

TEST(RebuildFromFolder, RunsScriptsInOrderAndKeepsGoingAfterAFailure) {
  FirebirdRoot root;
  const fs::path folder = root.WorkFolder() / "recovered";
  fs::create_directories(folder);
  const std::string connect = "CONNECT 'Recovered_R.FDB';\n";
  std::ofstream(folder / "database.sql") << "CREATE DATABASE 'Recovered_R.FDB';\nCOMMIT;\n";
  // Table A is committed before the insert into the unknown table NOPE fails, so B.sql can still
  // fill it. The row with 7 read back below therefore proves that B.sql ran after the failure.
  std::ofstream(folder / "A.sql") << connect << "CREATE TABLE A (X INTEGER);\nCOMMIT;\nINSERT INTO NOPE VALUES (1);\n";
  std::ofstream(folder / "B.sql") << connect << "INSERT INTO A VALUES (7);\nCOMMIT;\n";
  std::ofstream(folder / "runme.bat")
      << "@goto exit\n:exit\n%1isql.exe -i database.sql\n%1isql.exe -i A.sql\n%1isql.exe -i B.sql\n";

  const RebuildResult rebuild = RebuildFromFolder(folder, root);
  // Completed tells that the scripts were run, not that they were free of errors: it holds here
  // although A.sql reports one.
  ASSERT_TRUE(rebuild.Completed());
  ASSERT_EQ(rebuild.runs.size(), 3u);
  EXPECT_EQ(rebuild.runs[0].result.err, "");
  const std::string unexpected = rebuild.ErrorOutput();
  // Scripts that wrote no errors are left out of the error output, so a heading appears for A.sql
  // but not for database.sql.
  EXPECT_EQ(unexpected.find("database.sql"), std::string::npos) << unexpected;
  EXPECT_NE(unexpected.find("== A.sql ==\n"), std::string::npos) << unexpected;
  EXPECT_NE(unexpected.find("NOPE"), std::string::npos) << unexpected;

  IsqlOptions options;
  // The scripts name the database without a folder, so finding it here also shows that they ran
  // inside the recovered folder.
  options.database = folder / "Recovered_R.FDB";
  const ProcessResult rows = RunIsqlText(root, "SET LIST ON;\nSELECT X FROM A;\n", options);
  EXPECT_EQ(ParseListOutput(rows.out), (std::vector<ListRecord>{{{"X", "7"}}}));

  // Run again over the existing database: database.sql refuses to create
  // it anew rather than drop it.
  const RebuildResult again = RebuildFromFolder(folder, root);
  EXPECT_NE(again.runs[0].result.err.find("File exists"), std::string::npos) << again.runs[0].result.err;
}

// Each test gets its own root and a new original database. Tests change copies of it through
// ChangedCopy and leave the original as it was, so every difference found comes from the one
// change made.
class CompareDatabasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = root_.WorkFolder() / "original.fdb";
    // The rows hold what a text-based comparison easily loses: a quote and a line break inside a
    // name, the smallest BIGINT, a blob with a zero byte, empty text beside NULL, and a row of
    // NULLs. The row with ID 2 is there twice so that the number of equal rows matters too.
    const ProcessResult created = RunIsqlText(root_, "CREATE DATABASE '" + original_.string() + R"(';
CREATE TABLE SAMPLE (
  ID INTEGER, NAME VARCHAR(20), CODE CHAR(4), PRICE NUMERIC(9,2), RATIO DOUBLE PRECISION,
  SMALL FLOAT, BORN DATE, SEEN TIMESTAMP, ACTIVE BOOLEAN, BIG BIGINT,
  NOTE BLOB SUB_TYPE 1, DATA BLOB SUB_TYPE 0, TWICE COMPUTED BY (ID * 2));
CREATE TABLE EMPTY_ONE (X INTEGER);
INSERT INTO SAMPLE VALUES (1, 'it''s
two lines', 'ab', 12.5, 0.3, 3.14, '1858-11-17', '2003-01-28 09:05:03.1234', TRUE, -9223372036854775808,
  'a note', x'00FF0A0D');
INSERT INTO SAMPLE VALUES (2, '', NULL, -0.05, 1e-300, NULL, NULL, NULL, FALSE, 0, '', x'');
INSERT INTO SAMPLE VALUES (2, '', NULL, -0.05, 1e-300, NULL, NULL, NULL, FALSE, 0, '', x'');
INSERT INTO SAMPLE (ID) VALUES (NULL);
COMMIT;
)");
    ASSERT_TRUE(created.Succeeded()) << created.err;
  }

  fs::path ChangedCopy(const std::string& sql) {
    // The counter gives each copy a new name, because copy_file fails when the target exists. The
    // file can be copied as it stands since the isql run that created the original has ended by
    // then.
    const fs::path copy = root_.WorkFolder() / ("copy" + std::to_string(copies_++) + ".fdb");
    fs::copy_file(original_, copy);
    if (sql.empty()) return copy;
    IsqlOptions options;
    options.database = copy;
    const ProcessResult changed = RunIsqlText(root_, sql + "\nCOMMIT;\n", options);
    EXPECT_EQ(changed.err, "") << sql;
    return copy;
  }

  FirebirdRoot root_;
  fs::path original_;
  int copies_ = 0;
};

TEST_F(CompareDatabasesTest, ADatabaseEqualsItselfAndItsCopy) {
  const CompareResult same = CompareDatabases(original_, original_, root_);
  EXPECT_TRUE(same.equal) << same.differences;
  const CompareResult copy = CompareDatabases(original_, ChangedCopy(""), root_);
  EXPECT_TRUE(copy.equal) << copy.differences;
  EXPECT_EQ(copy.tablesCompared, 2u);
  // These are the four rows of SAMPLE; EMPTY_ONE counts as a compared table but adds no rows.
  EXPECT_EQ(copy.rowsCompared, 4u);
  EXPECT_EQ(copy.differences, "");
  EXPECT_NE(copy.notes.find("SAMPLE.TWICE (computed)"), std::string::npos);
}

TEST_F(CompareDatabasesTest, ReportsEachKindOfChange) {
  struct Case {
    const char* change;
    const char* reported;
  };
  // Each change is made to a new copy, so the cases do not add up. ROWS 1 touches one of the two
  // equal rows with ID 2: after the DELETE the other is still there, and a comparison that ignored
  // how often a row occurs would see no difference.
  const Case cases[] = {
      {"UPDATE SAMPLE SET DATA = x'00FF0A0E' WHERE ID = 1;", "table SAMPLE only in rebuilt:  ID=1"},
      {"UPDATE SAMPLE SET NOTE = 'a note ' WHERE ID = 1;", "table SAMPLE only in original: ID=1"},
      {"UPDATE SAMPLE SET DATA = NULL WHERE ID = 2 ROWS 1;", "DATA=<null>"},
      // Prints like 0.3 in isql; only the last bit differs.
      {"UPDATE SAMPLE SET RATIO = 3.0000000000000004e-1 WHERE ID = 1;", "table SAMPLE only in rebuilt"},
      {"UPDATE SAMPLE SET SEEN = '2003-01-28 09:05:03.1235' WHERE ID = 1;", "09:05:03.1235"},
      {"UPDATE SAMPLE SET NAME = 'it''s two lines' WHERE ID = 1;", R"(NAME='it\'s\x0Atwo lines')"},
      {"DELETE FROM SAMPLE WHERE ID = 2 ROWS 1;", "table SAMPLE: 4 rows in original, 3 in rebuilt"},
      {"INSERT INTO EMPTY_ONE VALUES (5);", "table EMPTY_ONE only in rebuilt:  X=5"},
      {"CREATE TABLE EXTRA (Y INTEGER);", "table EXTRA only in rebuilt"},
      {"DROP TABLE EMPTY_ONE;", "table EMPTY_ONE missing in rebuilt"},
      {"ALTER TABLE EMPTY_ONE ALTER X TYPE BIGINT;", "table EMPTY_ONE column 1: original X type 8"},
  };
  for (const auto& c : cases) {
    const CompareResult result = CompareDatabases(original_, ChangedCopy(c.change), root_);
    EXPECT_FALSE(result.equal) << c.change;
    EXPECT_NE(result.differences.find(c.reported), std::string::npos)
        << c.change << "\n" << result.differences;
  }
}

TEST(CompareDatabases, ARealSampleEqualsItsCopy) {
  FirebirdRoot root;
  const fs::path sample = fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb";
  // The sample is optional, so its absence skips the test and does not fail it.
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample " << sample;
  const fs::path first = root.WorkFolder() / "first.fdb";
  const fs::path second = root.WorkFolder() / "second.fdb";
  fs::copy_file(sample, first);
  fs::copy_file(sample, second);
  // copy_file takes over the permissions, so a write-protected sample would give copies that their
  // owner cannot write to.
  fs::permissions(first, fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(second, fs::perms::owner_write, fs::perm_options::add);
  const CompareResult result = CompareDatabases(first, second, root);
  EXPECT_TRUE(result.equal) << result.differences;
  // Two databases from which nothing was read would also count as equal; these checks rule that
  // out.
  EXPECT_GT(result.tablesCompared, 0u);
  EXPECT_GT(result.rowsCompared, 0u);
  std::cout << result.notes;
}

TEST_F(CompareDatabasesTest, ReportsADatabaseThatCannotBeOpened) {
  // The second file is never created. The failure to open it must come back as a difference that
  // names it, not as an empty database.
  const CompareResult result = CompareDatabases(original_, root_.WorkFolder() / "none.fdb", root_);
  EXPECT_FALSE(result.equal);
  EXPECT_NE(result.differences.find("none.fdb"), std::string::npos) << result.differences;
}

}  // namespace
