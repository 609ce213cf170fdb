// Whole journeys into Firebird 4: kestrune recovers a Firebird 3 file,
// vorl_exec rebuilds it with Firebird 4's isql, the function library loading
// blobs and arrays from the wizard's private root, and the rebuilt ODS 13
// database is read under Firebird 4 and compared with the original, read
// under Firebird 3, value for value.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "database_compare.h"
#include "firebird_root.h"
#include "isql.h"
#include "salvage_run.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

class Firebird4Rebuild : public ::testing::Test {
 protected:
  // Recovers the database with kestrune and rebuilds the folder with
  // vorl_exec in batch mode, Firebird 4 named on its command line; returns the
  // rebuilt database.
  fs::path RecoverAndRebuild(const fs::path& database) {
    const fs::path folder = Recover(database);
    const ProcessResult rebuild = Rebuild(folder, KESTRUNE_FIREBIRD4_ROOT);
    rebuildOutput = rebuild.out + rebuild.err;
    return folder / ("Recovered_" + database.filename().string());
  }

  fs::path Recover(const fs::path& database) { return RecoverWithKestrune(database, original.WorkFolder()); }

  // vorl_exec in batch mode with the Firebird named on its command line.
  static ProcessResult Rebuild(const fs::path& folder, const fs::path& firebird) {
    const ProcessResult rebuild = RebuildWithWizard(folder, firebird);
    ExpectOnlyProceduresFirebird4Refuses(rebuild);
    return rebuild;
  }

