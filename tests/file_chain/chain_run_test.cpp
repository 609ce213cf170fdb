// Whole runs of kestrune on a two-file database that Firebird 3 makes, and on
// copies whose header entry names other files: only the database's own
// continuation is read, nothing blocks, and every file a header names is
// reported. Input files that are no files are refused before anything is
// written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::FirebirdRoot;
using kestrune::test::ProcessRequest;
using kestrune::test::ProcessResult;
using kestrune::test::RunIsqlText;
using kestrune::test::RunProcess;
using kestrune::test::TempDir;

constexpr int kRows = 20000;
// What every row of the other databases holds, and no row of ours.
constexpr const char* kForeignText = "FOREIGN-ROW";
// Where the header entries of a Firebird 3 header page begin.
constexpr size_t kHeaderEntries = 132;
constexpr uint8_t kFileEntry = 2;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AnyFileHolds(const fs::path& folder, const std::string& text) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && ReadBytes(entry.path()).find(text) != std::string::npos) return true;
  }
  return false;
}

// The folder a run made inside output; empty when it made none.
fs::path RecoveredFolder(const fs::path& output) {
  if (!fs::exists(output)) return {};
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory() && entry.path().filename().string().rfind("Recovered", 0) == 0) return entry.path();
  }
  return {};
}

// Puts entry in place of the name of the next file that the header of a
// Firebird 3 primary file records, keeping its other entries.
void SetNextFileEntry(const fs::path& primary, const std::string& entry) {
  std::fstream file(primary, std::ios::binary | std::ios::in | std::ios::out);
  std::vector<char> header(1024);
  file.read(header.data(), static_cast<std::streamsize>(header.size()));
  std::string entries;
  for (size_t at = kHeaderEntries; header[at] != 0; at += 2 + static_cast<uint8_t>(header[at + 1])) {
    if (header[at] == kFileEntry) {
      entries += static_cast<char>(kFileEntry);
      entries += static_cast<char>(entry.size());
      entries += entry;
    } else {
      entries.append(&header[at], 2 + static_cast<uint8_t>(header[at + 1]));
    }
  }
  ASSERT_NE(entries.find(entry), std::string::npos) << "the primary names no next file";
  entries.resize(header.size() - kHeaderEntries, '\0');
  file.seekp(kHeaderEntries);
  file.write(entries.data(), static_cast<std::streamsize>(entries.size()));
}

class ChainRunTest : public ::testing::Test {
 protected:
  // Our two-file database CHAIN (its second file from page 300 on), a
  // database of someone else readable by its owner only, and another
  // two-file database whose second file begins at page 250. Made once.
  static void SetUpTestSuite() {
    root_ = std::make_unique<FirebirdRoot>();
    made_ = root_->WorkFolder() / "made";
    fs::create_directories(made_);
    Make("CREATE DATABASE '" + (made_ / "chain.fdb").string() + "' PAGE_SIZE 4096 FILE '" +
             (made_ / "chain.fd2").string() + "' STARTING AT PAGE 300;\n",
         "own row ");
    Make("CREATE DATABASE '" + (made_ / "secret.fdb").string() + "' PAGE_SIZE 4096;\n", kForeignText);
    fs::permissions(made_ / "secret.fdb", fs::perms::owner_read | fs::perms::owner_write);
    Make("CREATE DATABASE '" + (made_ / "other.fdb").string() + "' PAGE_SIZE 4096 FILE '" +
             (made_ / "other.fd2").string() + "' STARTING AT PAGE 250;\n",
         kForeignText);
  }
  static void TearDownTestSuite() { root_.reset(); }

  static void Make(const std::string& create, const std::string& text) {
    const std::string sql = create +
                            "CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(60));\n"
                            "SET TERM ^;\n"
                            "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
                            "  WHILE (i < " + std::to_string(kRows) + ") DO BEGIN\n"
                            "    INSERT INTO T VALUES (:i, '" + text + "' || :i); i = i + 1;\n"
                            "  END\n"
                            "END^\n"
                            "SET TERM ;^\n"
                            "COMMIT;\n";
    const auto made = RunIsqlText(*root_, sql);
    ASSERT_TRUE(made.Succeeded()) << made.err;
  }

