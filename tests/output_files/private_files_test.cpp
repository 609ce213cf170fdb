// What a run writes is new, for the user alone, and never reached through a
// link: the names of the recovered folder, the log and the early log are
// known in advance, so anyone who can write beside them can plant something
// there first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "environment_variable.h"
#include "logger/logger.h"
#include "platform/file_identity.h"
#include "platform/numbered_folder.h"
#include "platform/private_files.h"
#include "scratch_folder.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace {

using portable_test::ReadWholeFile;
using portable_test::WriteWholeFile;

// What lies under a name before the run comes to it.
enum class Planted { kNothing, kFile, kFolder, kLinkToFile, kLinkToFolder, kDanglingLink, kFifo };

const char* const kVictimText = "someone else's bytes\n";

// Reads the mode of the entry itself and does not follow a link. If lstat fails, the failure is
// recorded and the result is 0, which matches none of the modes expected below.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Gives each test a scratch folder with a victim file and a victim folder. Plant puts one kind of
// obstacle under a name, the test then calls the platform function on that name, and
// ExpectVictimsUntouched shows whether anything passed through a link.
class PrivateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::umask(022);
    WriteWholeFile(victimFile, kVictimText);
    fs::create_directory(victimFolder);
  }
  // Returns void because ASSERT_EQ needs that. A failed assertion leaves only this function, and
  // the calling test goes on. The name must still be free: making a link or a FIFO over an
  // existing entry fails.
  void Plant(Planted what, const fs::path& name) {
    switch (what) {
      case Planted::kNothing: break;
      case Planted::kFile: WriteWholeFile(name, "left by an earlier run\n"); break;
      case Planted::kFolder: fs::create_directory(name); break;
      case Planted::kLinkToFile: fs::create_symlink(victimFile, name); break;
      case Planted::kLinkToFolder: fs::create_directory_symlink(victimFolder, name); break;
      // The target does not exist, so a plain create through this link would make it.
      // ExpectVictimsUntouched looks for exactly that file.
      case Planted::kDanglingLink: fs::create_symlink(folder / "not yet there", name); break;
      case Planted::kFifo: ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0); break;
    }
  }
  // Nothing planted led anything into the files the links name.
  void ExpectVictimsUntouched() {
    EXPECT_EQ(ReadWholeFile(victimFile), kVictimText);
    EXPECT_TRUE(fs::is_empty(victimFolder));
    EXPECT_FALSE(fs::exists(folder / "not yet there"));
  }
  // Must stay ahead of the two paths, which are initialised from it.
  portable_test::ScratchFolder folder;
  const fs::path victimFile = folder / "victim.txt";
  const fs::path victimFolder = folder / "victim folder";
};

// Creation is all or nothing: only a free name gives a file, and the other six kinds give EEXIST.
// The dangling link counts as taken too, although a check that follows links would call the name
// free.
TEST_F(PrivateFilesTest, NewFilesAreTheUsersAloneAndNeverTakeAUsedName) {
  struct Case {
    Planted planted;
    bool created;
  };
  const Case cases[] = {{Planted::kNothing, true},       {Planted::kFile, false},
                        {Planted::kFolder, false},        {Planted::kLinkToFile, false},
                        {Planted::kLinkToFolder, false},  {Planted::kDanglingLink, false},
                        {Planted::kFifo, false}};
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(number);
    // The trace above takes the number before it is raised here, so the number in a failure
    // message is also the one in the file's name.
    const fs::path name = folder / ("database.sql " + std::to_string(number++));
    Plant(c.planted, name);
    platform::OpenedFile opened = platform::CreateNewFile(name.string(), "wb");
    EXPECT_EQ(opened.file != nullptr, c.created);
    // Branches on what was really opened, not on what was expected, so a wrong result is reported
    // without writing to a null stream.
    if (opened.file != nullptr) {
      std::fputs("CONNECT;\n", opened.file);
      std::fclose(opened.file);
      EXPECT_EQ(ModeOf(name), 0600u);
      EXPECT_EQ(ReadWholeFile(name), "CONNECT;\n");
    } else {
      EXPECT_EQ(opened.error, EEXIST);
    }
  }
  ExpectVictimsUntouched();
}

