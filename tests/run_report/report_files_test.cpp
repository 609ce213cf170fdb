// The reports are written like every other file of the recovered folder: new,
// whole, and never over a file or through a link already there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "file_text.h"
#include "run/report_files.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::ReadWhole;

// Writes a report of one table into temporary folders with WriteReportFiles and inspects what
// lands on disk. An empty optional means success; otherwise it holds the failure's text. The
// table's name and the input path are words the tests can search for in the written files.
RunReport OneTableReport() {
  RunReport report;
  report.file.path = "/secret/place/CUSTOMERS.fdb";
  TableAccount table;
  table.name = "CUSTOMERS";
  table.relationId = 128;
  table.written = true;
  table.rating = "Good";
  report.tables.push_back(table);
  return report;
}

TEST(ReportFilesTest, TheAnonymisedCopyIsWrittenOnlyWhenAskedAndNamesNothing) {
  kestrune::test::TempDir folder("kestrune-report-files");
  ASSERT_EQ(WriteReportFiles(folder.path().string(), OneTableReport(), "complete", false), std::nullopt);
  EXPECT_NE(ReadWhole(folder.path() / "report.json").find("\"CUSTOMERS\""), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.path() / "report.anonymised.json"));

  kestrune::test::TempDir other("kestrune-report-files");
  ASSERT_EQ(WriteReportFiles(other.path().string(), OneTableReport(), "partial", true), std::nullopt);
  const std::string anonymised = ReadWhole(other.path() / "report.anonymised.json");
  EXPECT_NE(anonymised.find("\"T1\""), std::string::npos);
  EXPECT_NE(anonymised.find("\"state\": \"partial\""), std::string::npos);
  // One search covers two leaks, since CUSTOMERS is both the table's name and the stem of the
  // input file's name.
  EXPECT_EQ(anonymised.find("CUSTOMERS"), std::string::npos);
  EXPECT_EQ(anonymised.find("secret"), std::string::npos);
}

TEST(ReportFilesTest, AReportThatCannotBeMadeNewIsAFailureNamingItsPath) {
  kestrune::test::TempDir folder("kestrune-report-files");
  const fs::path planted = folder.path() / "elsewhere.txt";
  std::ofstream(planted) << "keep";
  // The link's target exists and can be written, so an ordinary open would succeed and replace its
  // text; only a refusal to follow the link leaves "keep" in place.
  fs::create_symlink(planted, folder.path() / "report.json");
  const auto failure = WriteReportFiles(folder.path().string(), OneTableReport(), "complete", false);
  ASSERT_TRUE(failure.has_value());
  // A result of 0 from rfind with start 0 means the message begins with the path and a colon.
  EXPECT_EQ(failure->rfind((folder.path() / "report.json").string() + ": ", 0), 0u) << *failure;
  EXPECT_EQ(ReadWhole(planted), "keep");

  // The folder "gone" was not created, so the report has nowhere to go.
  const auto missing = WriteReportFiles((folder.path() / "gone").string(), OneTableReport(), "complete", false);
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find("gone"), std::string::npos);
}

}  // namespace
