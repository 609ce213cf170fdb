/*
 * Checks the pieces a blob load is built from: the hex text test and decoder, the file-name
 * filter, the decimal offset parser, and the bounded file reader with the record locator on top of
 * it. The text checks need no files. The fixture's tests write small files into a folder of their
 * own, open them through ReadOnlyFile and pass that to LocateBlobRecord. A record is a 4-byte
 * little-endian length followed by its content, so the content begins 4 bytes after the record's
 * offset.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "blob_data_file.h"
#include "hex_text.h"
#include "platform/read_only_file.h"

namespace {

using namespace vorl_udf;
namespace fs = std::filesystem;

TEST(HexText, AcceptsOnlyPairsOfHexDigits) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"", true},        {"00", true},      {"0aFf", true},  {"0123456789abcdefABCDEF", true},
      {"0", false},      {"abc", false},    {"zz", false},   {"0x41", false},
      {" 41", false},    {"41 ", false},    {"4g", false},   {"41\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHexText(c.text), c.accepted) << '"' << c.text << '"';
  // The explicit length carries the NUL in the middle; as a plain C string this would end after
  // "41" and be accepted. The literal is split because "\042" would be read as one octal escape.
  EXPECT_FALSE(IsHexText(std::string_view("41\0" "42", 5)));
}

TEST(HexText, DecodesInPiecesFromAnyPair) {
  const std::string_view text = "00ff7F80a5";
  std::array<std::uint8_t, 2> piece{};
  // The second argument counts pairs, not characters: index 2 starts at character 4, "7F". The
  // text has five pairs, so index 4 yields one byte and index 5 or beyond yields none.
  EXPECT_EQ(DecodeHexPairs(text, 0, piece), 2u);
  EXPECT_EQ(piece, (std::array<std::uint8_t, 2>{0x00, 0xff}));
  EXPECT_EQ(DecodeHexPairs(text, 2, piece), 2u);
  EXPECT_EQ(piece, (std::array<std::uint8_t, 2>{0x7f, 0x80}));
  EXPECT_EQ(DecodeHexPairs(text, 4, piece), 1u);
  EXPECT_EQ(piece[0], 0xa5);
  EXPECT_EQ(DecodeHexPairs(text, 5, piece), 0u);
  EXPECT_EQ(DecodeHexPairs(text, 99, piece), 0u);
}

TEST(BlobDataFilePath, OnlyTheEngineFileNamesWithoutParentSteps) {
  struct Case {
    const char* path;
    bool accepted;
  };
  const Case cases[] = {
      {"/tmp/rec/Blob/T/blob_data0.dat", true},
      {"blob_data12.dat", true},
      {"/x/blob_data4294967295.dat", true},
      {"/x/blob_data12345678901.dat", false},  // more digits than a file number has
      {"/x/blob_data.dat", false},
      {"/x/blob_dataX.dat", false},
      {"/x/blob_data-1.dat", false},
      {"/x/blob_data0.dat.bak", false},
      {"/x/blob_data0.DAT", false},
      {"/x/Blob_data0.dat", false},
      {"/etc/passwd", false},
      {"/x/blob_data0.dat/", false},
      {"", false},
      {"/x/../blob_data0.dat", false},
      {"../blob_data0.dat", false},
      {"/x/..", false},
      {"/x/..a/blob_data0.dat", true},  // a folder name that merely starts with dots
      {"/x/./blob_data0.dat", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBlobDataFilePath(c.path), c.accepted) << c.path;
}

TEST(RecordOffset, PlainDecimalDigitsOnly) {
  EXPECT_EQ(ParseRecordOffset("0"), 0u);
  EXPECT_EQ(ParseRecordOffset("268435456"), 268435456u);
  // This is 2^64 - 1, the largest offset that fits. One more, in the list below, has to be refused
  // instead of wrapping round to 0.
  EXPECT_EQ(ParseRecordOffset("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "12abc", "0x10", "1e3",
                          "18446744073709551616", "99999999999999999999"})
    EXPECT_FALSE(ParseRecordOffset(bad).has_value()) << bad;
}

class BlobDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run in parallel processes out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("kestrune-udf-logic-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const fs::path path = folder_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  fs::path folder_;
};

TEST_F(BlobDataFileTest, LocatesRecordsAndRefusesThoseReachingPastTheEnd) {
  // Records of 0, 3 and 2 bytes, then a length field that claims 1000 bytes.
  const auto path = Write("blob_data0.dat", {0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0,
                                             'x', 'y', 0xe8, 0x03, 0, 0, 'z'});
  const auto file = ReadOnlyFile::Open(path.string());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 22u);

  struct Case {
    std::uint64_t offset;
    bool found;
    std::uint64_t contentOffset;
    std::uint32_t length;
  };
  // The records start at 0, 4 and 11, and the false length field at 17, which leaves one content
  // byte at 21. At 19 three bytes remain, too few for a length. UINT64_MAX - 2 plus 4 wraps to 1,
  // so a plain sum compared with the size would let it through.
  const Case cases[] = {
      {0, true, 4, 0},   {4, true, 8, 3},   {11, true, 15, 2},
      {17, false, 0, 0},  // 1000 bytes claimed, 1 present
      {19, false, 0, 0},  // length field cut by the end of the file
      {22, false, 0, 0},  {23, false, 0, 0}, {UINT64_MAX - 2, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto record = LocateBlobRecord(*file, c.offset);
    ASSERT_EQ(record.has_value(), c.found) << c.offset;
    if (!c.found) continue;
    EXPECT_EQ(record->contentOffset, c.contentOffset);
    EXPECT_EQ(record->length, c.length);
  }
}

TEST_F(BlobDataFileTest, ReadsOnlyWithinTheFile) {
  const auto file = ReadOnlyFile::Open(Write("blob_data1.dat", {1, 2, 3}).string());
  ASSERT_TRUE(file);
  std::array<std::uint8_t, 2> two{};
  EXPECT_TRUE(file->ReadAt(1, two));
  EXPECT_EQ(two, (std::array<std::uint8_t, 2>{2, 3}));
  // Two bytes from offset 2 would need byte 3, one past the end, so a partial read counts as
  // failure. An empty read exactly at the end succeeds.
  EXPECT_FALSE(file->ReadAt(2, two));
  EXPECT_FALSE(file->ReadAt(UINT64_MAX, two));
  EXPECT_TRUE(file->ReadAt(3, std::span<std::uint8_t>()));
}

TEST_F(BlobDataFileTest, OpensOnlyRegularFilesNotLinks) {
  const auto real = Write("blob_data2.dat", {0, 0, 0, 0});
  // The link points to a file that opens under its own name, so being a link is the reason for the
  // refusal.
  fs::create_symlink(real, folder_ / "blob_data3.dat");
  fs::create_directory(folder_ / "blob_data4.dat");
  EXPECT_TRUE(ReadOnlyFile::Open(real.string()));
  EXPECT_FALSE(ReadOnlyFile::Open((folder_ / "blob_data3.dat").string()));
  EXPECT_FALSE(ReadOnlyFile::Open((folder_ / "blob_data4.dat").string()));
  EXPECT_FALSE(ReadOnlyFile::Open((folder_ / "blob_data5.dat").string()));
  EXPECT_FALSE(ReadOnlyFile::Open("/dev/zero"));
}

}  // namespace
