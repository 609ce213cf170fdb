// Data pages of a Firebird-made file whose slot arrays were edited so that
// slots share record bytes: every stored record comes back once, rebuilt by
// the real server, the log names the slots passed over and the results
// count them; a file of such pages does not write more than it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "database_compare.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "recover_and_rebuild.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::FirebirdRoot;
using kestrune::test::ReadWhole;
using kestrune::test::TempDir;

constexpr uint16_t kRows = 128;  // T: small rows
constexpr uint16_t kLong = 129;  // L: one row a little longer than a page: a short head
constexpr uint16_t kWide = 130;  // W: rows of 30000 bytes that pack small

// The layout of a data page as the server writes it.
constexpr size_t kSlotCount = 22;
constexpr size_t kSlots = 24;
constexpr uint16_t kFlagIncomplete = 0x08;

fs::path MakeDatabase(const FirebirdRoot& root, const fs::path& folder) {
  const fs::path file = folder / "slots.fdb";
  const std::string sql = "create database '" + file.string() + "' page_size 4096;\n" + R"(
create table t (id integer, name varchar(40));
create table l (id integer, body varchar(8000));
create table w (id integer, body varchar(30000));
commit;
set term ^;
execute block as declare i integer = 0; declare s varchar(8000) = ''; begin
  while (i < 40) do begin
    insert into t values (:i, 'row ' || :i);
    i = i + 1;
  end
  i = 0;
  while (char_length(s) < 4200) do begin
    s = s || :i || ',';
    i = i + 1;
  end
  insert into l values (1, :s);
  i = 0;
  while (i < 60) do begin
    insert into w values (:i, lpad('', 30000, 'w'));
    i = i + 1;
  end
end^
set term ;^
commit;
)";
  const auto made = kestrune::test::RunIsqlText(root, sql);
  EXPECT_TRUE(made.Succeeded()) << made.err;
  return file;
}

// A database file held in memory, page by page, to be edited and written.
class PageImage {
 public:
  explicit PageImage(const fs::path& file) : bytes_(ReadWhole(file)) { pageSize_ = U16(16); }

  uint16_t U16(size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes_.at(at)) | static_cast<uint8_t>(bytes_.at(at + 1)) << 8);
  }
  void SetU16(size_t at, uint16_t value) {
    bytes_.at(at) = static_cast<char>(value & 0xFF);
    bytes_.at(at + 1) = static_cast<char>(value >> 8);
  }
  // The data pages of a relation, by their start in the file.
  std::vector<size_t> DataPages(uint16_t relation) const {
    std::vector<size_t> pages;
    for (size_t at = 0; at + pageSize_ <= bytes_.size(); at += pageSize_) {
      if (bytes_[at] == 5 && U16(at + 20) == relation && U16(at + kSlotCount) != 0) pages.push_back(at);
    }
    return pages;
  }
  uint16_t SlotCountOf(size_t page) const { return U16(page + kSlotCount); }
  uint16_t OffsetOf(size_t page, uint16_t slot) const { return U16(page + kSlots + 4 * slot); }
  uint16_t LengthOf(size_t page, uint16_t slot) const { return U16(page + kSlots + 4 * slot + 2); }
  // Appends a slot naming offset and length; the free space between the
  // slot array and the records takes it.
  void AddSlot(size_t page, uint16_t offset, uint16_t length) {
    const uint16_t count = SlotCountOf(page);
    SetU16(page + kSlots + 4 * count, offset);
    SetU16(page + kSlots + 4 * count + 2, length);
    SetU16(page + kSlotCount, count + 1);
  }
  // The slot of the page whose record starts lowest, next to the free space.
  uint16_t LowestSlot(size_t page) const {
    uint16_t lowest = 0;
    for (uint16_t slot = 0; slot < SlotCountOf(page); ++slot) {
      if (LengthOf(page, slot) != 0 && OffsetOf(page, slot) < OffsetOf(page, lowest)) lowest = slot;
    }
    return lowest;
  }
  // Where the page's free space ends: its lowest record.
  uint16_t FreeEnd(size_t page) const { return OffsetOf(page, LowestSlot(page)); }
  void Copy(size_t page, uint16_t from, uint16_t length, uint16_t to) {
    std::memmove(&bytes_.at(page + to), &bytes_.at(page + from), length);
  }
  // The most slots the page's free space and the reader take.
  uint16_t MostSlots(size_t page) const {
    return static_cast<uint16_t>(std::min<uint32_t>(pageSize_ / 15, (FreeEnd(page) - kSlots) / 4));
  }
  void Write(const fs::path& file) const { std::ofstream(file, std::ios::binary) << bytes_; }

 private:
  std::string bytes_;
  uint32_t pageSize_ = 0;
};

