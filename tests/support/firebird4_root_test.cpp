// The test support with Firebird 4: private roots of its own, ODS 13
// databases made and rebuilt with its isql, the function library loaded by its
// engine, and databases of the two servers compared with each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "database_compare.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "scripts/loader_functions.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, so the
// calling test still goes on. Binary mode keeps the line ends of the scripts as given.
void Write(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out) << file;
}

// SET LIST ON makes isql print each column as its name followed by its value, which lets the tests
// look for plain text in the output. Nothing is asserted here, since one caller expects the query
// to fail.
ProcessResult Query(const FirebirdRoot& root, const fs::path& database, const std::string& sql) {
  IsqlOptions options;
  options.database = database;
  return RunIsqlText(root, "SET LIST ON;\n" + sql, options);
}

// The same rows in both databases; the rebuilt one loads its blob through the
// function library, as recovered table scripts do.
const char kTable[] =
    "CREATE TABLE T (ID INTEGER, NAME VARCHAR(20), BODY BLOB SUB_TYPE 0, AMOUNT NUMERIC(18, 4), "
    "RATE DOUBLE PRECISION, MADE TIMESTAMP);\nCOMMIT;\n";
// Row 1 is not here because each database writes its blob in its own way. These two rows hold the
// edges: a row of NULLs, a doubled quote that stores one, the smallest step of NUMERIC(18, 4), and
// a timestamp with four decimals of a second.
const char kRows[] =
    "INSERT INTO T VALUES (2, NULL, NULL, NULL, NULL, NULL);\n"
    "INSERT INTO T VALUES (3, 'it''s three', NULL, 0.0001, 1e300, '1999-12-31 23:59:59.9999');\n";

}  // namespace

TEST(Firebird4Root, MakesOds13DatabasesThatFirebird3Refuses) {
  FirebirdRoot root(FirebirdRoot::Firebird4Options());
  EXPECT_EQ(root.Server(), FirebirdServer::kFirebird4);
  EXPECT_EQ(root.Isql().filename(), "isql4");
  // Firebird 4 loads no plugin reached through a link.
  EXPECT_FALSE(fs::is_symlink(root.Root() / "plugins"));
  // is_symlink looks at the last part of a path only, so the folder and the files in it are
  // checked separately.
  EXPECT_FALSE(fs::is_symlink(root.Root() / "plugins" / "libEngine13.so"));
  EXPECT_FALSE(fs::is_symlink(root.Root() / "plugins" / "libudr_engine.so"));
  EXPECT_EQ(fs::canonical(root.Root()), root.Root());

  const fs::path database = root.WorkFolder() / "ODS13.FDB";
  // No database is given in the options: CREATE DATABASE leaves isql attached to the new file, and
  // the queries after it run there.
  const ProcessResult made = RunIsqlText(
      root, "CREATE DATABASE '" + database.string() + "';\nSET LIST ON;\n"
            "SELECT MON$ODS_MAJOR AS ODS, RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') AS ENGINE FROM MON$DATABASE;\n"
            "SELECT RDB$CONFIG_VALUE AS UDF_ACCESS FROM RDB$CONFIG WHERE RDB$CONFIG_NAME = 'UdfAccess';\n");
  ASSERT_TRUE(made.Succeeded() && made.err.empty()) << made.out << made.err;
  // List mode pads the column name to a fixed width, so the run of spaces belongs to the expected
  // text.
  EXPECT_NE(made.out.find("ODS                             13"), std::string::npos) << made.out;
  EXPECT_NE(made.out.find("ENGINE                          4.0."), std::string::npos) << made.out;
  // The value is read back from the running engine, which shows that the line written by the root
  // took the place of the installed UdfAccess setting.
  EXPECT_NE(made.out.find("Restrict " + root.UdfFolder().string()), std::string::npos) << made.out;

  FirebirdRoot firebird3;
  const ProcessResult refused = Query(firebird3, database, "SELECT 1 AS ONE FROM RDB$DATABASE;\n");
  EXPECT_NE(refused.err.find("found 13.0"), std::string::npos) << refused.out << refused.err;
}