  // Firebird 4 no longer compiles a SUSPEND in a procedure without outputs,
  // which the sample databases of older versions have in some procedures: a
  // rebuild into Firebird 4 may fail for those statements and no others, and
  // says so.
  static void ExpectOnlyProceduresFirebird4Refuses(const ProcessResult& rebuild) {
    const std::string output = rebuild.out + rebuild.err;
    // Counted in isql's messages; the summary repeats each as its reason.
    const std::string messages = output.substr(0, output.find("Scripts run: "));
    size_t refused = 0;
    for (size_t at = messages.find(kRefusedSuspend); at != std::string::npos;
         at = messages.find(kRefusedSuspend, at + 1))
      ++refused;
    if (refused == 0) {
      EXPECT_TRUE(rebuild.Succeeded()) << output;
      return;
    }
    EXPECT_NE(output.find("statements failed: " + std::to_string(refused) + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Procedures.sql: " + std::to_string(refused) + " failed"), std::string::npos) << output;
  }

  static constexpr const char* kRefusedSuspend = "SUSPEND could not be used without RETURNS clause";

  void ExpectSameValues(const fs::path& database, const fs::path& rebuilt) {
    ExpectSameValues(database, original, rebuilt);
  }

  void ExpectSameValues(const fs::path& database, const FirebirdRoot& originalRoot, const fs::path& rebuilt) {
    ASSERT_TRUE(fs::exists(rebuilt)) << rebuildOutput;
    EXPECT_NE(rebuildOutput.find("Server version: Firebird 4.0."), std::string::npos) << rebuildOutput;
    IsqlOptions options;
    options.database = rebuilt;
    const ProcessResult ods = RunIsqlText(rebuilt4, "SELECT 'ods=' || MON$ODS_MAJOR FROM MON$DATABASE;", options);
    EXPECT_NE(ods.out.find("ods=13"), std::string::npos) << ods.out << ods.err;

    const CompareResult compared = CompareDatabases(database, originalRoot, rebuilt, rebuilt4);
    EXPECT_TRUE(compared.equal) << compared.differences << "\n" << rebuildOutput;
    EXPECT_GT(compared.rowsCompared, 0u);
    EXPECT_EQ(rebuildOutput.find("Error loading plugin"), std::string::npos) << rebuildOutput;
    EXPECT_EQ(rebuildOutput.find("module name or entrypoint could not be found"), std::string::npos)
        << rebuildOutput;
  }

  FirebirdRoot original;
  FirebirdRoot rebuilt4{FirebirdRoot::Firebird4Options()};
  std::string rebuildOutput;
};

// Blobs of both kinds up to several pages, loaded by the external functions
// that Firebird 4 allows only from the private root's function folder.
TEST_F(Firebird4Rebuild, BlobsOfAFirebird3DatabaseComeBackByteForByte) {
  const fs::path database = original.WorkFolder() / "BLOBS.FDB";
  const ProcessResult made = RunIsqlText(
      original,
      "create database '" + database.string() + "';\n"
      "create table docs (id integer, body blob sub_type 0, memo blob sub_type 1, name varchar(20));\n"
      "insert into docs values (1, null, 'short memo', 'one');\n"
      "insert into docs values (2, x'00FF10', '', null);\n"
      "insert into docs values (3, cast(lpad('', 30000, 'abc') as blob), "
      "cast(lpad('', 32000, 'memo ') as blob sub_type 1), 'three');\n"
      "commit;\n");
  ASSERT_TRUE(made.Succeeded() && made.err.empty()) << made.out << made.err;
  ExpectSameValues(database, RecoverAndRebuild(database));
}

// The Firebird 3 sample of the corpus: blobs, arrays of every element type
// (the UDR procedure under Firebird 4's UDR engine) and a WIN1250 table.
TEST_F(Firebird4Rebuild, Firebird3SampleComesBackValueForValue) {
  const fs::path database = original.WorkFolder() / "fb30_test_ods12_1.fdb";
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", database);
  fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  ExpectSameValues(database, RecoverAndRebuild(database));
  EXPECT_EQ(rebuildOutput.find("VORL_PUT_ARRAY"), std::string::npos) << rebuildOutput;
  EXPECT_EQ(rebuildOutput.find("is not installed"), std::string::npos) << rebuildOutput;
}

// A database Firebird 4 made: every type of its own at the ends of its
// range, the special DECFLOAT values, zones given by offset and by region
// (a region's wall time around a change of its clocks), a GENERATED ALWAYS
// identity, 63-character UTF-8 names, and blobs of megabytes.
TEST_F(Firebird4Rebuild, Firebird4DatabaseOfEveryTypeComesBackValueForValue) {
  const fs::path database = rebuilt4.WorkFolder() / "TYPES4.FDB";
  const std::string longName = "\"Größe_" + std::string(57, 'x') + "\"";
  const ProcessResult made = RunIsqlText(
      rebuilt4,
      "create database '" + database.string() + "' default character set utf8;\n"
      "create domain money as numeric(30, 4) not null;\n"
      "create table types4 (id integer generated always as identity (start with 10) primary key,\n"
      "  i128 int128, n38 numeric(38, 10), d30 decimal(30, 2), m money, df16 decfloat(16), df34 decfloat(34),\n"
      "  tz time with time zone, tsz timestamp with time zone, vb varbinary(16), bn binary(3),\n"
      "  " + longName + " varchar(63), body blob sub_type binary, memo blob sub_type text);\n"
      "insert into types4 (i128, n38, d30, m, df16, df34, tz, tsz, vb, bn, " + longName + ") values (\n"
      "  -170141183460469231731687303715884105728, 9999999999999999999999999999.9999999999,\n"
      "  -1234567890123456789012345678.01, 0, 1.234567890123456E-383, -9.999999999999999999999999999999999E6144,\n"
      "  '10:11:12.3456 Europe/Prague', '2024-03-31 02:30:00 America/New_York', x'00FF7F', x'010203', 'ä€𝄞');\n"
      "insert into types4 (i128, n38, m, df16, df34, tz, tsz) values (170141183460469231731687303715884105727,\n"
      "  -0.0000000001, 12345678901234567890123456.7891, 'Infinity', '-NaN', '23:59:59.9999 +05:30',\n"
      "  '0001-01-01 00:00:00 -03:00');\n"
      "insert into types4 (m, df16, df34, tz, tsz) values (-0.0001, '-sNaN', '0E-6176', '00:00:00 UTC',\n"
      "  '9999-12-31 23:59:59.9999 Asia/Kolkata');\n"
      "insert into types4 (m, df16, df34, tsz) values (1.50, '-0E+369', 1.0000000000000000000000000000000000,\n"
      "  '2024-10-27 02:30:00 Europe/Berlin');\n"
      "set term ^;\n"
      "execute block as\n"
      "  declare piece varchar(32000) character set octets = x'';\n"
      "  declare body blob sub_type binary;\n"
      "  declare memo blob sub_type text;\n"
      "  declare i integer = 0;\n"
      "begin\n"
      "  while (i < 125) do begin piece = piece || x'000102037F80FEFF'; i = i + 1; end\n"
      "  i = 0;\n"
      "  while (i < 5) do begin piece = piece || piece; i = i + 1; end\n"
      "  body = '';\n"
      "  memo = '';\n"
      "  i = 0;\n"
      "  while (i < 100) do begin\n"
      "    body = body || piece;\n"
      "    memo = memo || lpad('', 8000, 'ÿ€ line ' || i || ' ');\n"
      "    i = i + 1;\n"
      "  end\n"
      "  insert into types4 (m, body, memo) values (2, :body, :memo);\n"
      "end^\n"
      "set term ;^\n"
      "commit;\n");
  ASSERT_TRUE(made.Succeeded() && made.err.empty()) << made.out << made.err;
  ExpectSameValues(database, rebuilt4, RecoverAndRebuild(database));
}

// Files older than Firebird 3's, which neither server opens: the folder
// rebuilt into Firebird 4 holds what the same folder rebuilt into Firebird 3
// holds, value for value (the Firebird 3 rebuild is checked against the
// files' stated rows elsewhere).
class Firebird4OlderSampleRebuild : public Firebird4Rebuild, public ::testing::WithParamInterface<const char*> {};

TEST_P(Firebird4OlderSampleRebuild, ComesBackAsInFirebird3) {
  const fs::path database = original.WorkFolder() / GetParam();
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / GetParam(), database);
  fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  const fs::path folder = Recover(database);
  const std::string rebuiltName = "Recovered_" + database.filename().string();
  // Both rebuilds run in the one folder, whose blob data files the library
  // reads: a copy of the folder would name the original's. The Firebird 3
  // database is moved aside before the Firebird 4 one is made.
  const fs::path rebuilt3 = original.WorkFolder() / ("Firebird 3 " + rebuiltName);

  const ProcessResult firebird3 = Rebuild(folder, FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird3));
  EXPECT_NE(firebird3.out.find("Server version: Firebird 3.0."), std::string::npos) << firebird3.out;
  ASSERT_TRUE(fs::exists(folder / rebuiltName)) << firebird3.out << firebird3.err;
  fs::rename(folder / rebuiltName, rebuilt3);
  const ProcessResult firebird4 = Rebuild(folder, KESTRUNE_FIREBIRD4_ROOT);
  EXPECT_NE(firebird4.out.find("Server version: Firebird 4.0."), std::string::npos) << firebird4.out;
  ASSERT_TRUE(fs::exists(folder / rebuiltName)) << firebird4.out << firebird4.err;

  const CompareResult compared = CompareDatabases(rebuilt3, original, folder / rebuiltName, rebuilt4);
  EXPECT_TRUE(compared.equal) << compared.differences;
  // The hospital sample's tables are all empty.
  EXPECT_GT(compared.tablesCompared, 0u);
}

INSTANTIATE_TEST_SUITE_P(Corpus, Firebird4OlderSampleRebuild,
                         ::testing::Values("activity_ods10_0.fdb", "employee_ods11_1.gdb", "fb20_test_ods11_0.fdb",
                                           "fb21_test_ods11_1.fdb", "fb25_test_ods11_2.fdb", "hospital_ods11_2.fdb"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
