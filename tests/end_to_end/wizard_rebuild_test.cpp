#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "child_process.h"
#include "database_compare.h"
#include "firebird_root.h"
#include "isql.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

// Given to both programs the ways a user gives it; found nowhere they write.
const std::string kPassword = "distinct-pw-4417";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WizardRebuild : public ::testing::Test {
 protected:
  // Recovers the database with kestrune and rebuilds it with vorl_exec in
  // batch mode; returns the rebuilt database.
  fs::path RecoverAndRebuild(const fs::path& database) {
    fs::path output = root.WorkFolder() / "recovered";
    ProcessRequest kestrune;
    kestrune.argv = {KESTRUNE_PROGRAM, database.string(), output.string()};
    fs::create_directories(root.WorkFolder() / "config" / "Brindlewood");
    std::ofstream(root.WorkFolder() / "config" / "Brindlewood" / "Kestrune.conf") << "ADMIN_PASSWORD=" << kPassword << "\n";
    kestrune.environment = {{"XDG_CONFIG_HOME", (root.WorkFolder() / "config").string()},
                            {"QUELLMARKTMP", root.WorkFolder().string()},
                            {"ISC_PASSWORD", kPassword}};
    kestrune.timeLimit = std::chrono::minutes(5);
    ProcessResult recovery = RunProcess(kestrune);
    EXPECT_TRUE(recovery.Succeeded()) << recovery.out << recovery.err;
    fs::path folder;
    for (const auto& entry : fs::directory_iterator(output))
      if (entry.is_directory() && entry.path().filename().string().rfind("Recovered ", 0) == 0) folder = entry.path();
    EXPECT_FALSE(folder.empty()) << recovery.out;

    ProcessRequest wizard;
    wizard.argv = {VORL_EXEC_PROGRAM, "--batch", folder.string() + "/"};
    wizard.environment = {{"ISC_PASSWORD", kPassword}};
    wizard.timeLimit = std::chrono::minutes(5);
    ProcessResult rebuild = RunProcess(wizard);
    EXPECT_TRUE(rebuild.Succeeded()) << rebuild.out << rebuild.err;
    rebuildOutput = rebuild.out + rebuild.err;
    // A clean rebuild's log holds no failure, not even one of normal work.
    EXPECT_EQ(Read(folder / "vorl_exec.log").find("Statement failed"), std::string::npos) << rebuildOutput;
    for (const auto& entry : fs::recursive_directory_iterator(output)) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(Read(entry.path()).find(kPassword), std::string::npos) << entry.path();
    }
    return folder / ("Recovered_" + database.filename().string());
  }

  fs::path MakeDatabase(const std::string& name, const std::string& sql) {
    fs::path database = root.WorkFolder() / name;
    // The error stream must be empty as well, so that a statement isql complains about is noticed
    // even if the program ends normally.
    ProcessResult made = RunIsqlText(root, "create database '" + database.string() + "';\n" + sql, {});
    EXPECT_TRUE(made.Succeeded() && made.err.empty()) << made.out << made.err;
    return database;
  }

  void ExpectSameRows(const fs::path& original, const fs::path& rebuilt) {
    ASSERT_TRUE(fs::exists(rebuilt)) << rebuildOutput;
    CompareResult compared = CompareDatabases(original, rebuilt, root);
    EXPECT_TRUE(compared.equal) << compared.differences << "\n" << rebuildOutput;
    // Two databases without rows would also compare equal, so at least one row must have been
    // compared.
    EXPECT_GT(compared.rowsCompared, 0u);
  }

  FirebirdRoot root;
  std::string rebuildOutput;
};

TEST_F(WizardRebuild, EmployeeSampleComesBackRowForRow) {
  // Looked for up front because a pipeline reports the status of its last command, so a failing
  // zcat would not show by itself.
  std::ifstream sample("/usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz");
  ASSERT_TRUE(sample) << "the firebird3.0-examples package is missing";
  fs::path database = root.WorkFolder() / "EMPLOYEE.FDB";
  ProcessRequest make;
  // The sample script creates its database under a fixed relative name, which sed replaces with
  // the full path in the work folder. The sed command is delimited by '|' because the path
  // contains slashes.
  make.argv = {"/bin/sh", "-c",
               "zcat /usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz | "
               "sed \"s|create database 'employee.fdb'|create database '" +
                   database.string() + "'|\" | isql-fb -user SYSDBA -q"};
  make.environment = root.Environment();
  ProcessResult made = RunProcess(make);
  ASSERT_TRUE(made.Succeeded()) << made.err;
  ExpectSameRows(database, RecoverAndRebuild(database));
}

TEST_F(WizardRebuild, BlobsComeBackByteForByte) {
  // The rows cover a null body, an empty memo, bytes that include zero, and long contents: 'abc'
  // repeated 10000 times makes 30000 bytes, and 'memo ' repeated 6400 times makes 32000.
  fs::path database = MakeDatabase("BLOBS.FDB",
                                   "create table docs (id integer, body blob sub_type 0, memo blob sub_type 1);\n"
                                   "insert into docs values (1, null, 'short memo');\n"
                                   "insert into docs values (2, x'00FF10', '');\n"
                                   "insert into docs values (3, cast(lpad('', 30000, 'abc') as blob), "
                                   "cast(lpad('', 32000, 'memo ') as blob sub_type 1));\n"
                                   "commit;\n");
  ExpectSameRows(database, RecoverAndRebuild(database));
}

// Arrays of every element type, loaded by the library's UDR procedure from
// the wizard's private root, and a WIN1250 table, which needs the character
// set module copied into that root.
TEST_F(WizardRebuild, ArraysAndCharacterSetsOfTheFirebird3SampleComeBack) {
  const fs::path database = root.WorkFolder() / "fb30_test_ods12_1.fdb";
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", database);
  // The copy takes over the permissions of the corpus file, which may be read-only, so the owner's
  // rights are added.
  fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  ExpectSameRows(database, RecoverAndRebuild(database));
  EXPECT_EQ(rebuildOutput.find("VORL_PUT_ARRAY"), std::string::npos) << rebuildOutput;
  EXPECT_EQ(rebuildOutput.find("is not installed"), std::string::npos) << rebuildOutput;
}

}  // namespace