TEST_F(PrivateFilesTest, ATakenFolderNameGivesTheNextNumberAndNothingIsWrittenThroughIt) {
  const Planted taken[] = {Planted::kFile, Planted::kFolder, Planted::kLinkToFolder, Planted::kDanglingLink};
  int number = 0;
  for (Planted planted : taken) {
    SCOPED_TRACE(number);
    const std::string base = (folder / ("Recovered x.fdb 1-Jan-25 10.00.0" + std::to_string(number++))).string();
    Plant(planted, base);
    // CreateNewFolder tries the one name and returns the error; CreateNumberedFolder, on the same
    // name, goes on to the next number.
    EXPECT_EQ(platform::CreateNewFolder(base), EEXIST);
    const platform::NumberedFolder made = platform::CreateNumberedFolder(base);
    EXPECT_EQ(made.path, base + " 2");
    EXPECT_EQ(ModeOf(made.path), 0700u);
  }

  const std::string base = (folder / "Recovered y.fdb").string();
  // The calls build on each other: the first takes the free name without a number, and each later
  // one finds the earlier folders and moves on to " 2" and " 3".
  EXPECT_EQ(platform::CreateNumberedFolder(base).path, base);
  EXPECT_EQ(ModeOf(base), 0700u);
  EXPECT_EQ(platform::CreateNumberedFolder(base).path, base + " 2");
  EXPECT_EQ(platform::CreateNumberedFolder(base).path, base + " 3");

  // Bounded: a name taken a hundred times over is given up, with the reason.
  const std::string crowded = (folder / "crowded").string();
  fs::create_directory(crowded);
  // The plain name and the numbers 2 to 100 make 100 taken names. The search must end there with
  // an empty path and the last error, without trying " 101".
  for (int n = 2; n <= 100; ++n) fs::create_directory(crowded + " " + std::to_string(n));
  const platform::NumberedFolder none = platform::CreateNumberedFolder(crowded);
  EXPECT_TRUE(none.path.empty());
  EXPECT_EQ(none.error, EEXIST);
  EXPECT_FALSE(fs::exists(crowded + " 101"));
  ExpectVictimsUntouched();
}

// Unlike CreateNewFile, opening a log accepts an existing regular file and adds to its end. Links,
// folders and the FIFO are refused. Opening a FIFO for writing normally waits for a reader, and
// there is none here, so a blocking open would hang this test.
TEST_F(PrivateFilesTest, ALogIsAppendedToARealFileOnlyAndNeverBlocks) {
  struct Case {
    Planted planted;
    bool opened;
    const char* before;  // the file's text before the line, when opened
  };
  const Case cases[] = {{Planted::kNothing, true, ""},          {Planted::kFile, true, "left by an earlier run\n"},
                        {Planted::kFolder, false, nullptr},      {Planted::kLinkToFile, false, nullptr},
                        {Planted::kLinkToFolder, false, nullptr}, {Planted::kDanglingLink, false, nullptr},
                        {Planted::kFifo, false, nullptr}};
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(number);
    const fs::path name = folder / ("kestrune " + std::to_string(number++) + ".log");
    Plant(c.planted, name);
    platform::OpenedFile opened = platform::OpenLogForAppend(name.string());
    // Has to stop the test on a mismatch: for a refused kind c.before is null, and building a
    // string from it below would be undefined.
    ASSERT_EQ(opened.file != nullptr, c.opened);
    if (opened.file == nullptr) {
      // The error differs with what was planted, so it is only required to be set.
      EXPECT_NE(opened.error, 0);
      continue;
    }
    EXPECT_TRUE(platform::IsOwnFile(opened.file));
    std::fputs("a line\n", opened.file);
    std::fclose(opened.file);
    EXPECT_EQ(ReadWholeFile(name), std::string(c.before) + "a line\n");
    if (c.planted == Planted::kNothing) {
      EXPECT_EQ(ModeOf(name), 0600u);
    }
  }
  ExpectVictimsUntouched();
}

