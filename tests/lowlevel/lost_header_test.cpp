// A file whose header page is lost: the page size and the version read from
// the other pages of the corpus's files, each copy damaged by the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "pages/lost_header.h"
#include "platform/read_only_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Expected {
  const char* file;
  uint16_t pageSize;
  uint8_t major;
  bool certain;  // Firebird 3 on: the pages carry their own numbers
};

const Expected kFiles[] = {
    {"activity_ods10_0.fdb", 8192, 11, false},  {"fb20_test_ods11_0.fdb", 4096, 11, false},
    {"fb25_test_ods11_2.fdb", 4096, 11, false}, {"hospital_ods11_2.fdb", 8192, 11, false},
    {"fb30_test_ods12_1.fdb", 8192, 12, true},
};

TEST(LostHeader, PageSizeAndVersionComeFromTheOtherPages) {
  const kestrune::test::TempDir folder("kestrune-lost-header");
  for (const Expected& expected : kFiles) {
    SCOPED_TRACE(expected.file);
    for (const char* fill : {"zero", "random"}) {
      const fs::path copy = folder.path() / (std::string(fill) + "_" + expected.file);
      kestrune::test::ProcessRequest damage;
      damage.argv = {KESTRUNE_DAMAGE_PROGRAM, "--pages", "0", "--fill", fill,
                     (fs::path(KESTRUNE_CORPUS_DIR) / expected.file).string(), copy.string()};
      ASSERT_EQ(kestrune::test::RunProcess(damage).exitCode, 0);
      platform::ReadOnlyFile file;
      ASSERT_TRUE(file.Open(copy.string()));
      const auto pageSize = InferPageSize(file);
      ASSERT_TRUE(pageSize.has_value());
      EXPECT_EQ(*pageSize, expected.pageSize);
      const InferredStructure inferred = InferOdsVersion(file, *pageSize, CancelFlag());
      EXPECT_TRUE(inferred.ods.IsFirebird());
      EXPECT_EQ(inferred.ods.major, expected.major);
      EXPECT_EQ(inferred.certain, expected.certain);
    }
  }
}

TEST(LostHeader, AFileOfNoPagesHasNoPageSize) {
  const kestrune::test::TempDir folder("kestrune-lost-header");
  const fs::path empty = folder.path() / "zeros.fdb";
  {
    std::FILE* out = std::fopen(empty.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string zeros(64 * 1024, '\0');
    std::fwrite(zeros.data(), 1, zeros.size(), out);
    std::fclose(out);
  }
  platform::ReadOnlyFile file;
  ASSERT_TRUE(file.Open(empty.string()));
  EXPECT_FALSE(InferPageSize(file).has_value());
}

}  // namespace
