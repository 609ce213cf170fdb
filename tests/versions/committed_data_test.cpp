// Files Firebird makes while the tests run, each with one kind of record
// version history on its pages, come back through kestrune and a rebuild
// with exactly the rows Firebird itself sees: the newest committed version
// of every record, nothing of rolled back, dead or killed transactions, no
// deleted row.
#include <gtest/gtest.h>

#include "database_compare.h"
#include "firebird_root.h"
#include "recovery_run.h"
#include "version_cases.h"

namespace kestrune::test {

// The case's name in gtest's messages rather than its bytes.
void PrintTo(const VersionCase& versionCase, std::ostream* out) { *out << versionCase.name; }

namespace {

namespace fs = std::filesystem;

class CommittedData : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CommittedData, RebuildsTheRowsFirebirdReadsFromACopy) {
  const VersionCase& versionCase = GetParam();
  FirebirdRoot root(RootFor(versionCase));
  const MadeFile made = versionCase.make(root);
  ASSERT_EQ(made.error, "");
  // Should Firebird stop leaving the history on the pages, the case would
  // pass without testing anything.
  ASSERT_EQ(UnmetOnDisk(root, made.file, versionCase.onDisk), "");

  // Firebird collects the garbage of whatever it reads, so it reads a copy
  // and the file under test stays as the case left it.
  const fs::path oracle = root.WorkFolder() / "oracle.fdb";
  fs::copy_file(made.file, oracle);

  const Recovery recovery = RecoverAndRebuild(root, made.file, root.WorkFolder() / "recovered");
  ASSERT_TRUE(recovery.run.Succeeded()) << recovery.run.out << recovery.run.err;
  ASSERT_FALSE(recovery.folder.empty()) << recovery.run.out;
  EXPECT_EQ(recovery.rebuild.ErrorOutput(), "");
  ASSERT_FALSE(recovery.rebuilt.empty()) << recovery.rebuild.ErrorOutput();

  const CompareResult compared = CompareDatabases(oracle, recovery.rebuilt, root);
  EXPECT_TRUE(compared.equal) << compared.differences;
  EXPECT_GT(compared.rowsCompared, 0u);
}

INSTANTIATE_TEST_SUITE_P(VersionHistories, CommittedData, ::testing::ValuesIn(VersionCases()),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrune::test
