// Damage that used to cost rows without a word: each edit of a Firebird-made
// file is a loss the exit status and the results must own, and what does
// come back is what the server stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "database_compare.h"
#include "file_text.h"
#include "fixture_builder.h"
#include "firebird_root.h"
#include "isql.h"
#include "recover_and_rebuild.h"
#include "records/field_type.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::FirebirdRoot;
using kestrune::test::TempDir;
using lowlevel_test::RatingOf;

constexpr uint32_t kPageSize = 4096;
constexpr uint16_t kT = 128;  // T: a thousand rows over many data pages
constexpr uint16_t kU = 129;  // U: a few rows on one page

fs::path MakeDatabase(const FirebirdRoot& root, const fs::path& folder) {
  const fs::path file = folder / "silent.fdb";
  const std::string sql = "create database '" + file.string() + "' page_size 4096;\n" + R"(
create table t (id integer, name varchar(60));
create table u (id integer);
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < 1000) do begin
    insert into t values (:i, 'row number ' || :i || ' of the table that spans pages');
    i = i + 1;
  end
  i = 0;
  while (i < 20) do begin
    insert into u values (:i);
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

// The file in memory, to edit page by page and write out.
class Image {
 public:
  explicit Image(const fs::path& file) : bytes_(kestrune::test::ReadWhole(file)) {}

  uint32_t Pages() const { return static_cast<uint32_t>(bytes_.size() / kPageSize); }
  uint8_t Type(uint32_t page) const { return static_cast<uint8_t>(bytes_.at(size_t{page} * kPageSize)); }
  uint32_t U32(size_t at) const { return U16(at) | uint32_t{U16(at + 2)} << 16; }
  uint16_t U16(size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes_.at(at)) | static_cast<uint8_t>(bytes_.at(at + 1)) << 8);
  }
  void SetU16(size_t at, uint16_t value) {
    bytes_.at(at) = static_cast<char>(value & 0xFF);
    bytes_.at(at + 1) = static_cast<char>(value >> 8);
  }
  void SetU32(size_t at, uint32_t value) {
    SetU16(at, static_cast<uint16_t>(value));
    SetU16(at + 2, static_cast<uint16_t>(value >> 16));
  }
  // The data page of a relation at that place of its sequence.
  uint32_t DataPage(uint16_t relation, uint32_t sequence) const {
    for (uint32_t page = 0; page < Pages(); ++page) {
      const size_t at = size_t{page} * kPageSize;
      if (Type(page) == 5 && U16(at + 20) == relation && U32(at + 16) == sequence) return page;
    }
    ADD_FAILURE() << "no data page " << sequence << " of relation " << relation;
    return 0;
  }
  uint32_t PointerPage(uint16_t relation) const {
    for (uint32_t page = 0; page < Pages(); ++page) {
      if (Type(page) == 4 && U16(size_t{page} * kPageSize + 26) == relation) return page;
    }
    ADD_FAILURE() << "no pointer page of relation " << relation;
    return 0;
  }
  void Zero(uint32_t page) { std::fill_n(bytes_.begin() + page * kPageSize, kPageSize, '\0'); }
  void ZeroDataPagesOf(uint16_t relation) {
    for (uint32_t page = 0; page < Pages(); ++page) {
      if (Type(page) == 5 && U16(size_t{page} * kPageSize + 20) == relation) Zero(page);
    }
  }
  void CopyPage(uint32_t from, uint32_t to) {
    std::copy_n(bytes_.begin() + from * kPageSize, kPageSize, bytes_.begin() + to * kPageSize);
  }
  // Where slot's record starts, and its slot entry.
  size_t Record(uint32_t page, uint16_t slot) const { return size_t{page} * kPageSize + U16(SlotEntry(page, slot)); }
  static size_t SlotEntry(uint32_t page, uint16_t slot) { return size_t{page} * kPageSize + 24 + 4 * size_t{slot}; }
  void Cut(uint32_t pages) { bytes_.resize(size_t{pages} * kPageSize); }
  void Keep(size_t bytes) { bytes_.resize(bytes); }
  void RepeatHeader() {
    const std::string header = bytes_.substr(0, kPageSize);
    for (uint32_t page = 1; page < Pages(); ++page) bytes_.replace(size_t{page} * kPageSize, kPageSize, header);
  }
  void Write(const fs::path& file) const { std::ofstream(file, std::ios::binary) << bytes_; }

 private:
  std::string bytes_;
};

class SilentLossTest : public lowlevel_test::MadeDatabaseTest<MakeDatabase> {};

