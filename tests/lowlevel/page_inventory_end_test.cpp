// Where the database ends, by its page inventory pages: the bound of every
// page scan. The walk follows the inventory pages from the first as long as
// each has the page of the next in use.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "fixture_builder.h"
#include "logger/logger.h"
#include "pages/page_layout.h"
#include "pages/page_ownership.h"
#include "pages/page_reader.h"
#include "reading_test_support.h"

namespace {

using fixture::Image;
using reading_test::CancelByte;
using reading_test::ScratchFolder;

// Builds small database images whose inventory pages mark chosen pages as in use, writes each to a
// scratch file and checks the end that AllocatedPageEnd finds through a PageReader. Each case
// pairs a function that fills the image with the end expected, or nullopt where page 1 does not
// pass as an inventory page. The header is written before the case's own pages, and the file only
// once all are in place.
constexpr uint32_t kPageSize = 1024;
constexpr OdsVersion kFirebird25{0x80, 11, 2};
constexpr OdsVersion kFirebird30{0x80, 12, 0};

// An inventory page at number with the first used pages it covers in use,
// every other free.
void InventoryPage(Image& image, uint32_t number, const OdsVersion& ods, uint32_t used) {
  uint8_t* page = image.Page(number);
  page[0] = layout::kPageInventoryType;
  if (ods.IsFirebird3OrLater()) image.Put32(number, layout::kPageNumberOffset, number);
  const uint32_t bits = layout::PageInventoryBitsOffset(ods);
  // A set bit means a free page, so the whole map starts free and the next loop clears bits from
  // the lowest up. With used = 10, byte 0 becomes 0x00 and byte 1 becomes 0xFC. A count above
  // PerInventoryPage would write past the page.
  for (uint32_t at = bits; at < kPageSize; ++at) page[at] = 0xFF;
  for (uint32_t i = 0; i < used; ++i) page[bits + i / 8] &= static_cast<uint8_t>(~(1u << (i % 8)));
}

uint32_t PerInventoryPage(const OdsVersion& ods) { return (kPageSize - layout::PageInventoryBitsOffset(ods)) * 8; }

TEST(PageInventoryEndTest, TheEndIsThePageAfterTheLastInUseAlongTheInventoryPages) {
  const uint32_t per = PerInventoryPage(kFirebird25);
  struct Case {
    const char* what;
    OdsVersion ods;
    std::function<void(Image&)> build;
    std::optional<uint64_t> end;
  };
  const Case cases[] = {
      {"one inventory page, ten pages in use", kFirebird25,
       [](Image& image) { InventoryPage(image, 1, kFirebird25, 10); }, 10},
      {"the second inventory page, on the first one's last page", kFirebird25,
       [per](Image& image) {
         InventoryPage(image, 1, kFirebird25, per);
         // The first map covers pages 0 to per - 1, so bit 0 here stands for page per, and ten
         // used bits end at per + 10.
         InventoryPage(image, per - 1, kFirebird25, 10);
         image.Page(per + 40)[0] = layout::kDataPageType;
       },
       uint64_t{per} + 10},
      {"the first one's last page in use, but no inventory page", kFirebird25,
       [per](Image& image) {
         InventoryPage(image, 1, kFirebird25, per);
         image.Page(per - 1)[0] = layout::kDataPageType;
         image.Page(per + 40)[0] = layout::kDataPageType;
       },
       per},
      {"an inventory page the one before has free is none", kFirebird25,
       [per](Image& image) {
         // Bit per - 1 stays free, so the well-formed inventory page put there next must not be
         // followed.
         InventoryPage(image, 1, kFirebird25, per - 1);
         InventoryPage(image, per - 1, kFirebird25, 10);
       },
       per - 1},
      {"page 1 no inventory page", kFirebird25, [](Image& image) { image.Page(1)[0] = layout::kDataPageType; },
       std::nullopt},
      {"Firebird 3: its own number", kFirebird30, [](Image& image) { InventoryPage(image, 1, kFirebird30, 7); }, 7},
      {"Firebird 3: another place's number", kFirebird30,
       [](Image& image) {
         InventoryPage(image, 1, kFirebird30, 7);
         // Overwrites the number InventoryPage stored, leaving type and bits intact, so the number
         // alone decides.
         image.Put32(1, layout::kPageNumberOffset, 5);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image(kPageSize);
    image.WriteHeader(c.ods);
    c.build(image);
    // Reaches past the pages built so far, so that the end must come from the inventory bits and
    // not from the file's length.
    image.Page(image.PageCount() + 20);
    ScratchFolder folder;
    image.Write(folder / "f.fdb");
    PageReader reader(Log());
    CancelByte() = 0;
    const CancelFlag cancel(&CancelByte());
    ASSERT_TRUE(reader.Open((folder / "f.fdb").string(), c.ods, cancel, kPageSize));
    EXPECT_EQ(AllocatedPageEnd(reader, c.ods, cancel), c.end);
  }
}

}  // namespace