TEST_F(PrivateFilesTest, APrivateFolderIsTheUsersOwnRealFolderClosedToOthers) {
  const fs::path fresh = folder / "fresh";
  EXPECT_EQ(platform::MakePrivateFolder(fresh.string()), 0);
  EXPECT_EQ(ModeOf(fresh), 0700u);

  const fs::path open = folder / "open";
  fs::create_directory(open);
  // Setting permissions directly is not subject to the umask, so the folder really is 0777 before
  // the call.
  fs::permissions(open, fs::perms::all);
  EXPECT_EQ(platform::MakePrivateFolder(open.string()), 0);
  EXPECT_EQ(ModeOf(open), 0700u) << "others lose their way in before anything is made inside";

  const fs::path link = folder / "link";
  Plant(Planted::kLinkToFolder, link);
  EXPECT_NE(platform::MakePrivateFolder(link.string()), 0);
  // SetUp made this folder under umask 022, and 0777 without 022 is 0755. A chmod that followed
  // the link would have left 0700.
  EXPECT_EQ(ModeOf(victimFolder), 0755u) << "the folder behind the link keeps its mode";
  const fs::path file = folder / "file";
  Plant(Planted::kFile, file);
  EXPECT_NE(platform::MakePrivateFolder(file.string()), 0);
  ExpectVictimsUntouched();
}

// Identity belongs to the file and not to its name, so a symbolic link, a hard link and a path
// with "." in it all lead to the same value. The logger is given such an identity to recognise the
// input under whatever path it is asked to log to.
TEST_F(PrivateFilesTest, OneFileHasOneIdentityWhateverItsPath) {
  const fs::path link = folder / "link";
  Plant(Planted::kLinkToFile, link);
  fs::create_hard_link(victimFile, folder / "hard");
  const auto victim = platform::IdentityOfPath(victimFile.string());
  // Stops here if the lookup failed, because further failed lookups might compare equal to it and
  // prove nothing.
  ASSERT_TRUE(victim);
  EXPECT_EQ(platform::IdentityOfPath(link.string()), victim);
  EXPECT_EQ(platform::IdentityOfPath((folder / "hard").string()), victim);
  EXPECT_EQ(platform::IdentityOfPath((folder / "." / "victim.txt").string()), victim);
  EXPECT_NE(platform::IdentityOfPath(victimFolder.string()), victim);
  EXPECT_FALSE(platform::IdentityOfPath((folder / "absent").string()));
  std::FILE* open = std::fopen(victimFile.c_str(), "rb");
  // An open stream gives the same identity as the path, so a file can be compared after it has
  // been opened.
  EXPECT_EQ(platform::IdentityOfFile(open), victim);
  std::fclose(open);
}

// The logger's files: the early log under the shared temporary folder, the
// host's log path and the fallbacks in the home and temporary folders.
class LoggerFilesTest : public PrivateFilesTest {
 protected:
  void SetUp() override {
    // The base part comes first, as it sets the umask under which the folders below are made. The
    // environment variables are members and so are set before SetUp runs; they already name these
    // folders when they are created.
    PrivateFilesTest::SetUp();
    fs::create_directories(folder / "tmp");
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "system tmp");
  }
  std::string FallbackText() const { return ReadWholeFile(folder / "home/log_ib.log"); }
  portable_test::EnvironmentVariable temp{"QUELLMARKTMP", folder.Text("tmp")};
  portable_test::EnvironmentVariable home{portable_test::HomeFolderVariable(), folder.Text("home")};
  portable_test::EnvironmentVariable systemTemp{"TMPDIR", folder.Text("system tmp")};
};

