// One sequential read of an image in large blocks, testing every 512-byte
// step for the start of a page.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "carve/found_page.h"
#include "pages/cancel_flag.h"
#include "platform/read_only_file.h"

namespace carve {

constexpr uint64_t kStep = 512;

struct ImageScan {
  std::vector<FoundPage> pages;  // in the order of their offsets
  std::vector<FoundHeader> headers;
  uint64_t bytesRead = 0;
  bool readFailed = false;  // a block could not be read; the scan stopped there
};

// done and total in bytes.
using ScanProgress = std::function<void(uint64_t done, uint64_t total)>;

ImageScan ScanImage(const platform::ReadOnlyFile& image, const CancelFlag& cancel, const ScanProgress& progress);

}  // namespace carve
