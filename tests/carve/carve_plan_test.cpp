// The page test and the grouping into copies, on pages made in memory: no
// server needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "carve/carve_plan.h"
#include "carve/page_signature.h"

namespace {

using carve::FoundHeader;
using carve::FoundPage;
using carve::ImageScan;

constexpr uint32_t kPageSize = 4096;

std::array<uint8_t, carve::kSignatureBytes> PageStart(uint8_t type, uint32_t number, uint32_t generation) {
  std::array<uint8_t, carve::kSignatureBytes> bytes{};
  bytes[0] = type;
  for (int i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<uint8_t>(generation >> (8 * i));
    bytes[12 + i] = static_cast<uint8_t>(number >> (8 * i));
  }
  if (type == 1) {
    bytes[16] = 0x00;
    bytes[17] = 0x10;  // 4096
    bytes[18] = 12;
    bytes[19] = 0x80;
  }
  return bytes;
}

TEST(PageSignatureTest, TellsPageStartsFromOtherBytes) {
  struct Case {
    const char* name;
    std::array<uint8_t, carve::kSignatureBytes> bytes;
    bool page;
  };
  auto legacy = PageStart(5, 0, 1);
  legacy[2] = 12345 & 0xFF;
  legacy[3] = 12345 >> 8;
  auto hugeSlots = PageStart(5, 7, 1);
  hugeSlots[22] = 0xFF;
  hugeSlots[23] = 0xFF;
  auto badSize = PageStart(1, 0, 1);
  badSize[17] = 0x11;
  std::array<uint8_t, carve::kSignatureBytes> zeros{};
  for (const Case& c : {Case{"header", PageStart(1, 0, 3), true}, Case{"data page", PageStart(5, 9, 2), true},
                        Case{"zeros", zeros, false}, Case{"data page numbered 0", PageStart(5, 0, 1), false},
                        Case{"never written", PageStart(5, 9, 0), false},
                        Case{"type past the last", PageStart(11, 9, 1), false},
                        Case{"checksummed, of before Firebird 3", legacy, true},
                        Case{"more slots than a page holds", hugeSlots, false},
                        Case{"header of no page size", badSize, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(carve::RecognisePage(ByteView(c.bytes.data(), c.bytes.size()), 512).has_value(), c.page);
  }
}

// Pages first..last of one extent at offset, all of one generation but
// those listed newer.
void AddExtent(ImageScan& scan, uint64_t offset, uint32_t first, uint32_t last, uint32_t generation,
               uint64_t nextTransaction = 0) {
  for (uint32_t number = first; number <= last; ++number) {
    const uint64_t at = offset + uint64_t{number - first} * kPageSize;
    scan.pages.push_back(FoundPage{at, number, generation, static_cast<uint8_t>(number == 0 ? 1 : 5)});
    scan.bytesRead = std::max(scan.bytesRead, at + kPageSize);
    if (number == 0) scan.headers.push_back(FoundHeader{at, kPageSize, 12, 0, generation, nextTransaction});
  }
}

// Pages that hold nothing the plan reads beyond what the scan found: every
// page fits, and no page inventory tells free pages.
carve::CarvePlan Plan(const ImageScan& scan, bool fillStale) {
  static const std::vector<uint8_t> zeros(kPageSize);
  return carve::PlanCopies(scan, [](uint64_t, uint32_t) { return ByteView(zeros.data(), zeros.size()); }, fillStale);
}

TEST(CarvePlanTest, CopiesOfOneDatabaseAreNeverMixed) {
  ImageScan scan;
  AddExtent(scan, 512, 10, 19, 5);             // the newest copy's second extent, first in the image
  AddExtent(scan, 100 * 512, 0, 19, 2, 40);    // the older copy, whole
  AddExtent(scan, 1000 * 512, 0, 9, 5, 90);    // the newest copy's first extent
  const auto plan = Plan(scan, false);
  ASSERT_EQ(plan.copies.size(), 2u);
  EXPECT_EQ(plan.copies[0].header.nextTransaction, 90u);
  ASSERT_EQ(plan.copies[0].pages.size(), 20u);
  for (const auto& page : plan.copies[0].pages) EXPECT_EQ(page.generation, 5u) << page.number;
  EXPECT_TRUE(plan.copies[0].missing.empty());
  ASSERT_EQ(plan.copies[1].pages.size(), 20u);
  for (const auto& page : plan.copies[1].pages) EXPECT_EQ(page.generation, 2u) << page.number;
}

TEST(CarvePlanTest, AMissingPageIsFilledFromAnOlderCopyOnlyWhenAskedAndMarkedStale) {
  ImageScan scan;
  AddExtent(scan, 512, 0, 4, 5, 90);
  AddExtent(scan, 100 * 512, 8, 12, 5);
  AddExtent(scan, 300 * 512, 0, 12, 2, 40);
  const auto unfilled = Plan(scan, false);
  ASSERT_FALSE(unfilled.copies.empty());
  EXPECT_EQ(unfilled.copies[0].missing, (std::vector<uint32_t>{5, 6, 7}));
  const auto filled = Plan(scan, true);
  ASSERT_FALSE(filled.copies.empty());
  EXPECT_TRUE(filled.copies[0].missing.empty());
  ASSERT_EQ(filled.copies[0].pages.size(), 13u);
  for (const auto& page : filled.copies[0].pages)
    EXPECT_EQ(page.stale, page.number >= 5 && page.number <= 7) << page.number;
}

// Bytes that look like a page numbered far past anything the image holds do
// not make the copy that large.
TEST(CarvePlanTest, APageNumberedPastTheImageIsLeftOut) {
  ImageScan scan;
  AddExtent(scan, 512, 0, 5, 3, 90);
  AddExtent(scan, 100 * 512, 133366251, 133366251, 7);
  const auto plan = Plan(scan, false);
  ASSERT_EQ(plan.copies.size(), 1u);
  EXPECT_EQ(plan.copies[0].pages.size(), 6u);
  EXPECT_TRUE(plan.copies[0].missing.empty());
}

// A run whose pages are newer in some places and older in others is not of
// this copy's history: another database's, never mixed in.
TEST(CarvePlanTest, ARunThatContradictsACopyStaysOutOfIt) {
  ImageScan scan;
  AddExtent(scan, 512, 0, 5, 3, 90);
  AddExtent(scan, 100 * 512, 3, 5, 1);
  scan.pages.back().generation = 9;
  const auto plan = Plan(scan, false);
  ASSERT_EQ(plan.copies.size(), 1u);
  for (const auto& page : plan.copies[0].pages) EXPECT_EQ(page.generation, 3u) << page.number;
}

}  // namespace
