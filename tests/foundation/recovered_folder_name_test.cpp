/*
 * Checks the output folder name built from an input path and a local time.
 */
#include "run/recovered_folder_name.h"

#include <gtest/gtest.h>

// The folder part goes and the extension stays. The day has no leading zero but the time does: 2
// December 2008, 9:56:26 gives "2-Dec-08 09.56.26".
TEST(RecoveredFolderName, NamesTheInputFileAndTheMoment) {
  struct Case {
    const char* input;
    platform::LocalTime when;
    const char* expected;
  };
  const Case cases[] = {
      {"/db/EMPLOYEE.GDB", {2008, 12, 2, 9, 56, 26}, "Recovered EMPLOYEE.GDB 2-Dec-08 09.56.26"},
      {"/db/EMPLOYEE", {2008, 12, 2, 9, 56, 26}, "Recovered EMPLOYEE 2-Dec-08 09.56.26"},
      {"a.b.fdb", {2010, 1, 1, 7, 5, 9}, "Recovered a.b.fdb 1-Jan-10 07.05.09"},
      {"/db.d/plain", {2026, 12, 15, 23, 59, 59}, "Recovered plain 15-Dec-26 23.59.59"},
  };
  // The folder is named in the system's own separator: '\\' on Windows.
  for (const Case& c : cases)
    EXPECT_EQ(RecoveredFolderName("/out", c.input, c.when), std::string("/out") + platform::kPathSeparator + c.expected);
}
