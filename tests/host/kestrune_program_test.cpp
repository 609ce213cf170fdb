// The kestrune program as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "firebird_root.h"
#include "isql.h"

namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means the shell that ran the program did not exit normally.
struct ProgramRun {
  int exitCode;
  std::string out;
  std::string err;
};

// GoogleTest makes a new fixture object for each test, so each has a folder of its own for its
// settings, inputs and captured output, and no test sees what another left behind.
class KestruneProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, which is why it is given the string's own writable
    // buffer.
    std::string pattern = (fs::temp_directory_path() / "kestrune-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Set only once the folder exists: TearDown runs after a failed SetUp too, and then has just
    // an empty path, for which remove_all does nothing.
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs kestrune with its settings kept in the test folder.
  ProgramRun Run(const std::string& arguments) {
    // The two variables are set for this one command; the rest of the environment comes from the
    // test process, which the password test relies on. The arguments go to the shell as they
    // stand, so callers put paths in single quotes. Both output files are overwritten by the next
    // run, so their text is returned with the result.
    std::string command = "XDG_CONFIG_HOME='" + (folder / "config").string() + "' QUELLMARKTMP='" +
                          folder.string() + "' '" KESTRUNE_PROGRAM "' " + arguments + " > '" +
                          (folder / "out.txt").string() + "' 2> '" + (folder / "err.txt").string() + "'";
    // system waits for the command to end, so both output files are complete when they are read
    // below.
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(folder / "out.txt"), Read(folder / "err.txt")};
  }
  // A file that cannot be opened reads as empty text, not as an error.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Tests work on a copy, so they may damage it. copy_file throws when the target exists, so a
  // test can take a given name once.
  std::string CorpusCopy(const char* name) {
    fs::copy_file(fs::path(CORPUS_DIR) / name, folder / name);
    return (folder / name).string();
  }
  fs::path folder;
};

TEST_F(KestruneProgram, RecoversAFileAndPrintsTheResultTable) {
  std::string input = CorpusCopy("fb30_test_ods12_1.fdb");
  // The space in the name shows that an output path is kept whole on its way through the program.
  std::string output = (folder / "out folder").string();
  ProgramRun run = Run("'" + input + "' '" + output + "'");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Pass 1: analyzing database...\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("progress 100%\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Item"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Interbase Database"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Recovered folder: " + output + "/Recovered fb30_test_ods12_1.fdb "), std::string::npos)
      << run.out;
  // Without --log the log goes into the output folder under this name.
  EXPECT_TRUE(fs::exists(fs::path(output) / "kestrune.log"));
}

TEST_F(KestruneProgram, VersionAndTheInspectionsArgumentsAreTaken) {
  ProgramRun version = Run("--version");
  EXPECT_EQ(version.exitCode, 0);
  // rfind from position 0 can match at the start alone, so this is a prefix check that leaves the
  // rest of the version open.
  EXPECT_EQ(version.out.rfind("kestrune 0.", 0), 0u) << version.out;
  // An inspection's folder defaults to the current one; a third name is refused.
  EXPECT_EQ(Run("--inspect a b c").exitCode, 2);
  EXPECT_NE(Run("--help").out.find("--inspect"), std::string::npos);
}

TEST_F(KestruneProgram, FailuresExitWithTheirOwnCodeAndMessage) {
  ProgramRun missing = Run("'" + (folder / "absent.fdb").string() + "' '" + folder.string() + "'");
  EXPECT_EQ(missing.exitCode, 4);
  EXPECT_NE(missing.err.find("cannot open the input file"), std::string::npos) << missing.err;

  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // run. The file opens well, and it is its content that fails: code 3, not the 4 of a file that
  // cannot be opened.
  std::ofstream(folder / "garbage.fdb") << std::string(5000, 'x');
  ProgramRun garbage = Run("'" + (folder / "garbage.fdb").string() + "' '" + folder.string() + "'");
  EXPECT_EQ(garbage.exitCode, 3);
  EXPECT_NE(garbage.err.find("holds no readable database"), std::string::npos) << garbage.err;

  ProgramRun wrong = Run("only-one-argument");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("Usage: kestrune"), std::string::npos);

  // Help that was asked for goes to standard output with code 0, while the usage text after a
  // mistake goes to standard error with code 2.
  ProgramRun help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Kestrune.conf"), std::string::npos);
  for (const char* status : {"  0    ", "  6    ", "  7    partial recovery", "  8    ", "  130  "})
    EXPECT_NE(help.out.find(status), std::string::npos) << status;
}

