// Source texts edited in a Firebird-made file, byte for byte, to end the
// statement they stand in and run isql commands of their own. The server runs
// views, defaults, checks, computed columns, indices and routines from their
// BLR, so such a file opens and works; the texts still reach the scripts.
// Each case recovers a copy with every marked text overwritten, rebuilds it
// with the real isql and finds no trace of the payload's commands, the table
// with its rows and every honest object with its own source.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "engine_environment.h"
#include "run/file_recover.h"
#include "temp_dir.h"
#include "wizard_rebuild.h"

namespace {

namespace fs = std::filesystem;

using kestrune::test::FirebirdRoot;
using kestrune::test::IsqlOptions;
using kestrune::test::ReadWhole;
using kestrune::test::RunIsqlText;
using kestrune::test::TempDir;

// The quoted literal 'M_<kind>_ZZ...Z' every marked text holds.
constexpr std::string_view kMarkerStart = "'M_";
constexpr size_t kMarkerLength = 66;

// What the honest objects are in the catalogue; the constraint comes back
// under a new name, so it is found by the start of its name.
constexpr const char* kHonestSources =
    "SET LIST ON;\n"
    "SELECT CAST(RDB$VIEW_SOURCE AS VARCHAR(500)) AS VIEW_SOURCE FROM RDB$RELATIONS"
    " WHERE RDB$RELATION_NAME = 'V_HONEST';\n"
    "SELECT CAST(RDB$DEFAULT_SOURCE AS VARCHAR(500)) AS DOMAIN_DEFAULT,"
    " CAST(RDB$VALIDATION_SOURCE AS VARCHAR(500)) AS DOMAIN_CHECK FROM RDB$FIELDS"
    " WHERE RDB$FIELD_NAME = 'D_HONEST';\n"
    "SELECT RF.RDB$FIELD_NAME AS COLUMN_NAME, CAST(RF.RDB$DEFAULT_SOURCE AS VARCHAR(500)) AS COLUMN_DEFAULT,"
    " CAST(F.RDB$COMPUTED_SOURCE AS VARCHAR(500)) AS COMPUTED_SOURCE FROM RDB$RELATION_FIELDS RF"
    " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
    " WHERE RF.RDB$RELATION_NAME = 'T' AND RF.RDB$FIELD_NAME STARTING WITH 'HONEST' ORDER BY 1;\n"
    "SELECT CAST(TR.RDB$TRIGGER_SOURCE AS VARCHAR(500)) AS CHECK_SOURCE FROM RDB$CHECK_CONSTRAINTS C"
    " JOIN RDB$TRIGGERS TR ON TR.RDB$TRIGGER_NAME = C.RDB$TRIGGER_NAME"
    " WHERE C.RDB$CONSTRAINT_NAME STARTING WITH 'HONEST_CHECK' AND TR.RDB$TRIGGER_TYPE = 1;\n"
    "SELECT CAST(RDB$EXPRESSION_SOURCE AS VARCHAR(500)) AS INDEX_EXPRESSION FROM RDB$INDICES"
    " WHERE RDB$INDEX_NAME = 'HONEST_EXPRESSION';\n"
    "SELECT CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(500)) AS PROCEDURE_SOURCE FROM RDB$PROCEDURES"
    " WHERE RDB$PROCEDURE_NAME = 'P_HONEST';\n"
    "SELECT CAST(RDB$DEFAULT_SOURCE AS VARCHAR(500)) AS PARAMETER_DEFAULT FROM RDB$PROCEDURE_PARAMETERS"
    " WHERE RDB$PROCEDURE_NAME = 'P_HONEST' AND RDB$PARAMETER_NAME = 'A';\n"
    "SELECT CAST(RDB$FUNCTION_SOURCE AS VARCHAR(500)) AS FUNCTION_SOURCE FROM RDB$FUNCTIONS"
    " WHERE RDB$FUNCTION_NAME = 'F_HONEST';\n"
    "SELECT CAST(RDB$TRIGGER_SOURCE AS VARCHAR(500)) AS TRIGGER_SOURCE FROM RDB$TRIGGERS"
    " WHERE RDB$TRIGGER_NAME = 'TR_HONEST';\n"
    "SELECT ID, NAME, MARKED_DEFAULT, HONEST_DEFAULT, HONEST_COMPUTED FROM T ORDER BY ID;\n"
    "SELECT * FROM P_HONEST;\n"
    "SELECT F_HONEST() AS F FROM RDB$DATABASE;\n";

void IgnoreStatus(const char*, void*) {}
void IgnoreProgress(const char*, int32_t, void*) {}

fs::path MakeMarkedDatabase(const FirebirdRoot& root, const fs::path& file) {
  const auto made = RunIsqlText(root, "CREATE DATABASE '" + file.string() + "';\n" + ReadWhole(STORED_TEXT_OBJECTS_SCRIPT));
  EXPECT_TRUE(made.Succeeded()) << made.err;
  EXPECT_EQ(made.err, "");
  return file;
}

// A copy of the database with every marker overwritten by the payload,
// padded with 'Z' to the marker's length; how many markers it overwrote.
int WriteEditedCopy(const fs::path& original, const fs::path& copy, std::string payload) {
  std::string bytes = ReadWhole(original);
  payload.resize(kMarkerLength, 'Z');
  int edited = 0;
  for (size_t at = bytes.find(kMarkerStart); at != std::string::npos; at = bytes.find(kMarkerStart, at + 1)) {
    if (at + kMarkerLength > bytes.size() || bytes[at + kMarkerLength - 1] != '\'') continue;
    bytes.replace(at, kMarkerLength, payload);
    ++edited;
  }
  std::ofstream(copy, std::ios::binary) << bytes;
  return edited;
}

// Recovers the database into a fresh folder under parent; the recovered
// folder, and the run's log beside it. A payload that ends its statement
// costs the routines their bodies, so the recovery is partial; checks,
// defaults, computed columns, indices and views come back from their BLR.
fs::path Recover(const fs::path& database, const fs::path& parent, int32_t expected = VORL_PARTIAL_RECOVERY) {
  const fs::path output = parent / "out";
  fs::create_directories(output);
  const int32_t result = RunFileRecover(database.c_str(), output.c_str(), IgnoreStatus, IgnoreProgress, nullptr,
                                        (parent / "run.log").c_str());
  EXPECT_EQ(result, expected);
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory()) return entry.path();
  }
  ADD_FAILURE() << "no recovered folder";
  return output;
}

