#include "command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAndPositionalArguments) {
  std::string error;
  auto line = ParseCommandLine({"-p", "secret", "--log=run.log", "-L", "--blob-folder", "/b", "-t", "RECREATE",
                                "--versions", "--follow-file-paths", "db.fdb", "out"},
                               error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->database, "db.fdb");
  EXPECT_EQ(line->outputFolder, "out");
  EXPECT_EQ(line->password, "secret");
  EXPECT_EQ(line->logFile, "run.log");
  EXPECT_EQ(line->blobFolder, "/b");
  EXPECT_EQ(line->tableCommand, "RECREATE");
  EXPECT_TRUE(line->lowLevel);
  EXPECT_TRUE(line->versions);
  EXPECT_TRUE(line->followFilePaths);

  line = ParseCommandLine({"--", "-odd-name.fdb", "out"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->database, "-odd-name.fdb");
  EXPECT_FALSE(line->password);
  EXPECT_FALSE(line->versions);
  EXPECT_FALSE(line->followFilePaths);
}

TEST(CommandLine, MistakesAreNamed) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"db.fdb"}, "expected DATABASE and OUTPUT_FOLDER"},
      {{"a", "b", "c"}, "expected DATABASE and OUTPUT_FOLDER"},
      {{"--bogus", "a", "b"}, "unknown option --bogus"},
      {{"a", "b", "--password"}, "option --password needs a value"},
  };
  for (const auto& [arguments, message] : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(arguments, error));
    EXPECT_EQ(error, message);
  }
  std::string error;
  auto help = ParseCommandLine({"--help"}, error);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
}