  // kestrune on input into output, with settings of its own, killed when it
  // outlives a minute.
  ProcessResult Run(const fs::path& input, const fs::path& output, bool followFilePaths = false) {
    fs::create_directories(output);
    ProcessRequest request;
    request.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string()};
    if (followFilePaths) request.argv.push_back("--follow-file-paths");
    request.argv.push_back(input.string());
    request.argv.push_back(output.string());
    request.environment = {{"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
                           {"QUELLMARKTMP", folder_.path().string()}};
    request.timeLimit = std::chrono::minutes(1);
    return RunProcess(request);
  }

  // The rows of T in the database rebuilt from a run's folder; -1 when
  // there is none.
  long RebuiltRows(const fs::path& output) {
    const fs::path recovered = RecoveredFolder(output);
    if (recovered.empty()) return -1;
    const auto rebuilt = kestrune::test::RebuildFromFolder(recovered, *root_);
    EXPECT_TRUE(rebuilt.Completed()) << rebuilt.setupError;
    kestrune::test::IsqlOptions options;
    options.database = recovered / "Recovered_chain.fdb";
    const auto counted = RunIsqlText(*root_, "SET LIST ON;\nSELECT COUNT(*) AS N FROM T;\n", options);
    // SET LIST gives the count as "N <count>".
    const size_t digits = counted.out.find_first_of("0123456789", counted.out.find('N'));
    if (counted.out.find('N') == std::string::npos || digits == std::string::npos) return -1;
    return std::stol(counted.out.substr(digits));
  }

  // A copy of our primary file alone in a folder of its own.
  fs::path CopyPrimary(const std::string& folder) {
    fs::create_directories(folder_.path() / folder);
    const fs::path copy = folder_.path() / folder / "chain.fdb";
    fs::copy_file(made_ / "chain.fdb", copy);
    return copy;
  }

  static inline std::unique_ptr<FirebirdRoot> root_;
  static inline fs::path made_;
  TempDir folder_{"kestrune-chain"};
};

