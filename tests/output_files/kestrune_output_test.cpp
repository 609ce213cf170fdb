// kestrune against names planted in advance: its recovered folder, its log
// and its early log are named predictably, in folders others may write to.
// Nothing it writes may go through a link, to another run's folder, to the
// input, or be readable by others; and it names what it really wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/platform.h"
#include "run/recovered_folder_name.h"
#include "temp_dir.h"
#include "whole_file.h"

namespace fs = std::filesystem;
using namespace kestrune::test;
using portable_test::ReadWholeFile;
using portable_test::WriteWholeFile;

namespace {

const char* const kVictimText = "someone else's bytes\n";
const char* const kCorpusFile = "fb30_test_ods12_1.fdb";

// lstat looks at the entry itself, so a link would show its own mode, not its target's. The mask
// 07777 keeps the setuid, setgid and sticky bits beside the permissions, so a comparison with
// 0700u also fails if one of those is set. A failed lstat records a test failure and leaves the
// zeroed struct, which gives 0.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Returns the rest of the line after the first occurrence of start, or an empty string if start is
// absent. With the text "Log file: /a\n" and the start "Log file: " the value begins at 10 and the
// newline is at 12, so the length is 2. Without a newline the length becomes huge and substr cuts
// it at the end of the text.
std::string Between(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return {};
  const size_t from = at + start.size();
  return text.substr(from, text.find('\n', from) - from);
}

// Runs the real program as a child process inside one temporary folder, which holds its input,
// output, home and temporary folders beside a file and a folder that stand for someone else's. A
// test plants names, starts the program with Run or Recover, takes the paths it used from its
// printed lines, and checks with ExpectUntouched that nothing went through a planted link.
class KestruneOutput : public ::testing::Test {
 protected:
  // The umask belongs to the process and a child inherits it. Under 022 a file asked for as 0666
  // comes out as 0644, readable by others, so the 0600 expected later has to come from the program
  // itself.
  void SetUp() override {
    ::umask(022);
    fs::create_directories(dir.path() / "home");
    fs::create_directories(dir.path() / "tmp");
    fs::create_directories(victimFolder);
    WriteWholeFile(victimFile, kVictimText);
    fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / kCorpusFile, input);
    // Read before any run, as the reference that ExpectUntouched holds the input against.
    inputBytes = ReadWholeFile(input);
  }

  ProcessResult Run(std::vector<std::string> arguments) {
    ProcessRequest request;
    request.argv = {KESTRUNE_PROGRAM};
    request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
    request.environment = {{"XDG_CONFIG_HOME", (dir.path() / "config").string()},
                           {"QUELLMARKTMP", (dir.path() / "tmp").string()},
                           {"HOME", (dir.path() / "home").string()},
                           {"TMPDIR", (dir.path() / "tmp").string()}};
    // A FIFO or a link that blocked the run would end here, not hang the suite.
    request.timeLimit = std::chrono::minutes(2);
    return RunProcess(request);
  }
  // The options are taken by value, so a caller's table of cases stays as it is when the two paths
  // are added. The input has to come before the output folder.
  ProcessResult Recover(std::vector<std::string> options = {}) {
    options.push_back(input.string());
    options.push_back(output.string());
    return Run(options);
  }
  // An empty result means that the run printed no such line. Joined with a file name it would give
  // a path relative to the test's own working folder.
  static std::string PrintedFolder(const ProcessResult& run) { return Between(run.out, "Recovered folder: "); }
  static std::string PrintedLog(const ProcessResult& run) { return Between(run.out, "Log file: "); }

  // The run's folder names for the next seconds: one of them is the run's.
  std::vector<std::string> NamesOfTheNextSeconds(int seconds) const {
    std::vector<std::string> names;
    const int64_t now = platform::NowSeconds();
    // Both ends count, so 20 seconds give 21 names. The span starts before the run does and has to
    // last until the run names its folder; a name from a later second would still be free.
    for (int64_t t = now; t <= now + seconds; ++t)
      names.push_back(RecoveredFolderName(output.string(), input.string(), platform::ToLocalTime(t)));
    return names;
  }

  void ExpectUntouched() {
    EXPECT_EQ(ReadWholeFile(victimFile), kVictimText);
    EXPECT_TRUE(fs::is_empty(victimFolder));
    EXPECT_EQ(ReadWholeFile(input), inputBytes) << "the input is never written";
  }

  // Declared first because the paths below are built from it, and members are initialised in the
  // order of their declaration.
  TempDir dir{"kestrune-output"};
  const fs::path input = dir.path() / kCorpusFile;
  // SetUp does not make this folder: a test that plants something in it creates it first, the
  // others leave that to the run.
  const fs::path output = dir.path() / "out";
  const fs::path victimFile = dir.path() / "victim.txt";
  const fs::path victimFolder = dir.path() / "victim folder";
  std::string inputBytes;
};