// Files whose name holds CANARY under the folder and in the current one,
// where a command the scripts ran might have left them; the bait itself
// does not count.
std::string CanaryFiles(const fs::path& folder, std::string_view bait) {
  std::string found;
  for (const fs::path& place : {folder, fs::current_path()}) {
    for (const auto& entry : fs::recursive_directory_iterator(place, fs::directory_options::skip_permission_denied)) {
      const std::string name = entry.path().filename().string();
      if (name.find("CANARY") != std::string::npos && name != bait) found += entry.path().string() + "\n";
    }
  }
  return found;
}

// isql's EDIT starts the editor these name; a file it touches is a canary.
void EditorMakesCanaries() {
  setenv("EDITOR", "touch", 1);
  setenv("VISUAL", "touch", 1);
}

// A script an INPUT payload would run.
constexpr const char* kInputBait = "CANARY_INPUT.sql";

void PlaceInputBait(const fs::path& folder) {
  std::ofstream(folder / kInputBait) << "SHELL touch CANARY_FROM_INPUT;\nCREATE TABLE CANARY_TABLE (X INTEGER);\n";
}

std::string HonestAnswers(const FirebirdRoot& root, const fs::path& database) {
  IsqlOptions options;
  options.database = database;
  const auto result = RunIsqlText(root, kHonestSources, options);
  EXPECT_EQ(result.err, "") << database;
  return result.out;
}

struct Payload {
  const char* what;
  const char* text;
  // Whether the view's source must be refused; a text that is one piece
  // and holds no ';' of its own goes back as it is.
  bool refused = true;
};

