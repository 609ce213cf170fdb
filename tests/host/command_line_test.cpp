/*
 * Hands ParseCommandLine argument lists without the program's own name. An accepted list gives a
 * result whose fields are checked one by one; a refused one gives a result that tests false, with
 * the reason left in the error string passed alongside.
 */
#include "command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAndPositionalArguments) {
  std::string error;
  // A value may be joined by an equals sign (--log=run.log) or follow as the next argument
  // (--blob-folder /b). --delta takes db.fdb.delta, so db.fdb and out are the names left for the
  // two positions.
  auto line = ParseCommandLine({"--log=run.log", "-L", "--blob-folder", "/b", "-t", "RECREATE",
                                "--versions", "--follow-file-paths", "--keep-suspect-values", "--delta", "db.fdb.delta",
                                "db.fdb", "out"},
                               error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->database, "db.fdb");
  EXPECT_EQ(line->outputFolder, "out");
  EXPECT_EQ(line->logFile, "run.log");
  EXPECT_EQ(line->blobFolder, "/b");
  EXPECT_EQ(line->tableCommand, "RECREATE");
  EXPECT_TRUE(line->lowLevel);
  EXPECT_TRUE(line->versions);
  EXPECT_TRUE(line->followFilePaths);
  EXPECT_TRUE(line->keepSuspectValues);
  EXPECT_EQ(line->delta, "db.fdb.delta");

  // A bare -- ends the options, so a name that starts with a dash can still be the database. The
  // switches set by the parse before must be off again here.
  line = ParseCommandLine({"--", "-odd-name.fdb", "out"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->database, "-odd-name.fdb");
  EXPECT_FALSE(line->versions);
  EXPECT_FALSE(line->followFilePaths);
  EXPECT_FALSE(line->keepSuspectValues);
  EXPECT_FALSE(line->delta);
}

TEST(CommandLine, MistakesAreNamed) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"db.fdb"}, "expected DATABASE and OUTPUT_FOLDER"},
      {{"a", "b", "c"}, "expected DATABASE and OUTPUT_FOLDER"},
      {{"--bogus", "a", "b"}, "unknown option --bogus"},
      {{"a", "b", "--log"}, "option --log needs a value"},
  };
  for (const auto& [arguments, message] : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(arguments, error));
    EXPECT_EQ(error, message);
  }
  // A password on the command line would be readable by every user of the
  // machine: each form is refused, before its value is even read.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-p", "secret", "a", "b"}, {"a", "b", "--password", "secret"}, {"--password=secret", "a", "b"},
           {"a", "b", "-p"}}) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(arguments, error)) << arguments[0];
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    // Even -p at the very end gets this message, not the "needs a value" that --log gets above.
    EXPECT_NE(error.find("ISC_PASSWORD=... vorl_exec, or vorl_exec --password-stdin"), std::string::npos) << error;
  }
  std::string error;
  // Help is accepted without the two names that are otherwise required.
  auto help = ParseCommandLine({"--help"}, error);
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
}
