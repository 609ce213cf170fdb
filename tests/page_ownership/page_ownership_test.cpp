// A file holds more than its database: another database appended to it, or
// the tail of a larger one that it was copied over. kestrune -L recovers the
// database alone, as from its own file, and the log reports the pages past
// its end. And a file that changes while it is read is reported, not
// recovered as a whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "child_process.h"
#include "file_text.h"
#include "firebird_root.h"
#include "folder_files.h"
#include "isql.h"
#include "run/engine_lifetime.h"
#include "run/file_recover.h"
#include "run/result_lists.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using portable_test::PathText;
using portable_test::ScratchFolder;
using kestrune::test::FirstDifference;

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EngineLoad(); }
  void TearDown() override { EngineUnload(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// EMPLOYEE as Firebird 3 makes it from its examples.
fs::path MakeEmployee(const fs::path& into) {
  kestrune::test::FirebirdRoot root;
  kestrune::test::IsqlOptions options;
  options.workingDirectory = root.WorkFolder();
  const auto made = kestrune::test::RunIsqlScript(root, KESTRUNE_EMPLOYEE_SCRIPT, options);
  EXPECT_TRUE(made.Succeeded()) << made.err;
  fs::copy_file(root.WorkFolder() / "employee.fdb", into);
  return into;
}

void CopyOf(const std::string& name, const fs::path& into) {
  if (name == "EMPLOYEE") {
    MakeEmployee(into);
  } else {
    fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / name, into);
  }
  fs::permissions(into, fs::perms::owner_write, fs::perm_options::add);
}

// Every file of the one recovered folder under output, by its path inside it.
std::map<std::string, std::string> RecoveredFiles(const fs::path& output) {
  for (const auto& folder : fs::directory_iterator(output))
    if (folder.is_directory()) return kestrune::test::FolderFiles(folder.path());
  return {};
}

struct LowLevelRun {
  int exitCode = -1;
  std::map<std::string, std::string> files;
  std::string log;
};

LowLevelRun RunLowLevel(const fs::path& database, const fs::path& output) {
  fs::create_directories(output);
  kestrune::test::ProcessRequest request;
  request.argv = {KESTRUNE_PROGRAM, "-L", "-l", PathText(output / "run.log"), PathText(database), PathText(output)};
  request.timeLimit = std::chrono::minutes(5);
  const auto run = kestrune::test::RunProcess(request);
  LowLevelRun result;
  result.exitCode = run.exitCode;
  result.log = kestrune::test::ReadWhole(output / "run.log");
  fs::remove(output / "run.log");
  result.files = RecoveredFiles(output);
  return result;
}


// The database, then the other database's bytes: appended after its end, or
// (the other being larger) left past its end by a copy over the other.
void PutAfter(const fs::path& database, const fs::path& other, bool overwrite) {
  const std::string own = kestrune::test::ReadWhole(database);
  std::string bytes = kestrune::test::ReadWhole(other);
  if (overwrite) {
    ASSERT_GT(bytes.size(), own.size()) << other;
    bytes.replace(0, own.size(), own);
  } else {
    bytes.insert(0, own);
  }
  std::ofstream out(database, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << database;
}

void ZeroPage(const fs::path& database, uint32_t page) {
  std::string bytes = kestrune::test::ReadWhole(database);
  const uint32_t pageSize =
      static_cast<uint8_t>(bytes.at(16)) | static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(17))) << 8;
  bytes.replace(size_t{page} * pageSize, pageSize, std::string(pageSize, '\0'));
  std::ofstream out(database, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << database;
}

TEST(PageOwnershipTest, LowLevelRunsTakeNoPageOfWhatLiesPastTheDatabasesEnd) {
  struct Case {
    const char* database;
    const char* other;
    bool overwrite;      // the database copied over the other, larger file
    bool inventoryLost;  // its first page inventory page zeroed: only page numbers tell
    const char* reported;
  };
  const Case cases[] = {
      {"EMPLOYEE", "fb30_test_ods12_1.fdb", false, false, "pages past the database's end"},
      {"EMPLOYEE", "fb30_test_ods12_1.fdb", true, false, "pages past the database's end"},
      {"EMPLOYEE", "fb30_test_ods12_1.fdb", false, true, "pages whose own page number is not their place"},
      {"fb25_test_ods11_2.fdb", "fb21_test_ods11_1.fdb", false, false, "pages past the database's end"},
      {"fb21_test_ods11_1.fdb", "hospital_ods11_2.fdb", true, false, "pages past the database's end"},
      {"employee_ods11_1.gdb", "activity_ods10_0.fdb", false, false, "pages past the database's end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.database) + (c.overwrite ? " over " : " then ") + c.other +
                 (c.inventoryLost ? ", page 1 zeroed" : ""));
    const ScratchFolder folder("kestrune-page-ownership");
    // Both runs read the same path, so that the scripts that name it agree.
    const fs::path database = folder / "db.fdb";
    const fs::path other = folder / "other.fdb";
    CopyOf(c.database, database);
    CopyOf(c.other, other);
    if (c.inventoryLost) ZeroPage(database, 1);
    const LowLevelRun alone = RunLowLevel(database, folder / "alone");
    ASSERT_EQ(alone.exitCode, 0) << alone.log;
    ASSERT_GT(alone.files.size(), 3u);

    PutAfter(database, other, c.overwrite);
    const LowLevelRun mixed = RunLowLevel(database, folder / "mixed");
    EXPECT_EQ(mixed.exitCode, 0) << mixed.log;
    EXPECT_EQ(FirstDifference(mixed.files, alone.files), "");
    EXPECT_NE(mixed.log.find(c.reported), std::string::npos) << mixed.log;
  }
}

// How the input changes once its catalogue is read.
enum class Change { kShrink, kGrow, kTouch };

struct ChangeContext {
  fs::path file;
  Change change;
  bool done = false;
};

// The engine's own progress (its text is null) starts once the catalogue is
// read; the first such call changes the file.
void ChangeOnProgress(const char* text, int32_t, void* context) {
  auto* change = static_cast<ChangeContext*>(context);
  if (text != nullptr || change->done) return;
  change->done = true;
  switch (change->change) {
    case Change::kShrink:
      fs::resize_file(change->file, fs::file_size(change->file) / 2);
      break;
    case Change::kGrow:
      fs::resize_file(change->file, fs::file_size(change->file) + 8192);
      break;
    case Change::kTouch:
      fs::last_write_time(change->file, fs::last_write_time(change->file) - std::chrono::hours(1));
      break;
  }
}

TEST(InputChangeTest, AnInputThatChangesDuringTheRunIsReportedAndNoWholeRecovery) {
  for (const Change change : {Change::kShrink, Change::kGrow, Change::kTouch}) {
    SCOPED_TRACE(static_cast<int>(change));
    const ScratchFolder folder("kestrune-input-change");
    const fs::path database = folder / "db.fdb";
    CopyOf("fb25_test_ods11_2.fdb", database);
    const fs::path output = folder / "out";
    fs::create_directories(output);
    ChangeContext context{database, change};
    const int32_t result = RunFileRecover(PathText(database).c_str(), PathText(output).c_str(), nullptr,
                                          ChangeOnProgress, &context, PathText(folder / "run.log").c_str());
    const std::string log = kestrune::test::ReadWhole(folder / "run.log");
    ASSERT_TRUE(context.done);
    EXPECT_EQ(result, VORL_PARTIAL_RECOVERY) << log;
    EXPECT_NE(log.find("The input changed during the run: " + PathText(database)), std::string::npos) << log;
    const ResultLists& lists = TheResultLists();
    bool reported = false;
    for (size_t i = 0; i < lists.names.Texts().size(); ++i) {
      reported |= lists.names.Texts()[i] == "Input" && lists.values.Texts()[i] == "changed during the run";
    }
    EXPECT_TRUE(reported);
  }
}

TEST(InputChangeTest, AnUnchangedInputRecoversWhole) {
  const ScratchFolder folder("kestrune-input-change");
  const fs::path database = folder / "db.fdb";
  CopyOf("fb25_test_ods11_2.fdb", database);
  const fs::path output = folder / "out";
  fs::create_directories(output);
  const int32_t result = RunFileRecover(PathText(database).c_str(), PathText(output).c_str(), nullptr, nullptr,
                                        nullptr, PathText(folder / "run.log").c_str());
  EXPECT_EQ(result, VORL_OK) << kestrune::test::ReadWhole(folder / "run.log");
}

}  // namespace
