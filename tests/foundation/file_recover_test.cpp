// The engine seen as the host sees it: through its exported C interface only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "vorldll.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace {

using portable_test::ReadWholeFile;
using portable_test::ScratchFolder;

// KESTRUNE_CORPUS_DIR has to be defined by the build; the tests copy a corpus file into a scratch
// folder before running on it.
fs::path CorpusFile(const std::string& name) { return fs::path(KESTRUNE_CORPUS_DIR) / name; }

// What the callbacks saw, in call order. OnProgress appends to progress and progressTextEmpty
// together, so one index describes one report in both.
struct HostRecord {
  std::vector<std::string> statusLines;
  std::vector<int32_t> progress;
  std::vector<bool> progressTextEmpty;
};

// The context is cast unchecked, so a run given this callback must also be given the address of a
// living HostRecord. Storing a std::string copies the text, so the record does not depend on the
// engine's buffer.
void OnStatus(const char* text, void* context) { static_cast<HostRecord*>(context)->statusLines.push_back(text); }

void OnProgress(const char* text, int32_t percent, void* context) {
  auto* record = static_cast<HostRecord*>(context);
  record->progress.push_back(percent);
  // Tells an empty text from a null one: null is recorded as false.
  record->progressTextEmpty.push_back(text != nullptr && *text == '\0');
}

// Copies the strings out, so what a test holds does not change when a later run refills the lists.
std::vector<std::string> Texts(const VorlTextList* list) {
  return std::vector<std::string>(list->texts, list->texts + list->count);
}

struct Results {
  std::vector<std::string> names, values, ratings, descriptions;
};

// EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions that
// return void.
Results CurrentResults() {
  const VorlTextList *names, *values, *ratings, *descriptions;
  EXPECT_EQ(RecoveryResults(&names, &values, &ratings, &descriptions), 0);
  return {Texts(names), Texts(values), Texts(ratings), Texts(descriptions)};
}

// Looks at direct children only. rfind with position 0 matches solely at the start, so it works as
// a prefix test. Directory order is unspecified, hence callers first require exactly one match.
std::vector<fs::path> RecoveredFolders(const fs::path& output) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(output))
    if (entry.is_directory() && entry.path().filename().string().rfind("Recovered ", 0) == 0)
      found.push_back(entry.path());
  return found;
}

// The lists belong to the process, not to a test, so this holds only while no earlier test in the
// same process has left rows behind.
TEST(FileRecover, ResultListsAreEmptyBeforeAnyRun) {
  Results results = CurrentResults();
  EXPECT_TRUE(results.names.empty());
  EXPECT_TRUE(results.descriptions.empty());
  EXPECT_EQ(GetDllVersion(), 0);
  EXPECT_EQ(isEnvReady(), 0);
}

TEST(FileRecover, MissingInputFileEndsAfterTheFirstStatusLine) {
  ScratchFolder folder;
  HostRecord record;
  std::string log = folder.Text("run.log");
  int32_t result = FileRecover(folder.Text("absent.fdb").c_str(), folder.Text().c_str(), nullptr, OnStatus,
                               OnProgress, &record, log.c_str());
  EXPECT_EQ(result, VORL_CANNOT_OPEN_FILE);
  // The file fails to open during pass 1, so no "done" follows the first line and progress stays
  // at its single 0.
  EXPECT_EQ(record.statusLines, std::vector<std::string>{"Pass 1: analyzing database..."});
  EXPECT_EQ(record.progress, std::vector<int32_t>{0});
  EXPECT_TRUE(CurrentResults().names.empty());
  std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find(" ERROR  | Cannot physically open file! \n"), std::string::npos) << text;
  // The log repeats the path exactly as the host passed it, in brackets, even though the file does
  // not exist.
  EXPECT_NE(text.find("  INFO  | Input file: [" + folder.Text("absent.fdb") + "] \n"), std::string::npos);
}