TEST_F(LoggerFilesTest, TheEarlyLogLiesInTheUsersOwnFoldersOnly) {
  {
    // The block ends this Logger before the link is planted. Planting fails if tmp_0 still exists,
    // so the test relies on that name being free once the Logger is gone.
    Logger log("ib");
    const fs::path early = log.EarlyLogPath();
    EXPECT_EQ(ModeOf(early), 0600u);
    EXPECT_EQ(ModeOf(early.parent_path()), 0700u);
    EXPECT_EQ(ModeOf(folder / "tmp/tmp_ib"), 0700u);
  }
  // A link where the numbered subfolder goes is removed, not entered.
  fs::create_directory_symlink(victimFolder, folder / "tmp/tmp_ib/tmp_0");
  {
    Logger log("ib");
    EXPECT_FALSE(fs::is_symlink(folder / "tmp/tmp_ib/tmp_0"));
    EXPECT_TRUE(fs::exists(log.EarlyLogPath()));
  }
  // A link in place of the whole folder: no early log at all.
  fs::remove_all(folder / "tmp/tmp_ib");
  fs::create_directory_symlink(victimFolder, folder / "tmp/tmp_ib");
  // With a link in place of its folder the constructor throws and leaves no half-made Logger
  // behind.
  EXPECT_THROW(Logger("ib"), std::runtime_error);
  ExpectVictimsUntouched();
}

TEST_F(LoggerFilesTest, ALogPathThatCannotBeTakenIsNamedWithWhyAndWhereTheLogWent) {
  const fs::path link = folder / "link.log";
  Plant(Planted::kLinkToFile, link);
  const fs::path input = folder / "input.fdb";
  WriteWholeFile(input, "the database's bytes");
  // Each reason is matched as a fragment. "symbolic links" comes from the system's text for ELOOP,
  // "Too many levels of symbolic links", while the input is refused for its identity, since it is
  // an ordinary file that could be opened.
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {link.string(), "symbolic links"},
      {input.string(), "it is the database file being recovered, which is never written"},
      {(folder / "no/such/folder/x.log").string(), "No such file"},
      {victimFolder.string(), "Is a directory"},
  };
  // One Logger goes through all the cases, so each SetLogFile call also has to work after an
  // earlier one has fallen back.
  Logger log("ib");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The result tells where the log really is (path) and why the requested place was not used
    // (refusal).
    const LogPlacement placement = log.SetLogFile(c.path.c_str(), platform::IdentityOfPath(input.string()));
    EXPECT_EQ(placement.path, folder.Text("home/log_ib.log"));
    EXPECT_NE(placement.refusal.find(c.why), std::string::npos) << placement.refusal;
    log.Info("a line of the run");
    EXPECT_NE(FallbackText().find("The log cannot be written to " + c.path + " ("), std::string::npos);
  }
  EXPECT_EQ(ReadWholeFile(input), "the database's bytes");
  EXPECT_NE(FallbackText().find("a line of the run"), std::string::npos);
  ExpectVictimsUntouched();

  // A fallback that is a link is passed over for the next, the temporary folder.
  fs::remove(folder / "home/log_ib.log");
  fs::create_symlink(victimFile, folder / "home/log_ib.log");
  // link.log is refused again, then the home fallback is refused as a link, which leaves the
  // folder named by TMPDIR. No input identity is passed here, so the refusals rest on the links
  // alone.
  const LogPlacement placement = log.SetLogFile(link.string().c_str());
  EXPECT_EQ(placement.path, folder.Text("system tmp/log_ib.log"));
  EXPECT_EQ(ModeOf(placement.path), 0600u);
  ExpectVictimsUntouched();

  // After all the refusals the same Logger still takes a usable path, and an empty refusal is the
  // sign that the request was met.
  const LogPlacement taken = log.SetLogFile(folder.Text("fresh.log").c_str());
  EXPECT_EQ(taken.path, folder.Text("fresh.log"));
  EXPECT_TRUE(taken.refusal.empty());
}

}  // namespace
