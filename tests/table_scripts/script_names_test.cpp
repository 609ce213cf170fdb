// Table names from a damaged catalogue become file names and SQL names:
// whatever they hold, the file stays inside the recovered folder and the
// statement stays one statement.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "paths/file_system_path.h"
#include "platform/platform.h"
#include "scripts/blob_folder_name.h"
#include "scripts/sql_text.h"
#include "scripts/table_file_name.h"

namespace {

// The loaders take a relative path under the recovered folder: only a folder
// truly inside it is named that way, never one that merely shares its name's
// beginning.
TEST(BlobFolderName, InsideTheRecoveredFolderRelativeElsewhereAbsolute) {
  const std::string root = paths::AbsoluteFolder("Recovered X");
  const std::string separator(1, platform::kPathSeparator);
  const std::string elsewhere = paths::AbsoluteFolder("blobs") + separator + "JOB";
  struct Case {
    std::string folder;
    std::string name;
  } const cases[] = {
      {root + separator + "Blob" + separator + "JOB", "Blob/JOB/"},
      {root + separator + "Blob" + separator + "JOB 2" + separator, "Blob/JOB 2/"},
      {root + " 2" + separator + "Blob", root + " 2" + separator + "Blob" + separator},
      {root, root + separator},
      {elsewhere, elsewhere + separator},
  };
  for (const Case& c : cases) EXPECT_EQ(BlobFolderName(root, c.folder), c.name) << c.folder;
}

TEST(TableFileStem, PlainNamesStayAndEveryOtherNameGetsItsRelationId) {
  struct Case {
    const char* name;
    const char* stem;
  } const cases[] = {
      {"EMPLOYEE", "EMPLOYEE"},
      {"SALES$2024_Q1", "SALES$2024_Q1"},
      {"..", "__-140"},
      {"a/b\\c", "a_b_c-140"},
      {"employee", "employee-140"},
      {"T_0002", "T_0002-140"},         // the second row script of table T
      {"T_VERSIONS", "T_VERSIONS-140"}, // T's other versions on a file system that ignores case
      {"DATABASE", "DATABASE-140"},     // database.sql on a file system that ignores case
      {"INDICES", "INDICES-140"},
      {"CON", "CON-140"},
      {"LPT1", "LPT1-140"},
      {"BLOB", "BLOB-140"},
      {"", "-140"},
      {"X:Y*Z?\"<>|", "X_Y_Z_____-140"},
      {"\xC3\xA4", "__-140"},
  };
  for (const Case& c : cases) EXPECT_EQ(TableFileStem(c.name, 140), c.stem) << c.name;
}

TEST(TableFileStem, DifferentTablesNeverShareAStem) {
  const char* const names[] = {"A_B", "A/B", "A.B", "a_b", "A_B-7", "A_B_0001", "A_B-7_0001", "A_B_VERSIONS"};
  std::set<std::string> stems;
  uint16_t relationId = 7;
  for (const char* name : names) stems.insert(TableFileStem(name, relationId++));
  EXPECT_EQ(stems.size(), std::size(names));
}

TEST(SqlText, NamesAndTextsAreQuotedSoNothingEndsTheStatement) {
  // Names come from the catalogue as stored: an apostrophe is one character
  // of the name and stays single inside an identifier, doubled inside a
  // literal.
  EXPECT_EQ(QuoteIdentifier("O'Brien"), "\"O'Brien\"");
  EXPECT_EQ(QuoteIdentifier("''"), "\"''\"");
  EXPECT_EQ(StringLiteral("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuoteIdentifier("it's \"x\""), "\"it's \"\"x\"\"\"");
  std::string literal;
  AppendStringLiteral(literal, "a'); drop table t; --");
  EXPECT_EQ(literal, "'a''); drop table t; --'");
  std::string hex;
  AppendHexLiteral(hex, std::string("\0\x27\xFF", 3));
  EXPECT_EQ(hex, "x'0027FF'");
  EXPECT_TRUE(NeedsHexLiteral(std::string("a\0b", 3)));
  EXPECT_FALSE(NeedsHexLiteral("a\nb'"));
}

}  // namespace
