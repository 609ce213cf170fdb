// kestrune --carve on images made by the scattered image tool: a Firebird 3
// database's pages in three extents out of order amid random bytes and
// zeros, at offsets no page size divides, with an older copy of the same
// database elsewhere in the image. The carved newest copy rebuilds equal to
// the database, the older one is recovered apart and rebuilds equal to
// itself, the same through a real ext4 image and for Firebird 4's pages,
// and an extent lost from the newest copy is a loss, filled from
// the older copy only when asked and then marked stale.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "database_compare.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "scattered_image.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using carve_test::ScatteredImage;
using kestrune::test::FirebirdRoot;
using kestrune::test::ReadWhole;
using kestrune::test::TempDir;

constexpr uint32_t kPageSize = 4096;

struct Carved {
  int exitCode = -1;
  std::string out;
  fs::path folder;  // OUT/Carved <image>
};

Carved RunCarve(const fs::path& image, const fs::path& output, bool fillStale) {
  fs::create_directories(output);
  kestrune::test::ProcessRequest request;
  request.argv = {KESTRUNE_PROGRAM, "--carve"};
  if (fillStale) request.argv.push_back("--carve-fill-stale");
  request.argv.push_back(image.string());
  request.argv.push_back(output.string());
  request.timeLimit = std::chrono::minutes(5);
  const auto run = kestrune::test::RunProcess(request);
  EXPECT_FALSE(run.timedOut);
  Carved carved{run.exitCode, run.out, output / ("Carved " + image.filename().string())};
  EXPECT_TRUE(fs::is_directory(carved.folder)) << run.out << run.err;
  return carved;
}

// The database rebuilt from the recovered folder of one carved copy.
fs::path RebuildCopy(const FirebirdRoot& root, const fs::path& copyFolder) {
  for (const auto& entry : fs::directory_iterator(copyFolder)) {
    if (!entry.is_directory() || entry.path().filename().string().rfind("Recovered", 0) != 0) continue;
    const auto rebuilt = kestrune::test::RebuildFromFolder(entry.path(), root);
    EXPECT_TRUE(rebuilt.Completed()) << rebuilt.setupError;
    EXPECT_EQ(rebuilt.ErrorOutput().find("Statement failed"), std::string::npos) << rebuilt.ErrorOutput();
    for (const auto& made : fs::directory_iterator(entry.path()))
      if (made.path().filename().string().rfind("Recovered_", 0) == 0) return made.path();
  }
  ADD_FAILURE() << "no rebuilt database in " << copyFolder;
  return {};
}

// The copy's carved.fdb holds the file's bytes, up to the last page found:
// the pages after it are the file's free pages, zeros.
bool AssembledAs(const fs::path& copyFolder, const std::string& file) {
  const std::string carved = ReadWhole(copyFolder / "carved.fdb");
  return !carved.empty() && carved.size() <= file.size() && file.compare(0, carved.size(), carved) == 0 &&
         file.find_first_not_of('\0', carved.size()) == std::string::npos;
}

void MakeDatabases(const FirebirdRoot& root, const fs::path& newest, const fs::path& older) {
  const std::string sql = "create database '" + newest.string() + "' page_size 4096;\n" + R"(
create table t (id integer, name varchar(60), note blob sub_type text);
create table u (id integer, amount numeric(12,2));
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < 3000) do begin
    insert into t values (:i, 'row ' || :i || ' of a table over many pages',
                          iif(mod(:i, 10) = 0, 'note of row ' || :i, null));
    i = i + 1;
  end
  i = 0;
  while (i < 300) do begin
    insert into u values (:i, :i * 1.25);
    i = i + 1;
  end
end^
set term ;^
commit;
)";
  const auto made = kestrune::test::RunIsqlText(root, sql);
  ASSERT_TRUE(made.Succeeded()) << made.err;
  fs::copy_file(newest, older);
  kestrune::test::IsqlOptions onNewest;
  onNewest.database = newest;
  const auto changed = kestrune::test::RunIsqlText(root, R"(
update t set name = name || ' changed' where id < 600;
delete from t where id between 1000 and 1049;
insert into u select id + 1000, amount * 2 from u;
commit;
)", onNewest);
  ASSERT_TRUE(changed.Succeeded()) << changed.err;
}

class CarveRebuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<FirebirdRoot>();
    folder_ = std::make_unique<TempDir>("kestrune-carve");
    newest_ = folder_->path() / "newest.fdb";
    older_ = folder_->path() / "older.fdb";
    MakeDatabases(*root_, newest_, older_);
    newestBytes_ = ReadWhole(newest_);
    const std::string olderBytes = ReadWhole(older_);
    pages_ = static_cast<uint32_t>(newestBytes_.size() / kPageSize);
    image_ = folder_->path() / "disk.img";
    // The newest copy's middle extent first, the older copy whole between
    // the newest copy's other two extents.
    ScatteredImage(35)
        .Random(37)
        .Pages(newestBytes_, kPageSize, 100, 150)
        .Zeros(3)
        .Random(5)
        .Pages(olderBytes, kPageSize, 0, static_cast<uint32_t>(olderBytes.size() / kPageSize))
        .Random(11)
        .Pages(newestBytes_, kPageSize, 0, 100)
        .Zeros(64)
        .Random(1)
        .Pages(newestBytes_, kPageSize, 250, pages_ - 250)
        .Random(9)
        .Write(image_);
    carved_ = RunCarve(image_, folder_->path() / "out", false);
  }
  static void TearDownTestSuite() {
    folder_.reset();
    root_.reset();
  }

  static inline std::unique_ptr<FirebirdRoot> root_;
  static inline std::unique_ptr<TempDir> folder_;
  static inline fs::path newest_, older_, image_;
  static inline std::string newestBytes_;
  static inline uint32_t pages_ = 0;
  static inline Carved carved_;
};

TEST_F(CarveRebuildTest, NewestCopyRebuildsEqualToTheDatabase) {
  ASSERT_GT(pages_, 250u);
  EXPECT_EQ(carved_.exitCode, 0) << carved_.out;
  const std::string account = ReadWhole(carved_.folder / "copy 1" / "carve.txt");
  EXPECT_NE(account.find("missing (written as zeros): 0;"), std::string::npos) << account;
  EXPECT_EQ(account.find("STALE"), std::string::npos) << account;
  EXPECT_TRUE(AssembledAs(carved_.folder / "copy 1", newestBytes_));
  const auto result = kestrune::test::CompareDatabases(newest_, RebuildCopy(*root_, carved_.folder / "copy 1"), *root_);
  EXPECT_TRUE(result.equal) << result.differences;
  EXPECT_GE(result.rowsCompared, 3000u);
}

// A real file system: the newest copy a deleted file of an ext4 image, the
// older one a file still there, both sparse where a block is zeros, as
// mkfs.ext4 -d writes them. Each copy is assembled byte for byte.
TEST_F(CarveRebuildTest, DeletedFileOfAnExt4ImageIsAssembledWhole) {
  const fs::path files = folder_->path() / "ext4-files";
  fs::create_directories(files);
  fs::copy_file(newest_, files / "data.fdb");
  fs::copy_file(older_, files / "backup.fdb");
  ScatteredImage(37).Random(700).Write(files / "noise.bin");
  const fs::path image = folder_->path() / "ext4.img";
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{KESTRUNE_MKFS_EXT4, "-q", "-F", "-b", "4096", "-d", files.string(), image.string(),
                                 "8M"},
        std::vector<std::string>{KESTRUNE_DEBUGFS, "-w", "-R", "rm data.fdb", image.string()}}) {
    kestrune::test::ProcessRequest request;
    request.argv = argv;
    const auto run = kestrune::test::RunProcess(request);
    ASSERT_EQ(run.exitCode, 0) << argv[0] << ": " << run.err;
  }
  const Carved carved = RunCarve(image, folder_->path() / "ext4-out", false);
  EXPECT_EQ(carved.exitCode, 0) << carved.out;
  EXPECT_TRUE(AssembledAs(carved.folder / "copy 1", newestBytes_));
  EXPECT_TRUE(AssembledAs(carved.folder / "copy 2", ReadWhole(older_)));
}

TEST_F(CarveRebuildTest, OlderCopyIsRecoveredApartAndRebuildsEqualToItself) {
  const std::string plan = ReadWhole(carved_.folder / "carve.txt");
  EXPECT_NE(plan.find("2 copies assembled"), std::string::npos) << plan;
  const auto result = kestrune::test::CompareDatabases(older_, RebuildCopy(*root_, carved_.folder / "copy 2"), *root_);
  EXPECT_TRUE(result.equal) << result.differences;
}

