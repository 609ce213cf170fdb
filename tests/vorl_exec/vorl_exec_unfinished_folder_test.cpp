// A recovered folder says whether its run finished: a run stopped by a full
// disk or a read-only volume ends with exit 8 naming the file and the
// system's error and leaves no completion marker, and the wizard refuses
// such a folder; told to go on, it rebuilds what the folder holds and calls
// the rebuild partial, never a success.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "file_text.h"
#include "firebird_root.h"
#include "salvage_run.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

const char* const kMarker = "recovery.complete";

fs::path CorpusFile(const char* name) { return fs::path(KESTRUNE_CORPUS_DIR) / name; }

// A small file system of its own, so that the disk fills or refuses writes
// where the test says; unmounted when the test ends, whatever it found.
class SmallVolume {
 public:
  SmallVolume(const fs::path& where, const std::string& options) : path_(where) {
    fs::create_directories(path_);
    const unsigned long flags = options.starts_with("ro") ? MS_RDONLY : 0;
    if (::mount("tmpfs", path_.c_str(), "tmpfs", flags, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      ADD_FAILURE() << "cannot mount a tmpfs (" << options << ") at " << path_ << ": " << std::strerror(errno)
                    << "; these tests need root";
    }
  }
  ~SmallVolume() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  bool Mounted() const { return mounted_; }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  bool mounted_ = false;
};

ProcessResult Recover(const fs::path& database, const fs::path& output, const fs::path& log, const fs::path& work) {
  ProcessRequest kestrune;
  kestrune.argv = {KESTRUNE_PROGRAM, "--log", log.string(), database.string(), output.string()};
  kestrune.environment = {{"XDG_CONFIG_HOME", (work / "config").string()}, {"QUELLMARKTMP", work.string()}};
  kestrune.timeLimit = std::chrono::minutes(5);
  return RunProcess(kestrune);
}

fs::path RecoveredFolderIn(const fs::path& output) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(output, error))
    if (entry.is_directory() && entry.path().filename().string().starts_with("Recovered ")) return entry.path();
  return {};
}

bool HasMarkerAnywhere(const fs::path& root) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->path().filename().string().starts_with(kMarker)) return true;
  return false;
}

}  // namespace

TEST(UnfinishedFolder, FullOrReadOnlyVolumeEndsWithExit8NamingTheFileAndLeavesAFolderTheWizardRefuses) {
  struct Case {
    const char* volume;  // tmpfs options
    const char* file;    // where in the folder the run stops
    const char* error;   // the system's text kestrune must name
  };
  // Full among the first scripts, among the tables' scripts, and at a blob
  // data file (whose blobs would otherwise have become NULL); and a volume
  // that takes no folder at all.
  const Case cases[] = {{"size=8k", ".sql", "No space left on device"},
                        {"size=60k", ".sql", "No space left on device"},
                        {"size=86k", "/Blob/", "No space left on device"},
                        {"ro,size=1m", "/Recovered employee.gdb", "Read-only file system"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    TempDir work("unfinished");
    fs::copy_file(CorpusFile("employee_ods11_1.gdb"), work.path() / "employee.gdb");
    SmallVolume volume(work.path() / "volume", c.volume);
    ASSERT_TRUE(volume.Mounted());
    const fs::path log = work.path() / "kestrune.log";
    const ProcessResult run = Recover(work.path() / "employee.gdb", volume.Path(), log, work.path());

    EXPECT_EQ(run.exitCode, 8) << run.out << run.err;
    EXPECT_NE(run.err.find("kestrune: cannot write " + volume.Path().string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(HasMarkerAnywhere(volume.Path()));
    const std::string logText = ReadWhole(log);
    EXPECT_NE(logText.find("The recovered output cannot be written: " + volume.Path().string()), std::string::npos);
    EXPECT_NE(logText.find("Run stopped: the recovered output could not be written"), std::string::npos);

    const fs::path folder = RecoveredFolderIn(volume.Path());
    if (folder.empty()) continue;
    const ProcessResult rebuild = RebuildWithWizard(folder, FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird3));
    EXPECT_EQ(rebuild.exitCode, 1) << rebuild.out << rebuild.err;
    EXPECT_NE(rebuild.err.find("is incomplete: its recovery did not finish"), std::string::npos) << rebuild.err;
    EXPECT_EQ(rebuild.out.find("Scripts run"), std::string::npos) << rebuild.out;
  }
}

// The log is written like the scripts: a log on a volume that fills ends
// the run with exit 8 naming it, and the folder, complete as it is, gets no
// marker, since the account of what was lost is not whole.
TEST(UnfinishedFolder, ALogThatCannotBeWrittenWholeEndsWithExit8NamingIt) {
  TempDir work("unfinished");
  fs::copy_file(CorpusFile("employee_ods11_1.gdb"), work.path() / "employee.gdb");
  SmallVolume volume(work.path() / "volume", "size=8k");
  ASSERT_TRUE(volume.Mounted());
  const fs::path log = volume.Path() / "kestrune.log";
  const fs::path output = work.path() / "out";
  fs::create_directories(output);
  const ProcessResult run = Recover(work.path() / "employee.gdb", output, log, work.path());

  EXPECT_EQ(run.exitCode, 8) << run.out << run.err;
  EXPECT_NE(run.err.find("kestrune: cannot write " + log.string() + ": the log lost lines it could not write"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(HasMarkerAnywhere(output));
}

// A run killed after its last script, before its marker: the same folder
// rebuilds as a success with the marker, is refused without it, and with
// --incomplete rebuilds whole yet is called partial.
TEST(UnfinishedFolder, WizardRebuildsAFolderWithoutItsMarkerOnlyWhenToldAndThenCallsItPartial) {
  TempDir work("unfinished");
  fs::copy_file(CorpusFile("fb30_test_ods12_1.fdb"), work.path() / "fb30.fdb");
  const fs::path folder = RecoverWithKestrune(work.path() / "fb30.fdb", work.path());
  ASSERT_FALSE(folder.empty());
  const std::string marker = ReadWhole(folder / kMarker);
  EXPECT_TRUE(marker.starts_with("State: complete\nEngine: Kestrune ")) << marker;
  EXPECT_FALSE(fs::exists(folder / (std::string(kMarker) + ".tmp")));
  fs::remove(folder / kMarker);
  const fs::path firebird3 = FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird3);

  const ProcessResult refused = RebuildWithWizard(folder, firebird3);
  EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
  EXPECT_NE(refused.err.find("--incomplete"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(folder / "Recovered_fb30.fdb"));

  const ProcessResult partial = RebuildWithWizard(folder, firebird3, {"--incomplete"});
  EXPECT_EQ(partial.exitCode, 1) << partial.out << partial.err;
  EXPECT_NE(partial.out.find("rebuilding what it holds, as --incomplete asks"), std::string::npos) << partial.out;
  EXPECT_NE(partial.out.find("statements failed: 0"), std::string::npos) << partial.out;
  EXPECT_NE(partial.out.find("Rebuild PARTIAL"), std::string::npos) << partial.out;
  EXPECT_EQ(partial.out.find("Rebuild succeeded"), std::string::npos) << partial.out;
  EXPECT_TRUE(fs::is_regular_file(folder / "Recovered_fb30.fdb"));
}