TEST(Firebird4Root, MissingInstallationFailsWithWhatToRun) {
  // The outcome depends on the machine: with isql4 present the root must be made, without it the
  // constructor must throw a message naming the install script.
  if (fs::exists(FirebirdRoot::IsqlProgram(FirebirdServer::kFirebird4))) {
    // Installed, as the build expects: the root is made.
    EXPECT_NO_THROW(FirebirdRoot{FirebirdRoot::Firebird4Options()});
    EXPECT_EQ(FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird4), fs::path(KESTRUNE_FIREBIRD4_BIN));
    for (const char* program : {"isql4", "gbak4", "gfix4", "gstat4"})
      EXPECT_TRUE(fs::exists(fs::path(KESTRUNE_FIREBIRD4_BIN) / program)) << program;
    return;
  }
  try {
    FirebirdRoot root(FirebirdRoot::Firebird4Options());
    // FAIL records a failure and returns; it throws nothing that the handler below would take for
    // the expected error.
    FAIL() << "a root without Firebird 4";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("scripts/install-firebird4.sh"), std::string::npos) << error.what();
  }
  // Reached even when the message was right, so a machine without Firebird 4 cannot pass this
  // test.
  FAIL() << "Firebird 4 is not installed: run scripts/install-firebird4.sh " KESTRUNE_FIREBIRD4_ROOT;
}

// A recovered folder of three scripts rebuilt into Firebird 4 by the rebuild
// helper, compared with a Firebird 3 database of the same rows.
TEST(Firebird4Root, RebuildsIntoFirebird4AndComparesWithFirebird3) {
  FirebirdRoot firebird3;
  FirebirdRoot firebird4(FirebirdRoot::Firebird4Options());

  const fs::path original = firebird3.WorkFolder() / "ORIGINAL.FDB";
  const ProcessResult made = RunIsqlText(
      firebird3, "CREATE DATABASE '" + original.string() + "';\n" + kTable +
                     "INSERT INTO T VALUES (1, 'one', x'00FF10', 12345.6789, 0.1, '2024-02-29 12:00:00');\n" +
                     kRows + "COMMIT;\n");
  ASSERT_TRUE(made.Succeeded() && made.err.empty()) << made.err;

  const fs::path folder = firebird4.WorkFolder() / "recovered";
  fs::create_directories(folder);
  const std::string connect = "CONNECT 'Recovered_T.FDB';\n";
  // The order matters: the database must exist before the functions are declared in it, and T.sql
  // calls one of them.
  Write(folder / "runme.bat",
        "@goto exit\n:exit\n%1isql.exe -i database.sql\n%1isql.exe -i LoadFunctions.sql\n%1isql.exe -i T.sql\n");
  Write(folder / "database.sql", "/* Recovered from ODS 13.0 */\nCREATE DATABASE 'Recovered_T.FDB';\nCOMMIT;\n");
  Write(folder / "LoadFunctions.sql", connect + LoaderFunctionDeclarations(LoaderFunctions{}) + "COMMIT;\n");
  // HEX2BLOB('00FF10') must store the same three bytes as the literal x'00FF10' in the original,
  // or row 1 would differ.
  Write(folder / "T.sql", connect + kTable +
                              "INSERT INTO T VALUES (1, 'one', HEX2BLOB('00FF10'), 12345.6789, 0.1, "
                              "'2024-02-29 12:00:00');\n" +
                              kRows + "COMMIT;\n");
  const RebuildResult rebuild = RebuildFromFolder(folder, firebird4);
  ASSERT_TRUE(rebuild.Completed()) << rebuild.ErrorOutput();
  EXPECT_EQ(rebuild.ErrorOutput(), "");
  const fs::path rebuilt = folder / "Recovered_T.FDB";
  EXPECT_NE(Query(firebird4, rebuilt, "SELECT MON$ODS_MAJOR AS ODS FROM MON$DATABASE;\n").out.find("13"),
            std::string::npos);

  CompareResult compared = CompareDatabases(original, firebird3, rebuilt, firebird4);
  EXPECT_TRUE(compared.equal) << compared.differences;
  EXPECT_EQ(compared.tablesCompared, 1u);
  EXPECT_EQ(compared.rowsCompared, 3u);

  // One byte of the blob differs: the comparison across servers sees it.
  const ProcessResult changed =
      Query(firebird4, rebuilt, "UPDATE T SET BODY = x'00FF11' WHERE ID = 1;\nCOMMIT;\n");
  // Had the update failed, the databases would still be equal and the next check would mislead.
  ASSERT_EQ(changed.err, "");
  compared = CompareDatabases(original, firebird3, rebuilt, firebird4);
  EXPECT_FALSE(compared.equal);
  // Rows are compared as multisets, so a changed row counts as one row missing on each side.
  // Searching on from this heading skips whatever is listed before it.
  const size_t rebuiltRow = compared.differences.find("table T only in rebuilt:");
  ASSERT_NE(rebuiltRow, std::string::npos) << compared.differences;
  EXPECT_NE(compared.differences.find("BODY=blob:00FF11", rebuiltRow), std::string::npos) << compared.differences;
}
