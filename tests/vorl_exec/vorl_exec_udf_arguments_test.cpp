// External functions keep their arguments' character sets: in a UTF8
// database a CSTRING(32767) CHARACTER SET NONE declared without its set
// would take UTF8's four bytes a character, past the server's limit, and the
// function and its grant would be lost. The library need not exist for the
// declaration, so none does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "firebird_root.h"
#include "isql.h"
#include "salvage_run.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

// Each argument of the original's functions as "FUNCTION/POSITION: LENGTH
// bytes, CHARACTERS characters, set ID", by function and position.
std::string Arguments(const FirebirdRoot& root, const fs::path& database) {
  IsqlOptions options;
  options.database = database;
  const ProcessResult listed = RunIsqlText(
      root,
      "SET LIST ON;\n"
      "SELECT TRIM(RDB$FUNCTION_NAME) || '/' || RDB$ARGUMENT_POSITION || ': ' || RDB$FIELD_LENGTH || ' bytes, ' ||\n"
      "  COALESCE(RDB$CHARACTER_LENGTH, '-') || ' characters, set ' || COALESCE(RDB$CHARACTER_SET_ID, '-') AS A\n"
      "FROM RDB$FUNCTION_ARGUMENTS WHERE RDB$FUNCTION_NAME STARTING WITH 'TEXT_'\n"
      "ORDER BY RDB$FUNCTION_NAME, RDB$ARGUMENT_POSITION;\n"
      "SELECT TRIM(RDB$RELATION_NAME) || ' ' || TRIM(RDB$USER) || ' ' || TRIM(RDB$PRIVILEGE) AS G\n"
      "FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME STARTING WITH 'TEXT_' ORDER BY 1;\n",
      options);
  EXPECT_EQ(listed.err, "");
  return listed.out;
}

TEST(UdfArguments, CharacterSetsOfArgumentsAndResultsComeBackWithTheFunctionsAndTheirGrants) {
  FirebirdRoot root;
  const fs::path database = root.WorkFolder() / "UTF8UDF.FDB";
  const ProcessResult made = RunIsqlText(
      root,
      "CREATE DATABASE '" + database.string() + "' DEFAULT CHARACTER SET UTF8;\n"
      "DECLARE EXTERNAL FUNCTION TEXT_WIDE CSTRING(32767) CHARACTER SET NONE, CSTRING(20)\n"
      "  RETURNS CSTRING(32767) CHARACTER SET NONE FREE_IT ENTRY_POINT 'wide' MODULE_NAME 'no_such_library';\n"
      "DECLARE EXTERNAL FUNCTION TEXT_LATIN CHAR(10) CHARACTER SET WIN1252, VARCHAR(300) CHARACTER SET UTF8\n"
      "  RETURNS INTEGER BY VALUE ENTRY_POINT 'latin' MODULE_NAME 'no_such_library';\n"
      "GRANT EXECUTE ON FUNCTION TEXT_WIDE TO PUBLIC;\n"
      "GRANT EXECUTE ON FUNCTION TEXT_LATIN TO USER SOMEONE;\n"
      "COMMIT;\n");
  ASSERT_TRUE(made.Succeeded() && made.err.empty()) << made.out << made.err;
  const std::string original = Arguments(root, database);
  ASSERT_NE(original.find("TEXT_WIDE/1: 32767 bytes, 32767 characters, set 0"), std::string::npos) << original;

  const fs::path folder = RecoverWithKestrune(database, root.WorkFolder());
  const ProcessResult rebuild = RebuildWithWizard(folder, FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird3));
  EXPECT_TRUE(rebuild.Succeeded()) << rebuild.out << rebuild.err;
  EXPECT_NE(rebuild.out.find("statements failed: 0"), std::string::npos) << rebuild.out;
  EXPECT_EQ(Arguments(root, folder / "Recovered_UTF8UDF.FDB"), original);
}

}  // namespace
