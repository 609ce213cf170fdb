/*
 * Tests the parts that lead from a function's text arguments to bytes in a blob data file, and the
 * hex decoding beside them. ConfinePath turns a path argument into a folder and a list of names,
 * the same form in which ReadOnlyFile::Open takes a path, and LocateBlobRecord then finds a record
 * in the opened file at an offset such as ParseRecordOffset yields. The text checks need no files;
 * the tests on BlobDataFileTest work on real ones in a temporary folder. Refusals come back as an
 * empty optional, a null pointer or false, so most cases pair an input with whether it is
 * accepted.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "blob_data_file.h"
#include "hex_text.h"
#include "platform/read_only_file.h"
#include "readable_folder.h"

namespace {

using namespace vorl_udf;
namespace fs = std::filesystem;

TEST(HexText, AcceptsOnlyPairsOfHexDigits) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // Empty text is accepted, as zero pairs.
  const Case cases[] = {
      {"", true},        {"00", true},      {"0aFf", true},  {"0123456789abcdefABCDEF", true},
      {"0", false},      {"abc", false},    {"zz", false},   {"0x41", false},
      {" 41", false},    {"41 ", false},    {"4g", false},   {"41\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsHexText(c.text), c.accepted) << '"' << c.text << '"';
  // The explicit length keeps the NUL and the digits after it in the view. Built from the pointer
  // alone it would end after "41", which is accepted.
  EXPECT_FALSE(IsHexText(std::string_view("41\0" "42", 5)));
}

TEST(HexText, DecodesInPiecesFromAnyPair) {
  const std::string_view text = "00ff7F80a5";
  std::array<std::uint8_t, 2> piece{};
  EXPECT_EQ(DecodeHexPairs(text, 0, piece), 2u);
  EXPECT_EQ(piece, (std::array<std::uint8_t, 2>{0x00, 0xff}));
  // The position counts pairs, not characters: pair 2 starts at character 4, which is "7F". A
  // caller goes on by adding the returned count until it is 0.
  EXPECT_EQ(DecodeHexPairs(text, 2, piece), 2u);
  EXPECT_EQ(piece, (std::array<std::uint8_t, 2>{0x7f, 0x80}));
  // One pair is left for a piece of two bytes, so only the first byte is checked.
  EXPECT_EQ(DecodeHexPairs(text, 4, piece), 1u);
  EXPECT_EQ(piece[0], 0xa5);
  EXPECT_EQ(DecodeHexPairs(text, 5, piece), 0u);
  EXPECT_EQ(DecodeHexPairs(text, 99, piece), 0u);
}

TEST(ConfinedPath, OnlyEngineFileNamesUnderTheFolderWithoutParentSteps) {
  // An absolute argument may lie under either folder, while a relative one is taken under the
  // first.
  const std::vector<std::string> folders = {"/data/Recovered x", "/real/Recovered x"};
  struct Case {
    const char* argument;
    const char* folder;  // empty: refused
    std::vector<std::string> names;
  };
  // Doubled separators collapse and "..a" is an ordinary name, but a "." or ".." step is refused
  // outright, not resolved. The last name must be blob_data, a number and .dat in exactly this
  // case; 4294967295, the largest 32-bit number, still passes.
  const Case cases[] = {
      {"/data/Recovered x/Blob/T/blob_data0.dat", "/data/Recovered x", {"Blob", "T", "blob_data0.dat"}},
      {"/real/Recovered x/Blob/T/blob_data12.dat", "/real/Recovered x", {"Blob", "T", "blob_data12.dat"}},
      {"/data/Recovered x//Blob/blob_data1.dat", "/data/Recovered x", {"Blob", "blob_data1.dat"}},
      {"Blob/T/blob_data3.dat", "/data/Recovered x", {"Blob", "T", "blob_data3.dat"}},
      {"blob_data4294967295.dat", "/data/Recovered x", {"blob_data4294967295.dat"}},
      {"/data/Recovered x/..a/blob_data0.dat", "/data/Recovered x", {"..a", "blob_data0.dat"}},
      {"/data/Recovered x/Blob/../../secret/blob_data0.dat", "", {}},
      {"/data/Recovered x/./blob_data0.dat", "", {}},
      {"../blob_data0.dat", "", {}},
      {"/data/Recovered x/..", "", {}},
      {"/data/Recovered xy/blob_data0.dat", "", {}},  // a sibling whose name starts the same
      {"/data/Recovered x", "", {}},
      {"/data/blob_data0.dat", "", {}},
      {"/etc/blob_data0.dat", "", {}},
      {"/etc/passwd", "", {}},
      {"/data/Recovered x/Blob/data.bin", "", {}},
      {"/data/Recovered x/blob_data12345678901.dat", "", {}},  // more digits than a file number has
      {"/data/Recovered x/blob_data.dat", "", {}},
      {"/data/Recovered x/blob_data0.dat.bak", "", {}},
      {"/data/Recovered x/BLOB_DATA0.DAT", "", {}},
      {"/data/Recovered x/blob_data0.dat/", "", {}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    const auto path = ConfinePath(c.argument, folders);
    ASSERT_EQ(path.has_value(), *c.folder != '\0') << c.argument;
    if (!path) continue;
    EXPECT_EQ(path->folder, c.folder) << c.argument;
    EXPECT_EQ(path->names, c.names) << c.argument;
  }
  // Without a folder nothing is readable, absolute or not.
  EXPECT_FALSE(ConfinePath("/data/Recovered x/blob_data0.dat", {}));
  EXPECT_FALSE(ConfinePath("blob_data0.dat", {}));
  // The path has 32 characters, so a length of 33 takes in the NUL. As a C string it would equal a
  // path that is accepted.
  EXPECT_FALSE(ConfinePath(std::string_view("/data/Recovered x/blob_data0.dat\0", 33), folders));
}

TEST(ConfinedPath, TheFolderFileNamesAbsoluteFoldersOnly) {
  // Trailing separators and line ends go; the root, relative and padded lines are no folder.
  EXPECT_EQ(ParseReadableFolders("/data/Recovered x/\r\n/real/r\n\nrelative/r\n/\n///\n  /padded\n"),
            (std::vector<std::string>{"/data/Recovered x", "/real/r"}));
  EXPECT_TRUE(ParseReadableFolders("").empty());
}

TEST(RecordOffset, PlainDecimalDigitsOnly) {
  EXPECT_EQ(ParseRecordOffset("0"), 0u);
  EXPECT_EQ(ParseRecordOffset("268435456"), 268435456u);
  // The largest 64-bit value is accepted; one more, in the list below, is refused and does not
  // wrap round to 0.
  EXPECT_EQ(ParseRecordOffset("18446744073709551615"), UINT64_MAX);
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "12abc", "0x10", "1e3",
                          "18446744073709551616", "99999999999999999999"})
    EXPECT_FALSE(ParseRecordOffset(bad).has_value()) << bad;
}

class BlobDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    folder_ = fs::temp_directory_path() /
              ("kestrune-udf-logic-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  PathUnderFolder Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the path is returned.
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return {folder_.string(), {name}};
  }

  fs::path folder_;
};

TEST_F(BlobDataFileTest, LocatesRecordsAndRefusesThoseReachingPastTheEnd) {
  // Records of 0, 3 and 2 bytes, then a length field that claims 1000 bytes.
  const auto path = Write("blob_data0.dat", {0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0,
                                             'x', 'y', 0xe8, 0x03, 0, 0, 'z'});
  const auto file = ReadOnlyFile::Open(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 22u);

  struct Case {
    std::uint64_t offset;
    bool found;
    std::uint64_t contentOffset;
    std::uint32_t length;
  };
  // Each record is a 4-byte length and its content, so they start at 0, 4, 11 and 17, and the
  // content lies 4 bytes further on. The last offset is so large that adding 4 wraps round to 1,
  // which a check on the plain sum would take as inside the file.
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
  const auto file = ReadOnlyFile::Open(Write("blob_data1.dat", {1, 2, 3}));
  ASSERT_TRUE(file);
  std::array<std::uint8_t, 2> two{};
  EXPECT_TRUE(file->ReadAt(1, two));
  EXPECT_EQ(two, (std::array<std::uint8_t, 2>{2, 3}));
  // Two bytes from offset 2 would need a fourth byte, and a read that cannot be filled fails as a
  // whole. The empty read at offset 3, the very end, succeeds.
  EXPECT_FALSE(file->ReadAt(2, two));
  EXPECT_FALSE(file->ReadAt(UINT64_MAX, two));
  EXPECT_TRUE(file->ReadAt(3, std::span<std::uint8_t>()));
}

// The walk down from the folder follows no link at any step: a linked file,
// a linked folder on the way and a link named as the folder's own child all
// lead out of it. The folder itself may be reached through a link.
TEST_F(BlobDataFileTest, OpensOnlyRegularFilesReachedWithoutLinks) {
  Write("blob_data2.dat", {0, 0, 0, 0});
  const fs::path outside = folder_ / "outside";
  const fs::path inside = folder_ / "inside";
  fs::create_directories(outside / "Blob");
  fs::create_directories(inside / "Blob" / "T");
  // The files behind the links exist and can be read, so a refusal below comes from the link and
  // not from a missing target.
  std::ofstream(outside / "Blob" / "blob_data0.dat") << "secret";
  std::ofstream(inside / "Blob" / "T" / "blob_data0.dat") << "own";
  fs::create_symlink(outside / "Blob" / "blob_data0.dat", inside / "Blob" / "T" / "blob_data1.dat");
  fs::create_symlink(outside / "Blob", inside / "Blob" / "L");
  fs::create_symlink(outside, inside / "O");
  fs::create_directory(inside / "Blob" / "T" / "blob_data4.dat");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here: an
  // open that waited would hang the test.
  ASSERT_EQ(::mkfifo((inside / "Blob" / "T" / "blob_data5.dat").c_str(), 0600), 0);
  fs::create_symlink(inside, folder_ / "linked inside");

  const std::string in = inside.string();
  struct Case {
    PathUnderFolder path;
    bool opens;
  };
  const Case cases[] = {
      {{in, {"Blob", "T", "blob_data0.dat"}}, true},
      {{(folder_ / "linked inside").string(), {"Blob", "T", "blob_data0.dat"}}, true},
      {{in, {"Blob", "T", "blob_data1.dat"}}, false},  // a linked file
      {{in, {"Blob", "L", "blob_data0.dat"}}, false},  // a linked folder on the way
      {{in, {"O", "Blob", "blob_data0.dat"}}, false},  // the same as the first step
      {{in, {"Blob", "T", "blob_data4.dat"}}, false},  // a folder
      {{in, {"Blob", "T", "blob_data5.dat"}}, false},  // a FIFO: refused, not waited on
      {{in, {"Blob", "T", "blob_data6.dat"}}, false},  // missing
      {{in, {"Blob", "T"}}, false},
      {{in, {}}, false},
      {{"", {"blob_data0.dat"}}, false},
      {{"/dev", {"zero"}}, false},
      {{(inside / "missing").string(), {"blob_data0.dat"}}, false},
  };
  // The path is joined into one text so that a failure tells which case it was.
  for (const auto& c : cases) {
    std::string shown = c.path.folder;
    for (const auto& name : c.path.names) shown += " / " + name;
    EXPECT_EQ(ReadOnlyFile::Open(c.path) != nullptr, c.opens) << shown;
  }
}

}  // namespace