TEST_F(KestruneOutput, AFolderNameTakenInAdvanceGivesTheNextNumberAndIsNamedAsTheRunsOwn) {
  fs::create_directories(output);
  // Every name the run may take is taken: by an earlier run's folder, or by
  // a link to someone else's folder.
  const std::vector<std::string> names = NamesOfTheNextSeconds(20);
  for (size_t i = 0; i < names.size(); ++i) {
    // Of the 21 names, the 11 at even indexes (0 to 20) become folders and the 10 at odd indexes
    // become links, so whichever second the run falls in, its first choice is taken.
    if (i % 2 == 0) {
      fs::create_directory(names[i]);
      WriteWholeFile(fs::path(names[i]) / "runme.bat", "an earlier run's\n");
    } else {
      fs::create_directory_symlink(victimFolder, names[i]);
    }
  }
  const ProcessResult run = Recover();
  ASSERT_TRUE(run.Succeeded()) << run.out << run.err;
  const std::string folder = PrintedFolder(run);
  ASSERT_FALSE(folder.empty()) << run.out;
  ASSERT_EQ(folder.substr(folder.size() - 2), " 2") << folder;
  // Without its " 2" the name must be one of the planted ones, which shows that the run met a
  // taken name and did not simply choose another.
  EXPECT_NE(std::find(names.begin(), names.end(), folder.substr(0, folder.size() - 2)), names.end()) << folder;
  EXPECT_FALSE(fs::is_symlink(folder));
  EXPECT_TRUE(fs::exists(fs::path(folder) / "database.sql"));
  for (size_t i = 0; i < names.size(); i += 2) EXPECT_EQ(ReadWholeFile(fs::path(names[i]) / "runme.bat"), "an earlier run's\n");
  ExpectUntouched();
}

TEST_F(KestruneOutput, TwoRunsAtOnceWriteTwoFolders) {
  ProcessResult first, second;
  // Each thread writes its own result, and second is read only after the join. If both runs fall
  // in the same second they want the same name; if not, the time already tells the names apart, so
  // the check below holds either way.
  std::thread other([&] { second = Recover(); });
  first = Recover();
  other.join();
  ASSERT_TRUE(first.Succeeded()) << first.out << first.err;
  ASSERT_TRUE(second.Succeeded()) << second.out << second.err;
  const std::string a = PrintedFolder(first), b = PrintedFolder(second);
  EXPECT_NE(a, b);
  // Each folder is one run's whole set: the same files, each written once.
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // The comparison works only as long as neither script mentions its own folder or the time of the
  // run.
  EXPECT_EQ(ReadWholeFile(fs::path(a) / "runme.bat"), ReadWholeFile(fs::path(b) / "runme.bat"));
  EXPECT_EQ(ReadWholeFile(fs::path(a) / "database.sql"), ReadWholeFile(fs::path(b) / "database.sql"));
}

TEST_F(KestruneOutput, EverythingWrittenIsTheUsersAloneUnderUmask022) {
  const fs::path blobs = dir.path() / "blobs";
  const ProcessResult run = Recover({"--blob-folder", blobs.string()});
  ASSERT_TRUE(run.Succeeded()) << run.out << run.err;
  const fs::path folder = PrintedFolder(run);
  size_t files = 0;
  for (const fs::path& top : {folder, blobs}) {
    EXPECT_EQ(ModeOf(top), 0700u) << top;
    // The iterator does not yield the folder it starts from, so the mode of top is checked
    // separately above.
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(ModeOf(entry.path()), entry.is_directory() ? 0700u : 0600u);
      files += entry.is_regular_file();
    }
  }
  // Keeps the loop from passing because there was little or nothing to look at.
  EXPECT_GT(files, 10u);
  EXPECT_TRUE(fs::exists(blobs / "JOB")) << "the corpus file has tables with blobs";
  EXPECT_EQ(ModeOf(output / "kestrune.log"), 0600u);
  EXPECT_EQ(ModeOf(dir.path() / "tmp/tmp_ib"), 0700u);

  // A second run into the same blob folder leaves the first run's blob files
  // as they are and takes new table folders.
  const std::string firstBlobs = ReadWholeFile(blobs / "JOB/blob_data0.dat");
  // Two empty files would be equal too, so the comparisons after the second run need real bytes
  // here.
  ASSERT_FALSE(firstBlobs.empty());
  const ProcessResult again = Recover({"--blob-folder", blobs.string()});
  ASSERT_TRUE(again.Succeeded()) << again.out << again.err;
  EXPECT_EQ(ReadWholeFile(blobs / "JOB/blob_data0.dat"), firstBlobs);
  EXPECT_EQ(ReadWholeFile(blobs / "JOB 2/blob_data0.dat"), firstBlobs);
}