TEST(FileRecover, RealDatabaseGetsItsFoldersRowsAndVersionLine) {
  ScratchFolder folder;
  std::string input = folder.Text("EMPLOYEE.GDB");
  fs::copy_file(CorpusFile("employee_ods11_1.gdb"), folder / "EMPLOYEE.GDB");
  HostRecord record;
  std::string log = folder.Text("run.log");
  // The result code is deliberately left unchecked here; the folder, rows, callbacks and log are
  // what this test pins down.
  FileRecover(input.c_str(), folder.Text().c_str(), "", OnStatus, OnProgress, &record, log.c_str());

  auto recovered = RecoveredFolders(folder.path());
  // Fatal, since the lines below index the first folder.
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered[0].filename().string().rfind("Recovered EMPLOYEE.GDB ", 0), 0u);
  EXPECT_TRUE(fs::is_directory(recovered[0] / "Blob"));

  Results results = CurrentResults();
  ASSERT_GE(results.names.size(), 3u);
  // Just the first three rows are fixed; further rows may follow them.
  EXPECT_EQ(std::vector<std::string>(results.names.begin(), results.names.begin() + 3),
            (std::vector<std::string>{"File", "Size", "Type"}));
  EXPECT_EQ(results.values[0], input);
  // The size is reported rounded down to whole KiB: a file of 2500 bytes would give 2500 / 1024 *
  // 1024 = 2048.
  uint64_t size = fs::file_size(folder / "EMPLOYEE.GDB") / 1024 * 1024;
  EXPECT_EQ(results.values[1], std::to_string(size) + " bytes");
  EXPECT_EQ(results.values[2], "Interbase Database");
  EXPECT_EQ(results.ratings[1], "");

  ASSERT_GE(record.progress.size(), 2u);
  EXPECT_EQ(record.progress[0], 0);
  EXPECT_EQ(record.progress[1], 10);
  // The host gets an empty string with these reports, not a null pointer.
  EXPECT_TRUE(record.progressTextEmpty[0] && record.progressTextEmpty[1]);
  ASSERT_GE(record.statusLines.size(), 3u);
  EXPECT_EQ(record.statusLines[1], "done");
  EXPECT_EQ(record.statusLines[2], "Pass 2: recovering database...");

  std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find("| ODS_Version is 11.1 type = 80 \n"), std::string::npos) << text;
  EXPECT_NE(text.find("| File opened successfully \n"), std::string::npos);
}

TEST(FileRecover, VersionLineOfEachCorpusFile) {
  // The expected text is what the log says, not what the file name suggests: the file named
  // ods12_1 is logged as 12.0. Type is 0 for the 10.0 file and 80 for the others.
  const std::pair<const char*, const char*> cases[] = {
      {"activity_ods10_0.fdb", "ODS_Version is 10.0 type = 0 "},
      {"fb20_test_ods11_0.fdb", "ODS_Version is 11.0 type = 80 "},
      {"fb25_test_ods11_2.fdb", "ODS_Version is 11.2 type = 80 "},
      {"fb30_test_ods12_1.fdb", "ODS_Version is 12.0 type = 80 "},
  };
  for (const auto& [file, line] : cases) {
    SCOPED_TRACE(file);
    // A new folder for each case keeps one run's log and output out of the next.
    ScratchFolder folder;
    std::string input = folder.Text(file);
    fs::copy_file(CorpusFile(file), folder / file);
    HostRecord record;
    std::string log = folder.Text("run.log");
    FileRecover(input.c_str(), folder.Text().c_str(), nullptr, OnStatus, OnProgress, &record, log.c_str());
    EXPECT_NE(ReadWholeFile(log).find(line), std::string::npos);
  }
}