struct RecoveryRun {
  std::string out;
  std::string log;
  fs::path recovered;  // the folder of scripts
  fs::path rebuilt;    // the database rebuilt from it
};

// kestrune on file, then the rebuild of its folder with the real isql. The
// slots passed over are damaged records: the recovery is partial (7).
RecoveryRun RecoverAndRebuild(const FirebirdRoot& root, const fs::path& file, const fs::path& output) {
  fs::create_directories(output);
  kestrune::test::ProcessRequest request;
  request.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string(), file.string(), output.string()};
  const auto ran = kestrune::test::RunProcess(request);
  EXPECT_FALSE(ran.timedOut);
  EXPECT_EQ(ran.exitCode, 7) << ran.err;
  RecoveryRun run{ran.out, ReadWhole(output / "kestrune.log"), {}, {}};
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory() && entry.path().filename().string().rfind("Recovered", 0) == 0) run.recovered = entry;
  }
  if (run.recovered.empty()) return run;
  const auto rebuilt = kestrune::test::RebuildFromFolder(run.recovered, root);
  EXPECT_TRUE(rebuilt.Completed()) << rebuilt.setupError;
  for (const auto& made : fs::directory_iterator(run.recovered)) {
    if (made.path().filename().string().rfind("Recovered_", 0) == 0) run.rebuilt = made.path();
  }
  return run;
}

uintmax_t FolderSize(const fs::path& folder) {
  uintmax_t size = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) size += entry.file_size();
  }
  return size;
}

class SlotOverlapTest : public lowlevel_test::MadeDatabaseTest<MakeDatabase> {};

// Slots added after a page's own, each naming bytes of its records: the
// records all come back once and the rebuilt database equals the original.
TEST_F(SlotOverlapTest, SlotsSharingARecordsBytesGiveItOnceAndAreLoggedAndCounted) {
  struct Case {
    const char* what;
    // Adds slots to T's first data page; the log line that must name them.
    std::function<std::string(PageImage&, size_t page)> edit;
    int passedOver;
  };
  const auto range = [](uint16_t count, uint16_t first, uint16_t overlapped) {
    return std::to_string(count) + (first == 1 ? "" : "-" + std::to_string(count + first - 1)) + " (slot " +
           std::to_string(overlapped) + ")";
  };
  const Case cases[] = {
      {"many slots naming one record's bytes",
       [&](PageImage& image, size_t page) {
         const uint16_t count = image.SlotCountOf(page);
         for (int i = 0; i < 50; ++i) image.AddSlot(page, image.OffsetOf(page, 3), image.LengthOf(page, 3));
         return range(count, 50, 3);
       },
       50},
      {"slots that share part of a record's bytes",
       [&](PageImage& image, size_t page) {
         // One runs from the free space into the record, one lies inside it.
         const uint16_t count = image.SlotCountOf(page);
         const uint16_t lowest = image.LowestSlot(page);
         const uint16_t offset = image.OffsetOf(page, lowest);
         image.AddSlot(page, offset - 8, 16);
         image.AddSlot(page, offset + 4, image.LengthOf(page, lowest) - 8);
         return range(count, 2, lowest);
       },
       2},
      {"shorter slots at a record's offset",
       [&](PageImage& image, size_t page) {
         const uint16_t count = image.SlotCountOf(page);
         image.AddSlot(page, image.OffsetOf(page, 5), image.LengthOf(page, 5) - 1);
         image.AddSlot(page, image.OffsetOf(page, 5), image.LengthOf(page, 5) - 3);
         return range(count, 2, 5);
       },
       2},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageImage image(*original_);
    const auto pages = image.DataPages(kRows);
    ASSERT_FALSE(pages.empty());
    const std::string named = c.edit(image, pages.front());
    const fs::path copy = folder_->path() / ("overlap_" + std::to_string(++number) + ".fdb");
    image.Write(copy);

    const RecoveryRun run = RecoverAndRebuild(*root_, copy, folder_->path() / ("overlap_" + std::to_string(number)));
    ASSERT_FALSE(run.rebuilt.empty()) << run.out;
    const auto compared = kestrune::test::CompareDatabases(*original_, run.rebuilt, *root_);
    EXPECT_TRUE(compared.equal) << compared.differences;
    EXPECT_EQ(compared.rowsCompared, 40u + 1u + 60u);
    const std::string page = std::to_string(pages.front() / 4096);
    EXPECT_NE(run.log.find("data page " + page + ": slots passed over, each with the earlier slot whose bytes it "
                           "names: " + named),
              std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("T: passed over " + std::to_string(c.passedOver) + " slots whose bytes another slot names"),
              std::string::npos)
        << run.log;
    EXPECT_NE(run.out.find(std::to_string(c.passedOver) + " slots whose bytes are another's"), std::string::npos)
        << run.out;
  }
}

