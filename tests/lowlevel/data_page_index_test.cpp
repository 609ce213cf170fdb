// The data page index on fixtures laid out page by page: grouping and order,
// tables whose pointer pages lost entries or the whole page, relations the
// catalogue does not know, and a cancelled scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "fixture_builder.h"
#include "logger/logger.h"
#include "pages/data_page_index.h"
#include "pages/engine_error.h"
#include "pages/page_layout.h"
#include "reading_test_support.h"
#include "records/field_type.h"

namespace {

using fixture::Catalogue;
using fixture::Column;
using fixture::Image;
using reading_test::CancelByte;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

constexpr OdsVersion kFirebird12{0x80, 12, 0};
constexpr uint32_t kPageSize = 4096;
constexpr uint32_t kSequenceOffset = 16;
constexpr uint32_t kPointerRelationOffset = 26;

const std::vector<Column> kColumns = {{"ID", field_type::kInteger, 4}, {"NAME", field_type::kVarchar, 20}};

// Data pages carry their position in the relation's page sequence, as the
// server writes it; the fixture builder leaves it to us.
void NumberDataPages(Image& image) {
  std::map<uint16_t, uint32_t> next;
  for (uint32_t page = 0; page < image.PageCount(); ++page) {
    const uint8_t* bytes = image.Page(page);
    if (bytes[0] != layout::kDataPageType) continue;
    const uint16_t relation = static_cast<uint16_t>(bytes[20] | (bytes[21] << 8));
    image.Put32(page, kSequenceOffset, next[relation]++);
  }
}

uint32_t PointerPageOf(Image& image, uint16_t relationId) {
  for (uint32_t page = 0; page < image.PageCount(); ++page) {
    const uint8_t* bytes = image.Page(page);
    if (bytes[0] == layout::kPointerPageType &&
        (bytes[kPointerRelationOffset] | (bytes[kPointerRelationOffset + 1] << 8)) == relationId) {
      return page;
    }
  }
  ADD_FAILURE() << "no pointer page of relation " << relationId;
  return 0;
}

// ITEMS (relation 130) with five rows on each of three data pages: ids
// 0..4, 10..14 and 20..24.
Image& ItemsOnThreePages(Catalogue& catalogue) {
  catalogue.AddUserRelation(130, "ITEMS", kColumns);
  for (int page = 0; page < 3; ++page) {
    catalogue.StartNewDataPage(130);
    for (int k = 0; k < 5; ++k) {
      catalogue.AddUserRow(130, {{"ID", page * 10 + k}, {"NAME", "item " + std::to_string(page * 10 + k)}});
    }
  }
  Image& image = catalogue.Build();
  NumberDataPages(image);
  return image;
}

std::vector<int32_t> Ids(CTable& table) {
  const FieldDescriptor& id = table.Info().fields.at(0);
  std::vector<int32_t> ids;
  for (bool row = table.MoveFirst(); row; row = table.MoveNext()) {
    const auto value = table.FieldValue(id);
    EXPECT_TRUE(value && value->kind == Value::Kind::kInteger);
    ids.push_back(value ? static_cast<int32_t>(value->integer) : -1);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<int32_t> Range(std::initializer_list<int> starts) {
  std::vector<int32_t> ids;
  for (int start : starts) {
    for (int k = 0; k < 5; ++k) ids.push_back(start + k);
  }
  return ids;
}

// The ids of ITEMS as a run reads them; empty when the table does not open.
std::vector<int32_t> ReadItems(const Image& image, bool lowLevel) {
  ScratchFolder folder;
  image.Write(folder / "f.fdb");
  auto database = OpenDatabase(folder / "f.fdb", nullptr, lowLevel);
  auto table = database->OpenTable(130);
  return table ? Ids(*table) : std::vector<int32_t>{};
}

class DataPageIndexTest : public ::testing::Test {
 protected:
  void TearDown() override { CancelByte() = 0; }
};

TEST_F(DataPageIndexTest, EntriesFollowTheFirstMeetingAndPagesTheFileOrder) {
  Catalogue catalogue(kPageSize, kFirebird12);
  catalogue.AddUserRelation(140, "LATER", kColumns);
  catalogue.AddUserRelation(130, "EARLIER", kColumns);
  for (uint16_t relation : {140, 130, 140}) {
    catalogue.StartNewDataPage(relation);
    catalogue.AddUserRow(relation, {{"ID", relation}});
  }
  Image& image = catalogue.Build();
  NumberDataPages(image);
  ScratchFolder folder;
  image.Write(folder / "f.fdb");
  auto database = OpenDatabase(folder / "f.fdb", nullptr, true);

  const auto& entries = database->DataPages().Entries();
  const auto at = [&](uint32_t relation) {
    return std::find_if(entries.begin(), entries.end(), [&](const DataPageEntry& e) { return e.relationId == relation; });
  };
  ASSERT_NE(at(140), entries.end());
  ASSERT_NE(at(130), entries.end());
  EXPECT_LT(at(140), at(130));
  ASSERT_EQ(at(140)->pages.size(), 2u);
  EXPECT_LT(at(140)->pages[0].page, at(130)->pages[0].page);
  EXPECT_LT(at(130)->pages[0].page, at(140)->pages[1].page);
  EXPECT_EQ(database->DataPages().Find(130), &*at(130));
  EXPECT_EQ(database->DataPages().Find(999), nullptr);
  // Every system relation with rows has its data pages in the index too.
  EXPECT_NE(database->DataPages().Find(6), nullptr);

  auto table = database->OpenTable(140);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Info().pages.size(), 2u);
  EXPECT_EQ(Ids(*table), (std::vector<int32_t>{140, 140}));
}

TEST_F(DataPageIndexTest, WithoutLowLevelRecoveryThereIsNoScan) {
  Catalogue catalogue(kPageSize, kFirebird12);
  Image& image = ItemsOnThreePages(catalogue);
  ScratchFolder folder;
  image.Write(folder / "f.fdb");
  auto database = OpenDatabase(folder / "f.fdb");
  EXPECT_TRUE(database->DataPages().Entries().empty());
}

TEST_F(DataPageIndexTest, RowsOfPagesThePointerPageNoLongerListsComeBackOnlyInLowLevelMode) {
  Catalogue catalogue(kPageSize, kFirebird12);
  Image& image = ItemsOnThreePages(catalogue);
  EXPECT_EQ(ReadItems(image, false), Range({0, 10, 20}));
  EXPECT_EQ(ReadItems(image, true), Range({0, 10, 20}));

  // The pointer page lost its last entry: the third page is known to the
  // scan alone.
  image.Put16(PointerPageOf(image, 130), layout::kPointerCountOffset, 2);
  EXPECT_EQ(ReadItems(image, false), Range({0, 10}));
  EXPECT_EQ(ReadItems(image, true), Range({0, 10, 20}));
}

// The table's only pointer page is zeroed: the scan fills in its pages in
// either mode.
TEST_F(DataPageIndexTest, AZeroedPointerPageCostsTheTableNothing) {
  Catalogue catalogue(kPageSize, kFirebird12);
  Image& image = ItemsOnThreePages(catalogue);
  const uint32_t pointerPage = PointerPageOf(image, 130);
  std::memset(image.Page(pointerPage), 0, kPageSize);
  EXPECT_EQ(ReadItems(image, false), Range({0, 10, 20}));
  EXPECT_EQ(ReadItems(image, true), Range({0, 10, 20}));
}

TEST_F(DataPageIndexTest, ADamagedDataPageCostsItsOwnRowsOnly) {
  Catalogue catalogue(kPageSize, kFirebird12);
  Image& image = ItemsOnThreePages(catalogue);
  // The middle page's type byte is gone: the scan passes it over.
  std::vector<uint32_t> pages;
  for (uint32_t page = 0; page < image.PageCount(); ++page) {
    const uint8_t* bytes = image.Page(page);
    if (bytes[0] == layout::kDataPageType && bytes[20] == 130 && bytes[21] == 0) pages.push_back(page);
  }
  ASSERT_EQ(pages.size(), 3u);
  std::memset(image.Page(pages[1]), 0, kPageSize);
  std::memset(image.Page(PointerPageOf(image, 130)), 0, kPageSize);
  EXPECT_EQ(ReadItems(image, true), Range({0, 20}));
}

TEST_F(DataPageIndexTest, PagesOfARelationTheCatalogueDoesNotKnowMakeNoTable) {
  Catalogue catalogue(kPageSize, kFirebird12);
  Image& image = ItemsOnThreePages(catalogue);
  // A dropped table's freed page keeps its relation id and its records.
  const uint32_t stray = image.NewPage();
  image.DataPage(stray, 150);
  image.AddSlot(stray, fixture::WholeRecord(fixture::Bytes(12, 0x41)));
  ScratchFolder folder;
  image.Write(folder / "f.fdb");
  auto database = OpenDatabase(folder / "f.fdb", nullptr, true);
  ASSERT_NE(database->DataPages().Find(150), nullptr);
  EXPECT_FALSE(database->OpenTable(150));
  EXPECT_TRUE(database->OpenTable(130));
}

TEST_F(DataPageIndexTest, ACancelledScanStopsWithTheCancel) {
  Catalogue catalogue(kPageSize, kFirebird12);
  Image& image = ItemsOnThreePages(catalogue);
  ScratchFolder folder;
  image.Write(folder / "f.fdb");
  auto database = OpenDatabase(folder / "f.fdb");
  CancelByte() = 1;
  try {
    ScanDataPages(database->Pages(), kFirebird12, CancelFlag(&CancelByte()), Log());
    ADD_FAILURE() << "the scan ran on after the cancel";
  } catch (const EngineError& error) {
    EXPECT_TRUE(error.IsCancel()) << error.what();
  }
}

// Record numbers come from each page's own sequence, so blob identifiers
// written along the pointer pages still resolve when the scan meets the
// pages in another order or with gaps.
TEST(ScannedPageListTest, RecordNumbersFollowThePagesOwnSequence) {
  const uint32_t perPage = layout::RecordsPerPage(kPageSize);
  DataPageEntry entry{130, {{900, 2}, {40, 0}, {41, 5}, {77, 5}}};
  std::vector<PageListEntry> pages = BuildScannedPageList(entry, kPageSize);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].page, 40u);
  EXPECT_EQ(pages[0].firstRecord, 0u);
  EXPECT_EQ(pages[1].page, 900u);
  EXPECT_EQ(pages[1].firstRecord, 2 * perPage);
  EXPECT_EQ(pages[2].page, 41u);
  EXPECT_EQ(pages[3].page, 77u);
  EXPECT_EQ(pages[3].firstRecord, 5 * perPage);

  // A sequence too large for 32-bit record numbers still gets read, last.
  entry.pages.push_back({12, 0xFFFFFFF0u});
  pages = BuildScannedPageList(entry, kPageSize);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages.back().page, 12u);
  EXPECT_GE(pages.back().firstRecord, pages[3].firstRecord);

  // A page size no server writes still numbers by the pages' own sequence,
  // at the stride the server's rule gives it.
  pages = BuildScannedPageList(entry, 3072);
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[0].page, 40u);
  EXPECT_EQ(pages[1].page, 900u);
  EXPECT_EQ(pages[1].firstRecord, 2u * 179u);
}

}  // namespace
