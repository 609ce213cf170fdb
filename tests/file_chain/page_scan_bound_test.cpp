// A page scan reads as far as the files reach when it begins: a file that
// grows under it adds no page, so a file fed without end cannot hold it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_reader.h"
#include "pages/page_scan.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPageSize = 4096;

void AppendPages(const fs::path& file, uint32_t count) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  const std::vector<char> page(kPageSize, 0);
  for (uint32_t i = 0; i < count; ++i) out.write(page.data(), page.size());
}

TEST(PageScanBound, AFileThatGrowsWhileScannedAddsNoPage) {
  kestrune::test::TempDir folder("kestrune-scan");
  const fs::path file = folder.path() / "growing.fdb";
  std::vector<uint8_t> header(kPageSize, 0);
  header[layout::kPageTypeOffset] = layout::kHeaderPageType;
  header[layout::kHeaderPageSizeOffset] = kPageSize & 0xFF;
  header[layout::kHeaderPageSizeOffset + 1] = kPageSize >> 8;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(header.data()), header.size());
  AppendPages(file, 249);

  PageReader reader(Log());
  ASSERT_TRUE(reader.Open(file.string(), {}, CancelFlag(), 0));
  uint32_t visited = 0;
  ForEachPage(reader, CancelFlag(), [&](uint32_t number, const ByteView&) {
    // Every chunk read makes the file longer than the scan has gone, for a
    // while: a scan that follows the growth ends too, only later.
    if (number % 100 == 0 && number < 2000) AppendPages(file, 200);
    ++visited;
  });
  EXPECT_EQ(visited, 250u);
  EXPECT_GT(fs::file_size(file), 250u * kPageSize);
}

}  // namespace