// Zeroes the first data page of a user table (relation id 128 on): its rows
// are lost with it.
void ZeroAUserDataPage(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  unsigned char size[2] = {};
  file.seekg(16);
  file.read(reinterpret_cast<char*>(size), 2);
  // The size is stored low byte first, and the shift binds before the or: bytes 0x00 and 0x20 give
  // 0 | 32 << 8 = 8192.
  const size_t pageSize = size[0] | size[1] << 8;
  // A size of 0 would keep the loop below reading nothing without end, and the loop also needs
  // pages long enough to hold bytes 20 and 21.
  ASSERT_GE(pageSize, 1024u);
  std::string page(pageSize, '\0');
  // Starts at 1 to leave the header page alone, and ends at the first page that cannot be read in
  // full.
  for (size_t number = 1; file.seekg(static_cast<std::streamoff>(number * pageSize)), file.read(page.data(), pageSize);
       ++number) {
    // The casts keep a byte of 0x80 or more from turning negative where char is signed: 0x80 and
    // 0x00 must give 128, the first user table, not -128. A first byte of 5 marks a data page.
    const auto relation = static_cast<unsigned char>(page[20]) | static_cast<unsigned char>(page[21]) << 8;
    if (page[0] != 5 || relation < 128) continue;
    file.clear();
    // The read moved the position to the next page, and a file stream has one position for reading
    // and writing, so it must go back before the write.
    file.seekp(static_cast<std::streamoff>(number * pageSize));
    file.write(std::string(pageSize, '\0').data(), static_cast<std::streamsize>(pageSize));
    return;
  }
  FAIL() << "no data page of a user table in " << path;
}

