// The databases an image holds, put together from the pages its scan found:
// pages in runs (an extent of one file: each page one page size after the
// one before in both place and number), runs in copies, one page chosen for
// each number of a copy. Two copies are never mixed: a page missing from
// one is filled from another only when asked, and then marked stale.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "carve/found_page.h"
#include "carve/image_scan.h"
#include "pages/byte_view.h"

namespace carve {

struct PlacedPage {
  uint32_t number = 0;
  uint64_t offset = 0;
  uint32_t generation = 0;
  bool stale = false;  // taken from an older copy (--carve-fill-stale)
};

struct CarvedCopy {
  FoundHeader header;
  std::vector<PlacedPage> pages;  // by number, without the missing ones
  std::vector<uint32_t> missing;  // numbers below the highest found that no page of the copy holds
  // Numbers no page of the copy holds that its own page inventory has free:
  // never written, or freed; zeros in the file too, no loss.
  std::vector<uint32_t> unused;
  size_t runs = 0;
};

struct CarvePlan {
  std::vector<CarvedCopy> copies;  // the newest copy of each database first
  std::vector<std::string> log;    // every choice, in words
};

// The size bytes of the image at offset; fewer (or none) where it cannot be
// read. The view stays valid until the next call.
using ImageBytes = std::function<ByteView(uint64_t offset, uint32_t size)>;

CarvePlan PlanCopies(const ImageScan& scan, const ImageBytes& image, bool fillStale);

}  // namespace carve