TEST(FileRecover, CompleteRunReportsEveryStage) {
  ScratchFolder folder;
  std::string input = folder.Text("fb30.fdb");
  fs::copy_file(CorpusFile("fb30_test_ods12_1.fdb"), folder / "fb30.fdb");
  HostRecord record;
  std::string log = folder.Text("run.log");
  // A password is passed here, and the run still has to end with VORL_OK.
  EXPECT_EQ(FileRecover(input.c_str(), folder.Text().c_str(), "pw", OnStatus, OnProgress, &record, log.c_str()),
            VORL_OK);
  EXPECT_EQ(record.statusLines,
            (std::vector<std::string>{"Pass 1: analyzing database...", "done", "Pass 2: recovering database...",
                                      "done", "Pass 3: creating recovered data...", "done"}));
  ASSERT_GE(record.progress.size(), 4u);
  EXPECT_EQ(record.progress.front(), 0);
  EXPECT_EQ(record.progress.back(), 100);
  // The order check starts at the third report; from there percentages may repeat but not fall.
  // The size check above keeps begin() + 2 within the vector.
  EXPECT_TRUE(std::is_sorted(record.progress.begin() + 2, record.progress.end()));
  std::string text = ReadWholeFile(log);
  for (const char* line : {"| Database was Opened! \n", "| Cleaning up database... \n", "| Cleaning done! \n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST(FileRecover, CancelFlagSetBeforeTheRunFailsTheOpening) {
  ScratchFolder folder;
  std::string input = folder.Text("fb25.fdb");
  fs::copy_file(CorpusFile("fb25_test_ods11_2.fdb"), folder / "fb25.fdb");
  // Static because the engine is handed an address, not a value: the byte must still exist if it
  // is read after this function returns.
  static volatile unsigned char cancel = 1;
  static volatile unsigned char clear = 0;
  SetBreakFlag(&cancel);
  HostRecord record;
  std::string log = folder.Text("run.log");
  int32_t result = FileRecover(input.c_str(), folder.Text().c_str(), nullptr, OnStatus, OnProgress, &record,
                               log.c_str());
  // Points the engine at a zero byte before anything is checked, so that later runs in this
  // process are not cancelled too.
  SetBreakFlag(&clear);
  // A cancel this early is reported as a failed opening, not as VORL_CANCELLED. The three file
  // rows are already in the lists by then.
  EXPECT_EQ(result, VORL_CANNOT_OPEN_DATABASE);
  EXPECT_EQ(CurrentResults().names, (std::vector<std::string>{"File", "Size", "Type"}));
  EXPECT_NE(ReadWholeFile(log).find(" ERROR  | Cannot find any info in a database! \n"), std::string::npos);
}

// The host's cancel byte, set once the tables are being written: the
// catalogue is read and the folder holds scripts by then.
volatile unsigned char cancelAtTables = 0;

// The opening stages report 0 and 10, so the first percentage above 10 raises the flag. It stays
// raised until the test clears it.
void CancelAtTables(const char* /*text*/, int32_t percent, void* /*context*/) {
  if (percent > 10) cancelAtTables = 1;
}

TEST(FileRecover, OnlyARunThatEndsNormallyMarksItsFolderCompleteAndTheLogSaysHowItEnded) {
  struct Case {
    bool cancel;
    int32_t result;
    const char* endLine;
  };
  const Case cases[] = {
      {false, VORL_OK, "Run complete: the recovered folder holds everything this run recovered"},
      {true, VORL_CANCELLED, "Run cancelled by the user: the recovered folder is incomplete"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancel ? "cancelled" : "normal");
    ScratchFolder folder;
    std::string input = folder.Text("fb30.fdb");
    fs::copy_file(CorpusFile("fb30_test_ods12_1.fdb"), folder / "fb30.fdb");
    // The cancelled case leaves this byte at 1, so each case starts by clearing it before the
    // engine is given its address.
    cancelAtTables = 0;
    SetBreakFlag(&cancelAtTables);
    std::string log = folder.Text("run.log");
    // Runs without a status callback or context; in the normal case the progress callback is null
    // as well, which the engine must accept.
    const int32_t result = FileRecover(input.c_str(), folder.Text().c_str(), nullptr, nullptr,
                                       c.cancel ? CancelAtTables : nullptr, nullptr, log.c_str());
    static volatile unsigned char clear = 0;
    SetBreakFlag(&clear);
    EXPECT_EQ(result, c.result);
    const std::vector<fs::path> made = RecoveredFolders(folder.path());
    // A cancelled run leaves its folder in place too, so one is expected in both cases.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(fs::exists(made[0] / VORL_COMPLETION_MARKER), !c.cancel);
    // The marker's temporary name must be gone however the run ended.
    EXPECT_FALSE(fs::exists(made[0] / (std::string(VORL_COMPLETION_MARKER) + ".tmp")));
    if (!c.cancel) {
      // Position 0 makes this a test of how the marker file begins, not of whether the text occurs
      // somewhere in it.
      EXPECT_EQ(ReadWholeFile(made[0] / VORL_COMPLETION_MARKER).rfind("State: complete\n", 0), 0u);
    }
    const std::string text = ReadWholeFile(log);
    EXPECT_NE(text.find(std::string(c.endLine) + " \n"), std::string::npos);
  }
}

TEST(FileRecover, SecondRunKeepsOnlyItsOwnResults) {
  ScratchFolder folder;
  std::string input = folder.Text("first.fdb");
  fs::copy_file(CorpusFile("fb25_test_ods11_2.fdb"), folder / "first.fdb");
  HostRecord record;
  FileRecover(input.c_str(), folder.Text().c_str(), nullptr, OnStatus, OnProgress, &record, "");
  // The absent file adds no rows of its own, so empty lists afterwards mean the first run's rows
  // were dropped when the second began.
  FileRecover(folder.Text("absent").c_str(), folder.Text().c_str(), nullptr, OnStatus, OnProgress, &record, "");
  EXPECT_TRUE(CurrentResults().names.empty());
}

}  // namespace
