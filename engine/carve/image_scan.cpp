#include "carve/image_scan.h"

#include <memory>
#include <new>

#include "carve/page_signature.h"

namespace carve {

namespace {

// Large enough that the system reads ahead at the disk's pace, small enough
// for any machine.
constexpr size_t kBlockSize = size_t{4} << 20;
// The system copies into a page-aligned buffer three times as fast as into
// one a few bytes off (measured: 2 GB from the page cache, 0.3 s against
// 1.0 s), which is what the search for pages costs on a warm cache.
constexpr std::align_val_t kBlockAlignment{4096};

struct AlignedFree {
  void operator()(uint8_t* block) const { ::operator delete[](block, kBlockAlignment); }
};
using AlignedBlock = std::unique_ptr<uint8_t[], AlignedFree>;

void ScanBlock(const ByteView& block, uint64_t blockOffset, ImageScan& scan) {
  for (size_t at = 0; at + kSignatureBytes <= block.Size(); at += kStep) {
    const ByteView step = block.Sub(at, kSignatureBytes);
    auto page = RecognisePage(step, blockOffset + at);
    if (!page) continue;
    if (page->type == 1) {
      if (auto header = RecogniseHeader(step, blockOffset + at)) scan.headers.push_back(*header);
    }
    scan.pages.push_back(*page);
  }
}

}  // namespace

ImageScan ScanImage(const platform::ReadOnlyFile& image, const CancelFlag& cancel, const ScanProgress& progress) {
  ImageScan scan;
  const int64_t size = image.Size();
  const uint64_t total = size > 0 ? static_cast<uint64_t>(size) : 0;
  const size_t blockSize = total > 0 && total < kBlockSize ? static_cast<size_t>(total) : kBlockSize;
  const AlignedBlock block(static_cast<uint8_t*>(::operator new[](blockSize, kBlockAlignment)));
  for (uint64_t offset = 0;;) {
    cancel.ThrowIfSet();
    const int64_t read = image.ReadAt(offset, block.get(), blockSize);
    if (read < 0) {
      scan.readFailed = true;
      break;
    }
    if (read == 0) break;
    ScanBlock(ByteView(block.get(), static_cast<size_t>(read)), offset, scan);
    offset += static_cast<uint64_t>(read);
    scan.bytesRead = offset;
    if (progress) progress(offset, total);
    if (static_cast<size_t>(read) < blockSize) break;
  }
  return scan;
}

}  // namespace carve