TEST_F(SilentLossTest, EachLossIsOwnedByTheExitStatusAndTheTablesRow) {
  struct Case {
    const char* what;
    std::function<void(Image&)> edit;
    const char* tLost;   // what the "Lost in T" row must say, or null where T keeps every row
    const char* tables;  // the Tables row's rating
    const char* logged;  // a line the log must hold
  };
  const Case cases[] = {
      {"RDB$PAGES and a data page of T",
       [](Image& image) {
         image.Zero(image.DataPage(kT, 2));
         image.ZeroDataPagesOf(0);
       },
       "1 of ", "Average", "Table T has no pointer page in RDB$PAGES; the page scan found 1 of its pointer pages"},
      {"a data page of T overwritten by one of U's",
       [](Image& image) { image.CopyPage(image.DataPage(kU, 0), image.DataPage(kT, 1)); }, "1 of ", "Average",
       "carries relation 129, not 128, and another place in the sequence: its rows are lost"},
      {"a slot of T naming bytes past its page's end",
       [](Image& image) {
         const uint32_t page = image.DataPage(kT, 0);
         const size_t entry = Image::SlotEntry(page, 3);
         image.SetU16(entry + 2, static_cast<uint16_t>(kPageSize - image.U16(entry) + 100));
       },
       "1 records unreadable", "Average", "past the page's end; passed over"},
      {"the file cut before T's pointer page", [](Image& image) { image.Cut(image.PointerPage(kT)); },
       "1 pointer pages lost", "Poor", "Table T: pointer page"},
      // The scan fills in every data page it finds, but T's last one is gone
      // with the pointer page that listed it.
      {"T's pointer page and its last data page",
       [](Image& image) {
         image.Zero(image.DataPage(kT, 31));
         image.Zero(image.PointerPage(kT));
       },
       "1 pointer pages lost", "Average", "pages the page inventory has in use that read as no page"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image(*original_);
    c.edit(image);
    const fs::path copy = folder_->path() / ("loss_" + std::to_string(++number) + ".fdb");
    image.Write(copy);
    const auto recovered =
        lowlevel_test::RecoverAndRebuild(*root_, copy, folder_->path() / ("loss_" + std::to_string(number)), false);
    EXPECT_EQ(recovered.exitCode, 7) << recovered.out;
    EXPECT_EQ(RatingOf(recovered.out, "Tables"), c.tables) << recovered.out;
    const size_t row = recovered.out.find("\nLost in T  ");
    ASSERT_NE(row, std::string::npos) << recovered.out;
    EXPECT_NE(recovered.out.find(c.tLost, row), std::string::npos) << recovered.out;
    const std::string log = kestrune::test::ReadWhole(recovered.folder.parent_path() / "kestrune.log");
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

// A version whose transaction number lost a bit and now lies past the next
// transaction the header gives was never written by a running transaction:
// its state is unknown, and the row is taken as such, not passed over as one
// still active.
TEST_F(SilentLossTest, ARowNamingATransactionPastTheHeadersNextIsTakenAsAGuess) {
  Image image(*original_);
  const uint32_t next = image.U32(36);
  image.SetU32(image.Record(image.DataPage(kT, 0), 0), next + 50);
  const fs::path copy = folder_->path() / "future_transaction.fdb";
  image.Write(copy);
  const auto recovered = lowlevel_test::RecoverAndRebuild(*root_, copy, folder_->path() / "future_transaction", false);
  EXPECT_EQ(recovered.exitCode, 7) << recovered.out;
  EXPECT_NE(recovered.out.find("1 guesses"), std::string::npos) << recovered.out;
  ASSERT_FALSE(recovered.database.empty()) << recovered.out;
  const auto compared = kestrune::test::CompareDatabases(*original_, recovered.database, *root_);
  EXPECT_TRUE(compared.equal) << compared.differences;
  EXPECT_EQ(compared.rowsCompared, 1020u);
}

// Inputs that hold a header and nothing of a database behind it: no
// readable database (3), never a complete recovery of nothing.
TEST_F(SilentLossTest, AFileWithoutOneRelationOfADatabaseHoldsNoReadableDatabase) {
  struct Case {
    const char* what;
    std::function<void(Image&)> edit;
  };
  const Case cases[] = {
      {"its first hundred bytes", [](Image& image) { image.Keep(100); }},
      {"its header page alone", [](Image& image) { image.Cut(1); }},
      {"its header page over every page", [](Image& image) { image.RepeatHeader(); }},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image(*original_);
    c.edit(image);
    const fs::path copy = folder_->path() / ("nothing_" + std::to_string(++number) + ".fdb");
    image.Write(copy);
    const fs::path output = folder_->path() / ("nothing_" + std::to_string(number));
    fs::create_directories(output);
    kestrune::test::ProcessRequest run;
    run.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string(), copy.string(), output.string()};
    const auto recovered = kestrune::test::RunProcess(run);
    EXPECT_EQ(recovered.exitCode, 3) << recovered.out;
    for (const auto& entry : fs::recursive_directory_iterator(output)) {
      EXPECT_NE(entry.path().filename(), "recovery.complete") << entry.path();
    }
  }
}

// Two rows of RDB$RELATIONS that give one id to two relations: the pages
// carry the id alone, so they are read as the first's, and the second
// relation is lost and counted, not passed over.
TEST(SharedRelationIdTest, TheSecondRelationOfAnIdIsLostAndCounted) {
  constexpr OdsVersion kFirebird3{0x80, 12, 0};
  const std::vector<fixture::Column> columns = {{"ID", field_type::kInteger, 4}};
  fixture::Catalogue catalogue(kPageSize, kFirebird3);
  catalogue.AddUserRelation(130, "FIRST", columns);
  catalogue.AddUserRelation(130, "SECOND", columns);
  for (int id = 0; id < 3; ++id) catalogue.AddUserRow(130, {{"ID", id}});
  TempDir folder("kestrune-shared-id");
  const fs::path file = folder.path() / "shared.fdb";
  catalogue.Build().Write(file);

  kestrune::test::ProcessRequest run;
  run.argv = {KESTRUNE_PROGRAM, "-l", (folder.path() / "kestrune.log").string(), file.string(), folder.path().string()};
  const auto recovered = kestrune::test::RunProcess(run);
  EXPECT_EQ(recovered.exitCode, 7) << recovered.out;
  EXPECT_EQ(RatingOf(recovered.out, "Tables"), "Poor") << recovered.out;
  const std::string log = kestrune::test::ReadWhole(folder.path() / "kestrune.log");
  EXPECT_NE(log.find("RDB$RELATIONS gives relation id 130 to \"FIRST\" and to \"SECOND\""), std::string::npos) << log;
}

}  // namespace