// The newest copy's middle extent gone: its pages are missing, a loss, and
// come from the older copy, marked stale, only when asked.
TEST_F(CarveRebuildTest, ExtentLostFromTheNewestCopyIsFilledStaleOnlyWhenAsked) {
  const std::string olderBytes = ReadWhole(older_);
  const fs::path image = folder_->path() / "lost-extent.img";
  ScatteredImage(36)
      .Random(3)
      .Pages(newestBytes_, kPageSize, 0, 100)
      .Random(7)
      .Pages(newestBytes_, kPageSize, 250, pages_ - 250)
      .Zeros(5)
      .Pages(olderBytes, kPageSize, 0, static_cast<uint32_t>(olderBytes.size() / kPageSize))
      .Write(image);
  struct Case {
    bool fillStale;
    const char* expected;  // in copy 1's account
    const char* absent;
  };
  for (const Case& c :
       {Case{false, "pages 100 to 249: missing", "STALE"}, Case{true, "page 120: offset", ": missing"}}) {
    SCOPED_TRACE(c.fillStale ? "--carve-fill-stale" : "without --carve-fill-stale");
    const Carved carved = RunCarve(image, folder_->path() / (c.fillStale ? "filled" : "unfilled"), c.fillStale);
    EXPECT_EQ(carved.exitCode, 7) << carved.out;
    const std::string account = ReadWhole(carved.folder / "copy 1" / "carve.txt");
    EXPECT_NE(account.find(c.expected), std::string::npos) << account;
    EXPECT_EQ(account.find(c.absent), std::string::npos) << account;
    if (c.fillStale) {
      EXPECT_NE(account.find("STALE"), std::string::npos);
    }
  }
}

// Firebird 4's pages (ODS 13, another header layout) in three extents out
// of order: the copy is assembled byte for byte.
TEST(CarveFirebird4Test, ScatteredDatabaseIsAssembledWhole) {
  FirebirdRoot root(FirebirdRoot::Firebird4Options());
  const fs::path database = root.WorkFolder() / "fb4.fdb";
  const auto made = kestrune::test::RunIsqlText(root, "create database '" + database.string() +
                                                          "' page_size 8192;\n" + R"(
create table t (id bigint, name varchar(60), stamp timestamp with time zone);
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < 3000) do begin
    insert into t values (:i, 'row ' || :i, timestamp '2026-01-02 03:04:05 UTC');
    i = i + 1;
  end
end^
set term ;^
commit;
)");
  ASSERT_TRUE(made.Succeeded()) << made.err;
  const std::string bytes = ReadWhole(database);
  const uint32_t pages = static_cast<uint32_t>(bytes.size() / 8192);
  ASSERT_GT(pages, 60u);
  const fs::path image = root.WorkFolder() / "fb4.img";
  ScatteredImage(38)
      .Random(13)
      .Pages(bytes, 8192, 40, pages - 40)
      .Zeros(9)
      .Pages(bytes, 8192, 0, 20)
      .Random(3)
      .Pages(bytes, 8192, 20, 20)
      .Write(image);
  const Carved carved = RunCarve(image, root.WorkFolder() / "out", false);
  EXPECT_EQ(carved.exitCode, 0) << carved.out;
  EXPECT_TRUE(AssembledAs(carved.folder / "copy 1", bytes));
  EXPECT_FALSE(fs::exists(carved.folder / "copy 2"));
}

// A file of Firebird 2.5 (ODS 11), whose pages carry no number, placed in
// one extent at an offset no page size divides, amid random bytes and
// another file's pages: assembled byte for byte from its header on, up to
// the last page its page inventory has in use (the free pages after it are
// left out).
TEST(CarveOds11Test, CorpusFileInAnImageIsAssembledWhole) {
  TempDir folder("kestrune-carve-ods11");
  const std::string bytes = ReadWhole(fs::path(KESTRUNE_CORPUS_DIR) / "fb25_test_ods11_2.fdb");
  const std::string other = ReadWhole(fs::path(KESTRUNE_CORPUS_DIR) / "fb20_test_ods11_0.fdb");
  const fs::path image = folder.path() / "ods11.img";
  ScatteredImage(39)
      .Random(21)
      .Pages(bytes, 4096, 0, static_cast<uint32_t>(bytes.size() / 4096))
      .Random(5)
      .Pages(other, 4096, 3, 40)
      .Write(image);
  const Carved carved = RunCarve(image, folder.path() / "out", false);
  const std::string assembled = ReadWhole(carved.folder / "copy 1" / "carved.fdb");
  EXPECT_EQ(assembled.size(), 304u * 4096);
  EXPECT_TRUE(bytes.compare(0, assembled.size(), assembled) == 0);
  EXPECT_FALSE(fs::exists(carved.folder / "copy 2"));
  EXPECT_EQ(carved.exitCode, 0) << carved.out;
}

}  // namespace