TEST_F(KestruneOutput, ALogPathThatCannotBeTakenIsReportedWithWhereTheLogWent) {
  fs::create_directories(output);
  const fs::path link = dir.path() / "link.log";
  fs::create_symlink(victimFile, link);
  const fs::path fifo = dir.path() / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string asked;
  };
  const std::string defaultLog = (output / "kestrune.log").string();
  const Case cases[] = {
      {"a link to another's file", {"--log", link.string()}, link.string()},
      {"a FIFO", {"--log", fifo.string()}, fifo.string()},
      {"a folder that does not exist", {"--log", (dir.path() / "no/such/x.log").string()},
       (dir.path() / "no/such/x.log").string()},
      {"the input itself", {"--log", input.string()}, input.string()},
  };
  const std::string fallback = (dir.path() / "home/log_ib.log").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult run = Recover(c.options);
    ASSERT_TRUE(run.Succeeded()) << run.out << run.err;
    EXPECT_NE(run.err.find("the log could not be written to " + c.asked + "; it went to " + fallback),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("The log cannot be written to " + c.asked + " ("), std::string::npos) << run.out;
    EXPECT_EQ(PrintedLog(run), fallback);
    EXPECT_NE(ReadWholeFile(fallback).find("Input file: [" + input.string() + "]"), std::string::npos);
  }
  // The input itself is the last case, so its reason stands in the fallback log whether or not the
  // text of earlier runs is kept there.
  EXPECT_NE(ReadWholeFile(fallback).find("it is the database file being recovered"), std::string::npos);
  ExpectUntouched();
}

TEST_F(KestruneOutput, TheInputNamedAsTheDefaultLogIsNeverWritten) {
  // The input lies where the default log goes: OUTPUT_FOLDER/kestrune.log.
  fs::create_directories(output);
  const fs::path asLog = output / "kestrune.log";
  fs::copy_file(input, asLog);
  // No --log is given, so the log's default place and the input are the same file. Run is used
  // because Recover would pass the fixture's own input.
  const ProcessResult run = Run({asLog.string(), output.string()});
  ASSERT_TRUE(run.Succeeded()) << run.out << run.err;
  EXPECT_EQ(ReadWholeFile(asLog), inputBytes);
  EXPECT_NE(run.err.find("the log could not be written to " + asLog.string()), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(fs::path(PrintedFolder(run)) / "database.sql"));
}

TEST_F(KestruneOutput, LinksPlantedForTheEarlyLogAndTheDefaultLogAreNotFollowed) {
  fs::create_directories(output);
  fs::create_symlink(victimFile, output / "kestrune.log");
  // The early log's folder, in the shared temporary folder, taken by a link.
  fs::create_directory_symlink(victimFolder, dir.path() / "tmp/tmp_ib");
  const ProcessResult run = Recover();
  ASSERT_TRUE(run.Succeeded()) << run.out << run.err;
  EXPECT_NE(run.err.find("the log cannot start: the log's temporary folder"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the log could not be written to " + (output / "kestrune.log").string()), std::string::npos)
      << run.err;
  // The link is still a link: the run neither followed it nor replaced it with a log of its own.
  EXPECT_TRUE(fs::is_symlink(output / "kestrune.log"));
  ExpectUntouched();
}

TEST_F(KestruneOutput, ARecoveredFolderThatCannotBeMadeEndsTheRunWithItsOwnCode) {
  // "Recovered <name> <date time>" is longer than a folder name may be.
  const fs::path longName = dir.path() / (std::string(240, 'n') + ".fdb");
  fs::copy_file(input, longName);
  // The log is placed outside the output folder under a name of its own, so that it can be read
  // after the run has failed.
  const ProcessResult run = Run({"--log", (dir.path() / "run.log").string(), longName.string(), output.string()});
  EXPECT_EQ(run.exitCode, 8) << run.out << run.err;
  // The full name holds the time of the run, so only its fixed parts are matched: the beginning
  // here, then the end of the input's name with the space before the date, then the reason.
  EXPECT_NE(run.err.find("kestrune: cannot write " + (output / "Recovered n").string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(".fdb "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": File name too long; the run stopped there"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Recovered folder:"), std::string::npos) << run.out;
  const std::string log = ReadWholeFile(dir.path() / "run.log");
  EXPECT_NE(log.find("The recovered output cannot be written: " + (output / "Recovered n").string()), std::string::npos);
  EXPECT_NE(log.find(": File name too long; the run stops here"), std::string::npos);
}

}  // namespace
