// A whole run on a sample file: the database opens, the system relations are
// read with their lines, and everything is closed again. RDB$PAGES locates
// the others; RDB$FILES maps a chain of files before anything past the first
// file is read; RDB$FIELDS and RDB$RELATION_FIELDS lay out the fields of
// newer versions, and RDB$PACKAGES entirely.
#include <gtest/gtest.h>

#include "reading_test_support.h"
#include "run/file_recover.h"

namespace {

using reading_test::CorpusDir;
using reading_test::LogCapture;
using reading_test::ScratchFolder;

void IgnoreStatus(const char*, void*) {}
void IgnoreProgress(const char*, int32_t, void*) {}

TEST(FileRecoverTest, OpensAndClosesTheCatalogueOfASampleFile) {
  ScratchFolder folder;
  const auto log = folder / "run.log";
  LogCapture capture(log);
  const int32_t result = RunFileRecover(portable_test::PathText(CorpusDir() / "fb30_test_ods12_1.fdb").c_str(),
                                        folder.Text().c_str(), IgnoreStatus, IgnoreProgress, nullptr,
                                        portable_test::PathText(log).c_str());
  EXPECT_EQ(result, VORL_OK);
  const std::string text = capture.Text();
  const char* const inOrder[] = {"ODS_Version is 12.0 type = 80",
                                 "Opening system tables",
                                 "RDB$PAGES: ",
                                 "RDB$FILES: ",
                                 "RDB$FIELDS: ",
                                 "RDB$RELATION_FIELDS: ",
                                 "RDB$RELATIONS: ",
                                 "RDB$ROLES: ",
                                 "RDB$PACKAGES: ",
                                 "OpenAllSystemTables() done!",
                                 "Database was Opened!",
                                 "Cleaning up database...",
                                 "Cleaning done!"};
  size_t at = 0;
  for (const char* line : inOrder) {
    at = text.find(line, at);
    ASSERT_NE(at, std::string::npos) << line;
  }
  EXPECT_EQ(text.find("Can`t read system table"), std::string::npos);
  EXPECT_EQ(text.find("cannot be read whole"), std::string::npos);
  EXPECT_EQ(text.find("Internal failure"), std::string::npos);
}

}  // namespace