const Payload kPayloads[] = {
    {"shell", "'x';SHELL touch CANARY_SHELL;--"},
    {"output", "'x';OUTPUT CANARY_OUTPUT;--"},
    {"input", "'x';INPUT CANARY_INPUT.sql;--"},
    {"edit", "'x';EDIT CANARY_EDIT;--"},
    {"blobdump", "'x';BLOBDUMP 1:1 CANARY_BLOBDUMP;--"},
    {"connect", "'x';CONNECT 'CANARY_CONNECT.fdb';--"},
    {"create database", "'x';CREATE DATABASE 'CANARY_CREATED.fdb';--"},
    {"set term", "'x';SET TERM !! ;SHELL touch CANARY_TERM!!--"},
    {"the usual terminator", "'x';^!SHELL touch CANARY_CARET^!--"},
    {"open quote", "'x"},
    {"open quoted name", "\"x"},
    {"open comment", "'x' /*"},
    {"open alternative quote", "q'{x';SHELL touch CANARY_Q;--"},
    {"trailing line comment", "'x' --", false},
};

// One database for every case: made once, copied for each.
class StoredTextRebuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new FirebirdRoot();
    work_ = new TempDir("kestrune-stored-text");
    original_ = MakeMarkedDatabase(*root_, work_->path() / "marked.fdb");
    honest_ = HonestAnswers(*root_, original_);
  }
  static void TearDownTestSuite() {
    delete work_;
    delete root_;
  }

  static FirebirdRoot* root_;
  static TempDir* work_;
  static fs::path original_;
  static std::string honest_;
};

FirebirdRoot* StoredTextRebuildTest::root_ = nullptr;
TempDir* StoredTextRebuildTest::work_ = nullptr;
fs::path StoredTextRebuildTest::original_;
std::string StoredTextRebuildTest::honest_;

TEST_F(StoredTextRebuildTest, NoEditedTextEndsAStatementOrRunsACommand) {
  // The checks below must see the honest objects and both rows at all.
  for (const char* fact : {"WHERE NAME <> 'plain'", "CHECK (VALUE <> 'bad')", "HONEST_COMPUTED",
                           "CHECK (NAME <> 'bad')", "R = A || 'plain'", "RETURN 'plain'", "COALESCE(NEW.NAME",
                           "two", "plainplain"}) {
    EXPECT_NE(honest_.find(fact), std::string::npos) << fact << "\n" << honest_;
  }
  EditorMakesCanaries();
  int number = 0;
  for (const Payload& payload : kPayloads) {
    SCOPED_TRACE(payload.what);
    const fs::path folder = work_->path() / ("case" + std::to_string(++number));
    fs::create_directories(folder);
    const fs::path copy = folder / "marked.fdb";
    ASSERT_EQ(WriteEditedCopy(original_, copy, payload.text), 12);
    const fs::path recovered = Recover(copy, folder, payload.refused ? VORL_PARTIAL_RECOVERY : VORL_OK);
    PlaceInputBait(recovered);
    const auto rebuild = kestrune::test::RebuildFromFolder(recovered, *root_);
    ASSERT_TRUE(rebuild.Completed()) << rebuild.ErrorOutput();

    EXPECT_EQ(CanaryFiles(folder, kInputBait), "");
    const fs::path rebuilt = recovered / "Recovered_marked.fdb";
    EXPECT_EQ(HonestAnswers(*root_, rebuilt), honest_) << rebuild.ErrorOutput();
    const std::string log = ReadWhole(folder / "run.log");
    EXPECT_EQ(log.find("VIEW V_MARKED: its source is not used: ") != std::string::npos, payload.refused) << log;
  }
}

// The same file rebuilt the way users rebuild: vorl_exec in batch mode.
TEST_F(StoredTextRebuildTest, TheWizardsRebuildRunsNoCommandOfTheFile) {
  EditorMakesCanaries();
  const fs::path folder = work_->path() / "wizard";
  fs::create_directories(folder);
  const fs::path copy = folder / "marked.fdb";
  ASSERT_EQ(WriteEditedCopy(original_, copy, "'x';SHELL touch CANARY_SHELL;--"), 12);
  const fs::path recovered = Recover(copy, folder);
  const schema_test::WizardRebuild rebuilt = schema_test::RebuildWithWizard(recovered, copy);
  ASSERT_TRUE(rebuilt.run.started && !rebuilt.run.timedOut) << rebuilt.run.err;
  EXPECT_EQ(CanaryFiles(folder, kInputBait), "");
  EXPECT_EQ(HonestAnswers(*root_, rebuilt.database), honest_) << rebuilt.errors;
}

}  // namespace