TEST_F(ChainRunTest, TheSecondFileIsFoundBesideTheCopyOrAtItsRecordedPathWhenAsked) {
  struct Case {
    const char* what;
    bool secondBeside;
    bool followFilePaths;
    fs::path secondRead;  // empty: none is read
  };
  const Case cases[] = {
      {"a copy of both files, by default", true, false, folder_.path() / "beside/chain.fd2"},
      {"the primary alone, by the recorded path", false, true, made_ / "chain.fd2"},
      {"the primary alone, by default", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.secondBeside ? "beside" : c.followFilePaths ? "follow" : "alone";
    const fs::path input = CopyPrimary(name);
    if (c.secondBeside) fs::copy_file(made_ / "chain.fd2", input.parent_path() / "chain.fd2");
    const fs::path output = folder_.path() / (name + " out");
    const auto run = Run(input, output, c.followFilePaths);
    ASSERT_FALSE(run.timedOut);
    // A file of the chain not read loses its pages: a partial recovery.
    EXPECT_EQ(run.exitCode, c.secondRead.empty() ? 7 : 0) << run.err;
    const std::string log = ReadBytes(output / "kestrune.log");
    EXPECT_NE(run.out.find("Chain file 1"), std::string::npos) << run.out;
    if (!c.secondRead.empty()) {
      EXPECT_NE(log.find("Database file 1 of the chain: " + c.secondRead.string() + " (recorded as " +
                         (made_ / "chain.fd2").string() + ")"),
                std::string::npos)
          << log;
      EXPECT_EQ(RebuiltRows(output), kRows);
    } else {
      EXPECT_NE(log.find("is not read: it is missing; the pages it holds are lost (it was looked for beside"),
                std::string::npos)
          << log;
      EXPECT_NE(run.out.find("Not read"), std::string::npos) << run.out;
      const long rows = RebuiltRows(output);
      EXPECT_GE(rows, 0);
      EXPECT_LT(rows, kRows) << "the rows on the second file are lost with it";
    }
  }
}

TEST_F(ChainRunTest, HeaderEntriesNamingOtherFilesReadNoneOfThem) {
  const fs::path place = folder_.path() / "places";
  fs::create_directories(place / "folder");
  ASSERT_EQ(mkfifo((place / "pipe").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string entry;
    bool followFilePaths;
    const char* placedBeside;  // a file of made_ copied beside the primary under the entry's name
    const char* fifoBeside;    // a FIFO made beside the primary under this name
    std::string refusal;
  };
  const std::string secret = (made_ / "secret.fdb").string();
  const Case cases[] = {
      {"another database's file, at its path", secret, true, nullptr, nullptr,
       "it is no continuation of this database: it is the first file of a database"},
      {"another database's file, looked for beside", secret, false, nullptr, nullptr, "it is missing"},
      {"another database's file beside", "/elsewhere/secret.fdb", false, "secret.fdb", nullptr,
       "it is no continuation of this database: it is the first file of a database"},
      {"another chain's second file beside", "/elsewhere/other.fd2", false, "other.fd2", nullptr,
       "it is no continuation of this database: it begins at page 250, not at 300"},
      {"a path up and out of the folder", "../made/chain.fd2", false, nullptr, nullptr, "it is missing"},
      {"a FIFO, at its path", (place / "pipe").string(), true, nullptr, nullptr, "it is no regular file"},
      {"a FIFO beside", "/elsewhere/pipe", false, nullptr, "pipe", "it is no regular file"},
      {"/dev/zero", "/dev/zero", true, nullptr, nullptr, "it is no regular file"},
      {"a folder", (place / "folder").string(), true, nullptr, nullptr, "it is no regular file"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "case " + std::to_string(++number);
    const fs::path input = CopyPrimary(name);
    SetNextFileEntry(input, c.entry);
    if (c.placedBeside != nullptr) fs::copy_file(made_ / c.placedBeside, input.parent_path() / c.placedBeside);
    if (c.fifoBeside != nullptr) {
      ASSERT_EQ(mkfifo((input.parent_path() / c.fifoBeside).c_str(), 0600), 0);
    }
    const fs::path output = folder_.path() / (name + " out");
    const auto run = Run(input, output, c.followFilePaths);
    ASSERT_FALSE(run.timedOut) << "the run blocked";
    EXPECT_EQ(run.exitCode, 7) << run.err;
    const std::string log = ReadBytes(output / "kestrune.log");
    EXPECT_NE(log.find("(recorded as " + c.entry + "), is not read: " + c.refusal + "; the pages it holds are lost"),
              std::string::npos)
        << log;
    EXPECT_NE(run.out.find("Not read"), std::string::npos) << run.out;
    ASSERT_FALSE(RecoveredFolder(output).empty());
    EXPECT_FALSE(AnyFileHolds(RecoveredFolder(output), kForeignText)) << "a row of another database was read";
    EXPECT_TRUE(AnyFileHolds(RecoveredFolder(output), "own row 1")) << "the primary's own rows are read";
  }
}

TEST_F(ChainRunTest, AnInputThatIsNoFileIsRefusedAtOnceAndNothingIsWritten) {
  const fs::path place = folder_.path() / "inputs";
  fs::create_directories(place / "folder.fdb");
  ASSERT_EQ(mkfifo((place / "pipe.fdb").c_str(), 0600), 0);
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (place / "socket.fdb").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening, 1), 0);
  const fs::path inputs[] = {place / "pipe.fdb", place / "socket.fdb", "/dev/zero", place / "folder.fdb"};
  int number = 0;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const fs::path output = folder_.path() / ("input " + std::to_string(++number));
    const auto started = std::chrono::steady_clock::now();
    const auto run = Run(input, output);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    ASSERT_FALSE(run.timedOut) << "the run blocked";
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;
    EXPECT_NE(run.err.find("cannot open the input file"), std::string::npos) << run.err;
    EXPECT_TRUE(RecoveredFolder(output).empty()) << "a folder was made for a file that cannot be read";
  }
  close(listening);
}

}  // namespace
