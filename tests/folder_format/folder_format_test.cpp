// The engine writes a recovered folder; the wizard's and the function
// library's own readers take it up by the shared names, as they do in a
// rebuild.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BulkLoadList.h"
#include "CompletionMarker.h"
#include "ForcedWrites.h"
#include "ScriptList.h"
#include "UdfInstallation.h"
#include "blob_data_file.h"
#include "file_text.h"
#include "readable_folder.h"
#include "recovered_folder/folder_names.h"
#include "recovery_run.h"
#include "scripts/script_set.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace names = recovered_folder;

// A file with blobs in a table, of ODS 11.2.
constexpr char kSample[] = "fb25_test_ods11_2.fdb";

// The folder as the wizard takes it: ending in a separator.
QString WizardFolder(const fs::path& folder) { return QString::fromStdString(folder.string() + "/"); }

std::string Utf8(const QString& text) { return text.toStdString(); }

struct BlobLoad {
  std::string file;
  std::string offset;
};

// Every DATAFILE2BLOB('<file>', '<offset>') the folder's scripts hold.
std::vector<BlobLoad> BlobLoads(const fs::path& folder) {
  const std::string call = "DATAFILE2BLOB('";
  const std::string between = "', '";
  std::vector<BlobLoad> loads;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".sql") continue;
    const std::string text = kestrune::test::ReadWhole(entry.path());
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at)) {
      at += call.size();
      const size_t fileEnd = text.find(between, at);
      const size_t offsetEnd = fileEnd == std::string::npos ? fileEnd : text.find('\'', fileEnd + between.size());
      if (offsetEnd == std::string::npos) break;
      loads.push_back({text.substr(at, fileEnd - at),
                       text.substr(fileEnd + between.size(), offsetEnd - fileEnd - between.size())});
    }
  }
  return loads;
}

// Whether the library, confined to folders, finds a blob record at each load.
void ExpectTheLibraryLoads(const std::vector<BlobLoad>& loads, const std::vector<std::string>& folders) {
  for (const BlobLoad& load : loads) {
    const auto path = vorl_udf::ConfinePath(load.file, folders);
    ASSERT_TRUE(path) << load.file;
    const auto file = vorl_udf::ReadOnlyFile::Open(*path);
    ASSERT_TRUE(file) << load.file;
    const auto offset = vorl_udf::ParseRecordOffset(load.offset);
    ASSERT_TRUE(offset) << load.offset;
    EXPECT_TRUE(vorl_udf::LocateBlobRecord(*file, *offset)) << load.file << " at " << load.offset;
  }
}

class FolderFormatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = std::make_unique<kestrune::test::TempDir>("kestrune-folder-format");
    fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / kSample, work_->path() / kSample);
    inside_ = std::make_unique<kestrune::test::Recovery>(
        kestrune::test::Recover(work_->path() / kSample, work_->path() / "inside"));
    blobFolder_ = work_->path() / "blobs";
    kestrune::test::RecoverySettings elsewhere;
    elsewhere.options = {"--blob-folder", blobFolder_.string()};
    outside_ = std::make_unique<kestrune::test::Recovery>(
        kestrune::test::Recover(work_->path() / kSample, work_->path() / "outside", elsewhere));
  }
  static void TearDownTestSuite() {
    inside_.reset();
    outside_.reset();
    work_.reset();
  }

  static inline std::unique_ptr<kestrune::test::TempDir> work_;
  static inline std::unique_ptr<kestrune::test::Recovery> inside_;
  static inline std::unique_ptr<kestrune::test::Recovery> outside_;
  static inline fs::path blobFolder_;
};

