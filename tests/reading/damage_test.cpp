// Damaged copies of a real file: every one ends in the logged lines and
// result codes of a normal run, never in a crash or a hang.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "catalogue/system_tables.h"
#include "fixture_builder.h"
#include "reading_test_support.h"

namespace {

using fixture::Bytes;
using reading_test::CorpusDir;
using reading_test::LogCapture;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

constexpr uint32_t kPageSize = 4096;

Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads every row of every system table and of every user table.
size_t ReadEverything(CDatabase& database) {
  size_t rows = 0;
  for (uint16_t id = 0; id < 32; ++id) {
    CSysTable& table = *database.SystemTable(id);
    for (table.FirstRow(); !table.AtEnd(); table.NextRow()) ++rows;
  }
  auto& relations = database.m_RDB$RELATIONS;
  std::vector<int16_t> ids;
  for (relations.MoveFirst(true); !relations.AtEnd(); relations.MoveNext(true)) {
    int16_t id = 0;
    if (relations.GetFieldValue(3, &id, sizeof id) == 0) ids.push_back(id);
  }
  for (int16_t id : ids) {
    auto table = database.OpenTable(static_cast<uint16_t>(id));
    if (!table) continue;
    for (table->MoveFirst(true); !table->AtEnd(); table->MoveNext(true)) {
      ++rows;
      for (uint32_t field = 0; field < table->Info().fields.size(); ++field) {
        uint8_t value[70000];
        if (table->GetFieldValue(field, value, sizeof value) != 0) continue;
        if (table->Info().fields[field].sqlType == SQL_BLOB) {
          uint32_t blobId[2];
          std::memcpy(blobId, value, sizeof blobId);
          uint32_t length = 0;
          table->ReadBlob(blobId[0], blobId[1], &length);
        }
      }
    }
  }
  return rows;
}

class DamageTest : public ::testing::Test {
 protected:
  DamageTest() : original_(ReadFile(CorpusDir() / "fb25_test_ods11_2.fdb")) {}
  std::filesystem::path Write(const Bytes& bytes) {
    const auto file = folder_ / "damaged.fdb";
    WriteFile(file, bytes);
    return file;
  }
  void SetPageSize(Bytes& bytes, uint16_t size) {
    bytes[16] = static_cast<uint8_t>(size);
    bytes[17] = static_cast<uint8_t>(size >> 8);
  }

  ScratchFolder folder_;
  Bytes original_;
};

TEST_F(DamageTest, UnusablePageSizesFailTheOpen) {
  for (uint16_t size : {0, 1000, 1536}) {
    Bytes bytes = original_;
    SetPageSize(bytes, size);
    LogCapture log(folder_ / "log.txt");
    int32_t result = 0;
    OpenDatabase(Write(bytes), &result);
    EXPECT_EQ(result, -3) << size;
    EXPECT_TRUE(log.Contains("Page size not valid: " + std::to_string(size))) << size;
  }
  // Any multiple of 1024 passes the check, whatever the pages then hold.
  Bytes bytes = original_;
  SetPageSize(bytes, 3072);
  int32_t result = -1;
  auto database = OpenDatabase(Write(bytes), &result);
  EXPECT_EQ(result, 0);
  ReadEverything(*database);
}

TEST_F(DamageTest, MissingFileFailsWithItsLine) {
  LogCapture log(folder_ / "log.txt");
  int32_t result = 0;
  OpenDatabase(folder_ / "missing.fdb", &result);
  EXPECT_EQ(result, -4);
  EXPECT_TRUE(log.Contains("can`t open file " + (folder_ / "missing.fdb").string()));
}

TEST_F(DamageTest, TruncatedCopiesOpenWithWhatIsLeft) {
  for (size_t size : {size_t{10}, size_t{100}, size_t{kPageSize * 4}, size_t{kPageSize * 20}, original_.size() / 2,
                      original_.size() - 1000}) {
    Bytes bytes(original_.begin(), original_.begin() + static_cast<long>(size));
    int32_t result = 0;
    auto database = OpenDatabase(Write(bytes), &result);
    EXPECT_EQ(result, size < 18 ? -3 : 0) << size;
    ReadEverything(*database);
  }
}

TEST_F(DamageTest, UnreadableCatalogueTablesAreReportedAndPassedOver) {
  // Zero the pointer page of RDB$RELATIONS: that table has no rows, all
  // others still open.
  Bytes bytes = original_;
  std::fill(bytes.begin() + 16 * kPageSize, bytes.begin() + 17 * kPageSize, 0);
  LogCapture log(folder_ / "log.txt");
  int32_t result = -1;
  auto database = OpenDatabase(Write(bytes), &result);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(database->m_RDB$RELATIONS.MoveFirst(true) != 0 || database->m_RDB$RELATIONS.AtEnd());
  EXPECT_EQ(database->m_RDB$ROLES.MoveFirst(true), 0);
  EXPECT_TRUE(log.Contains("CSysTable::Open: in [RDB$ROLES]"));
  EXPECT_FALSE(database->OpenTable(128));
  EXPECT_TRUE(log.Contains("Error opening table 128"));
}

TEST_F(DamageTest, ZeroedAndRandomPagesEndCleanly) {
  std::mt19937 random(7);
  const size_t pages = original_.size() / kPageSize;
  for (int round = 0; round < 6; ++round) {
    Bytes bytes = original_;
    for (size_t page = 1; page < pages; ++page) {
      if (random() % 3 != 0) continue;
      for (size_t i = 0; i < kPageSize; ++i) {
        bytes[page * kPageSize + i] = round % 2 == 0 ? 0 : static_cast<uint8_t>(random());
      }
    }
    int32_t result = -1;
    auto database = OpenDatabase(Write(bytes), &result);
    EXPECT_EQ(result, 0);
    ReadEverything(*database);
  }
}

TEST_F(DamageTest, RandomBytesInsidePagesEndCleanly) {
  std::mt19937 random(11);
  for (int round = 0; round < 8; ++round) {
    Bytes bytes = original_;
    for (int flip = 0; flip < 3000; ++flip) bytes[kPageSize + random() % (bytes.size() - kPageSize)] = static_cast<uint8_t>(random());
    auto database = OpenDatabase(Write(bytes));
    ReadEverything(*database);
  }
}

TEST_F(DamageTest, PointerPageNamingItselfEndsTheChain) {
  Bytes bytes = original_;
  bytes[3 * kPageSize + 20] = 3;
  bytes[3 * kPageSize + 21] = 0;
  bytes[3 * kPageSize + 22] = 0;
  bytes[3 * kPageSize + 23] = 0;
  int32_t result = -1;
  auto database = OpenDatabase(Write(bytes), &result);
  EXPECT_EQ(result, 0);
  EXPECT_GT(ReadEverything(*database), 1000u);
}

TEST_F(DamageTest, CancelledOpenReturnsAtOnce) {
  reading_test::CancelByte() = 1;
  int32_t result = 0;
  auto database = OpenDatabase(CorpusDir() / "fb25_test_ods11_2.fdb", &result);
  reading_test::CancelByte() = 0;
  EXPECT_EQ(result, kCancelled);
}

TEST_F(DamageTest, NothingIsWrittenToTheInput) {
  const auto file = Write(original_);
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  int32_t result = -1;
  auto database = OpenDatabase(file, &result);
  ASSERT_EQ(result, 0);
  ReadEverything(*database);
  database->Close();
  EXPECT_EQ(ReadFile(file), original_);
}

}  // namespace