// A second record head that names the long row's fragments: the fragments
// go to one row, and the other head, cut short, is passed over.
TEST_F(SlotOverlapTest, FragmentsNamedByTwoRecordsGoToOneRow) {
  PageImage image(*original_);
  size_t headPage = 0;
  uint16_t head = 0;
  for (const size_t page : image.DataPages(kLong)) {
    for (uint16_t slot = 0; slot < image.SlotCountOf(page); ++slot) {
      const uint16_t flags = image.U16(page + image.OffsetOf(page, slot) + 10);
      if (image.LengthOf(page, slot) != 0 && (flags & kFlagIncomplete) != 0 && (flags & 0x04) == 0) {
        headPage = page;
        head = slot;
      }
    }
  }
  ASSERT_NE(headPage, 0u) << "the long row has no fragments";
  // A copy of the head in the free space, under a slot of its own.
  const uint16_t length = image.LengthOf(headPage, head);
  ASSERT_GT(image.FreeEnd(headPage), kSlots + 4 * (image.SlotCountOf(headPage) + 1) + length);
  const auto copyAt = static_cast<uint16_t>((image.FreeEnd(headPage) - length) & ~7u);
  image.Copy(headPage, image.OffsetOf(headPage, head), length, copyAt);
  image.AddSlot(headPage, copyAt, length);
  const fs::path copy = folder_->path() / "fragments.fdb";
  image.Write(copy);

  const RecoveryRun run = RecoverAndRebuild(*root_, copy, folder_->path() / "fragments");
  ASSERT_FALSE(run.rebuilt.empty()) << run.out;
  const auto compared = kestrune::test::CompareDatabases(*original_, run.rebuilt, *root_);
  EXPECT_TRUE(compared.equal) << compared.differences;
  EXPECT_NE(run.log.find("is no fragment of this record's own; the record ends there"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("L: passed over 1 slots whose bytes another slot names"), std::string::npos) << run.log;
}

// Every data page of W crafted to the most slots a page holds, all naming
// one record that unpacks to 30000 bytes: the run writes about what the
// file holds, not hundreds of times its rows.
TEST_F(SlotOverlapTest, AFileOfPagesWhoseSlotsAllNameOneRecordWritesNoMoreThanItHolds) {
  PageImage image(*original_);
  const auto pages = image.DataPages(kWide);
  ASSERT_GE(pages.size(), 5u);
  for (const size_t page : pages) {
    const uint16_t offset = image.OffsetOf(page, 0);
    const uint16_t length = image.LengthOf(page, 0);
    while (image.SlotCountOf(page) < image.MostSlots(page)) image.AddSlot(page, offset, length);
  }
  const fs::path copy = folder_->path() / "amplified.fdb";
  image.Write(copy);

  const RecoveryRun run = RecoverAndRebuild(*root_, copy, folder_->path() / "amplified");
  ASSERT_FALSE(run.rebuilt.empty()) << run.out;
  const auto compared = kestrune::test::CompareDatabases(*original_, run.rebuilt, *root_);
  EXPECT_TRUE(compared.equal) << compared.differences;
  // The rebuilt database is a copy of the file; the scripts and rows files
  // hold the 60 rows of 30000 bytes beside it.
  const uintmax_t input = fs::file_size(copy);
  EXPECT_LT(FolderSize(run.recovered), 2 * input + 60 * 30000 * 2) << "from a file of " << input << " bytes";
}

}  // namespace
