// A whole run on a sample file: the database opens, every system table opens
// in relation id order with its lines, and everything is closed again.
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
  const int32_t result = RunFileRecover((CorpusDir() / "fb30_test_ods12_1.fdb").c_str(), folder.path().c_str(), "",
                                        IgnoreStatus, IgnoreProgress, nullptr, log.c_str());
  EXPECT_EQ(result, 0);
  const std::string text = capture.Text();
  const char* const inOrder[] = {"ODS_Version is 12.0 type = 80",
                                 "Opening system tables",
                                 "CSysTable::Open: in [RDB$PAGES]",
                                 "pages size is",
                                 "m_RDB$PAGES was opened",
                                 "CSysTable::Open: in [RDB$DATABASE]",
                                 "m_RDB$FIELDS was opened",
                                 "m_RDB$INDICES was opened",
                                 "RDB$RELATION_FIELDS header block",
                                 "Total number of rows in RDB$RELATION_FIELDS:",
                                 "m_RDB$RELATION_FIELDS was opened",
                                 "m_RDB$FILES was opened",
                                 "m_RDB$FUNCTIONS was opened",
                                 "m_RDB$GENERATORS was opened",
                                 "m_RDB$PROCEDURE_PARAMETERS was opened",
                                 "CSysTable::Open: in [RDB$ROLES]",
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
}

}  // namespace