TEST_F(KestruneProgram, APartialRecoveryExitsWith7AndSaysSo) {
  const std::string input = CorpusCopy("fb30_test_ods12_1.fdb");
  ZeroAUserDataPage(input);
  ProgramRun run = Run("'" + input + "' '" + (folder / "out").string() + "'");
  // A loss does not stop the run: the folder is still written and named, and code 7 with the
  // message on standard error sets it apart from a whole recovery.
  EXPECT_EQ(run.exitCode, 7) << run.out << run.err;
  EXPECT_NE(run.err.find("partial recovery"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Lost in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Recovered folder: "), std::string::npos) << run.out;
}

// A Firebird 4 file whose header names a version its pages allow but the
// engine does not read (major at byte 18, minor at byte 64): Firebird 4's
// pages cannot tell themselves from a later version's.
TEST_F(KestruneProgram, VersionsItDoesNotReadAreRefusedByName) {
  kestrune::test::FirebirdRoot root(kestrune::test::FirebirdRoot::Firebird4Options());
  const fs::path made = root.WorkFolder() / "FOUR.FDB";
  const auto created = kestrune::test::RunIsqlText(root, "CREATE DATABASE '" + made.string() + "';\n");
  ASSERT_TRUE(created.Succeeded()) << created.out << created.err;
  // One case moves the major version past Firebird 4's 13, the other keeps 13 and raises the
  // minor.
  const struct {
    uint8_t major;
    uint8_t minor;
    const char* named;
  } cases[] = {
      {14, 0, "a database of ODS 14.0 (Firebird),"},
      {13, 2, "a database of ODS 13.2 (Firebird),"},
  };
  for (const auto& c : cases) {
    const std::string input = (folder / "versioned.fdb").string();
    // copy_file refuses an existing target, so the copy of the case before goes first; in the
    // first round there is nothing to remove, which is no error.
    fs::remove(input);
    fs::copy_file(made, input);
    {
      // The inner block closes the stream, so both bytes are written out before the program opens
      // the file.
      std::fstream file(input, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(18);
      file.put(static_cast<char>(c.major));
      file.seekp(64);
      file.put(static_cast<char>(c.minor));
    }
    // A folder for each case, such as "out 14.0", so that the listing below shows the files of one
    // run.
    const fs::path output = folder / ("out " + std::to_string(c.major) + "." + std::to_string(c.minor));
    ProgramRun run = Run("'" + input + "' '" + output.string() + "'");
    EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("Not supported"), std::string::npos) << run.out;
    // Nothing but the log.
    for (const auto& entry : fs::directory_iterator(output))
      EXPECT_EQ(entry.path().filename(), "kestrune.log") << entry.path();
  }
}

TEST_F(KestruneProgram, OneRunOptionsReachTheEngineWithoutTouchingTheUserSettings) {
  std::string input = CorpusCopy("fb25_test_ods11_2.fdb");
  fs::create_directories(folder / "config/Brindlewood");
  // Run points XDG_CONFIG_HOME at this config folder. The setting differs from the option on
  // purpose: the log must show RECREATE, and the file must still say CREATE afterwards.
  std::ofstream(folder / "config/Brindlewood/Kestrune.conf") << "CREATE_COMMAND=CREATE\n";
  std::string log = (folder / "run.log").string();
  ProgramRun run = Run("--table-command RECREATE --low-level --blob-folder '" + (folder / "blobs").string() +
                       "' --log '" + log + "' '" + input + "' '" + folder.string() + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string text = Read(log);
  EXPECT_NE(text.find("To create tables command RECREATE"), std::string::npos) << text;
  EXPECT_NE(text.find("Low laval recovery is on"), std::string::npos) << text;
  // The test did not make this folder, so its presence shows that the run took the option.
  EXPECT_TRUE(fs::is_directory(folder / "blobs"));
  EXPECT_EQ(Read(folder / "config/Brindlewood/Kestrune.conf"), "CREATE_COMMAND=CREATE\n");
}

}  // namespace

// The scripts carry no password, whatever the settings and the environment
// hold, and kestrune takes none on its command line, where every user of the
// machine could read it.
TEST_F(KestruneProgram, NoPasswordReachesTheRecoveredFolderOrTheCommandLine) {
  fs::create_directories(folder / "config" / "Brindlewood");
  std::ofstream(folder / "config" / "Brindlewood" / "Kestrune.conf") << "ADMIN_PASSWORD=settings-secret-3301\n";
  // Set in the test process because the shell started by Run inherits it.
  setenv("ISC_PASSWORD", "env-secret-3302", 1);
  std::string input = CorpusCopy("fb30_test_ods12_1.fdb");
  ProgramRun run = Run("'" + input + "' '" + (folder / "out").string() + "'");
  // Comes before the assertion, which would leave the test on failure and keep the variable set
  // for later tests in this process.
  unsetenv("ISC_PASSWORD");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder / "out")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string text = Read(entry.path());
    // Both planted values share this stem, so one search finds either.
    EXPECT_EQ(text.find("secret-330"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("PASSWORD '"), std::string::npos) << entry.path();
    if (entry.path().filename() == "database.sql") {
      // Compared whole, so that any added clause, such as a user name, fails too.
      EXPECT_EQ(text, "/* Recovered from ODS 12.0 */\nCREATE DATABASE 'Recovered_fb30_test_ods12_1.fdb' "
                      "DEFAULT CHARACTER SET NONE;\nCOMMIT;\n");
    }
  }
  // Guards the loop above, which would pass without checking anything if the folder were empty.
  EXPECT_GT(files, 10u);

  for (const char* option : {"-p secret-3303", "--password=secret-3303"}) {
    ProgramRun refused = Run(std::string(option) + " '" + input + "' '" + (folder / "refused").string() + "'");
    EXPECT_EQ(refused.exitCode, 2) << option;
    EXPECT_NE(refused.err.find("ISC_PASSWORD=... vorl_exec, or vorl_exec --password-stdin"), std::string::npos)
        << refused.err;
    // The missing log shows that the refusal came before a recovery began in that folder.
    EXPECT_FALSE(fs::exists(folder / "refused" / "kestrune.log")) << option;
  }
}