TEST_F(FolderFormatTest, TheWizardRunsEveryScriptTheEngineListsAndReadsTheFolderAsComplete) {
  ASSERT_EQ(inside_->run.exitCode, 0) << inside_->run.out << inside_->run.err;
  const fs::path& folder = inside_->folder;
  const QStringList scripts = LoadScriptList(WizardFolder(folder) + QLatin1String(names::kRunScript));
  ASSERT_FALSE(scripts.isEmpty());
  EXPECT_EQ(Utf8(scripts.first()), names::kDatabaseScript);
  // The run list names each script of the folder once; load scripts run in
  // place of the scripts bulkload.txt says they stand for.
  std::set<std::string> listed;
  for (const QString& script : scripts) {
    EXPECT_TRUE(IsPlainScriptName(script)) << Utf8(script);
    EXPECT_TRUE(listed.insert(Utf8(script)).second) << Utf8(script);
  }
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".sql") written.insert(entry.path().filename().string());
  for (const BulkLoad& load : LoadBulkLoadList(WizardFolder(folder), scripts)) written.erase(Utf8(load.script));
  EXPECT_EQ(listed, written);

  const RecoveredOds ods = ReadRecoveredOds(WizardFolder(folder));
  EXPECT_EQ(ods.major, 11);
  EXPECT_EQ(ods.minor, 2);
  EXPECT_EQ(Utf8(NewDatabasePath(WizardFolder(folder))),
            (folder / (std::string(names::kDatabasePrefix) + kSample)).string());
  EXPECT_TRUE(IsMarkedComplete(WizardFolder(folder)));
  EXPECT_TRUE(fs::is_regular_file(folder / names::kReport));
  // No blob folder elsewhere: no record of one.
  EXPECT_TRUE(RecordedBlobFolder(QString::fromStdString(folder.string())).isEmpty());
}

TEST_F(FolderFormatTest, TheLibraryLoadsEveryBlobTheScriptsName) {
  const fs::path& folder = inside_->folder;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder / names::kBlobFolder)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_TRUE(vorl_udf::IsBlobDataFileName(entry.path().filename().string())) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 0u);
  const std::vector<BlobLoad> loads = BlobLoads(folder);
  ASSERT_FALSE(loads.empty());
  ExpectTheLibraryLoads(loads, {folder.string()});
}

TEST_F(FolderFormatTest, ABlobFolderElsewhereIsRecordedForTheWizardAndLoadedFromThere) {
  ASSERT_EQ(outside_->run.exitCode, 0) << outside_->run.out << outside_->run.err;
  const fs::path& folder = outside_->folder;
  EXPECT_FALSE(fs::exists(folder / names::kBlobFolder));
  const QString recorded = RecordedBlobFolder(QString::fromStdString(folder.string()));
  ASSERT_FALSE(recorded.isEmpty());
  EXPECT_EQ(fs::path(Utf8(recorded)).lexically_normal(), fs::absolute(blobFolder_).lexically_normal());
  const std::vector<BlobLoad> loads = BlobLoads(folder);
  ASSERT_FALSE(loads.empty());
  ExpectTheLibraryLoads(loads, {folder.string(), Utf8(recorded)});
}

TEST(FolderFormat, TheWizardTakesTheBulkLoadsTheEngineLists) {
  kestrune::test::TempDir folder("kestrune-bulk-list");
  ScriptSet scripts(folder.path().string());
  scripts.WriteWhole("T.sql", "");
  scripts.WriteWhole("T_0002.sql", "");
  scripts.WriteWhole("T_0003.sql", "");
  scripts.AddBulkLoad("T_load_0002.sql", 1500, {"T_0002.sql", "T_0003.sql"});
  scripts.Close();

  const QString wizardFolder = WizardFolder(folder.path());
  const QList<BulkLoad> loads =
      LoadBulkLoadList(wizardFolder, LoadScriptList(wizardFolder + QLatin1String(names::kRunScript)));
  ASSERT_EQ(loads.size(), 1);
  EXPECT_EQ(Utf8(loads[0].script), "T_load_0002.sql");
  EXPECT_EQ(loads[0].rows, 1500);
  EXPECT_EQ(loads[0].replaced, (QStringList{"T_0002.sql", "T_0003.sql"}));
  EXPECT_EQ(Utf8(RowsFolder(wizardFolder)), (folder.path() / names::kRowsFolder).string());
}

}  // namespace
