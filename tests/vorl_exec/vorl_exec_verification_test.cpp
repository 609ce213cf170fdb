// The rebuild verifies itself: after the scripts vorl_exec counts every
// table of the new database and holds the counts against report.json, and
// --verify-only does the same for a database already there. A table short
// of its rows is named and ends the run with 3; a folder without report.json
// is counted as far as it can be and says it was not verified.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "salvage_run.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

fs::path Firebird3() { return FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird3); }

// What rebuild_report_check.py printed of the folder's vorl_exec.json; the
// test fails when the report is not valid against its schema.
std::string CheckedReport(const fs::path& folder) {
  ProcessRequest request;
  request.argv = {KESTRUNE_PYTHON, REBUILD_REPORT_CHECK, REBUILD_REPORT_SCHEMA, (folder / "vorl_exec.json").string()};
  const ProcessResult check = RunProcess(request);
  EXPECT_EQ(check.exitCode, 0) << check.err;
  return check.out;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

fs::path RebuiltDatabase(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("Recovered_")) return entry.path();
  return {};
}

}  // namespace

TEST(RebuildVerification, EmployeeHoldsEveryRowThenATableEmptiedAfterwardsIsNamedAndAFolderWithoutItsReportIsUnverified) {
  TempDir work("verification");
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "employee_ods11_1.gdb", work.path() / "employee.gdb");
  const fs::path folder = RecoverWithKestrune(work.path() / "employee.gdb", work.path());
  ASSERT_FALSE(folder.empty());

  const ProcessResult rebuild = RebuildWithWizard(folder, Firebird3());
  EXPECT_EQ(rebuild.exitCode, 0) << rebuild.out << rebuild.err;
  EXPECT_TRUE(Has(rebuild.out, "Rows verified: each of ")) << rebuild.out;
  EXPECT_TRUE(Has(rebuild.out, "Rebuild succeeded")) << rebuild.out;
  const std::string whole = CheckedReport(folder);
  EXPECT_TRUE(Has(whole, "mode rebuild\nverdict succeeded\nrows ok\nfailed 0\n")) << whole;
  EXPECT_TRUE(Has(whole, "table 1 14 14 \"COUNTRY\"\n")) << whole;
  EXPECT_TRUE(Has(whole, "table 1 49 49 \"SALARY_HISTORY\"\n")) << whole;
  EXPECT_FALSE(Has(whole, "table 0")) << whole;

  // Rows lost after the scripts, where no statement failed: only the count sees them.
  const fs::path database = RebuiltDatabase(folder);
  ASSERT_FALSE(database.empty());
  FirebirdRoot root;
  IsqlOptions options;
  options.database = database;
  const ProcessResult emptied = RunIsqlText(root, "DELETE FROM SALARY_HISTORY;\nCOMMIT;\n", options);
  ASSERT_EQ(emptied.exitCode, 0) << emptied.out << emptied.err;

  const ProcessResult check = RebuildWithWizard(folder, Firebird3(), {"--verify-only"});
  EXPECT_EQ(check.exitCode, 3) << check.out << check.err;
  EXPECT_TRUE(Has(check.out, "Table \"SALARY_HISTORY\": 49 rows recovered, 0 in the new database")) << check.out;
  EXPECT_TRUE(Has(check.out, "Rows MISSING: 1 of ")) << check.out;
  const std::string short_ = CheckedReport(folder);
  EXPECT_TRUE(Has(short_, "mode verifyOnly\nverdict rowsMissing\nrows rowsMissing\n")) << short_;
  EXPECT_TRUE(Has(short_, "table 0 49 0 \"SALARY_HISTORY\"\n")) << short_;
  EXPECT_TRUE(Has(short_, "table 1 14 14 \"COUNTRY\"\n")) << short_;

  // A folder of an older engine: nothing to hold the counts against.
  fs::remove(folder / "report.json");
  const ProcessResult unverified = RebuildWithWizard(folder, Firebird3(), {"--verify-only"});
  EXPECT_EQ(unverified.exitCode, 1) << unverified.out << unverified.err;
  EXPECT_TRUE(Has(unverified.out, "Rows not verified: the folder holds no report.json")) << unverified.out;
  EXPECT_TRUE(Has(CheckedReport(folder), "verdict failed\nrows unverified\n"));
}
