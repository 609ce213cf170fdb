// The page test of the image scan and the grouping of what it finds into
// copies. The input lays out page starts in a small image, so that every
// input reaches the grouping: per page its 512-byte step, type, number,
// generation and the bytes of its type's fields; a header page's fields
// give its page size and next transaction.
//
// Input: fill-stale byte, then up to kMostPages of: step (u16), type (u8;
// its high bit sets the fixed checksum of before Firebird 3), number (u16),
// generation (u16), 16 bytes for offsets 16 to 31.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "carve/carve_plan.h"
#include "carve/image_scan.h"
#include "fuzz_input.h"
#include "invariant.h"
#include "memory_file.h"
#include "platform/read_only_file.h"

namespace {

constexpr size_t kMostPages = 48;
constexpr size_t kImageSteps = 160;  // 80 KiB: room for a few pages of every size

void PutU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void CheckCopy(const carve::CarvedCopy& copy, uint64_t imageSize, bool fillStale) {
  std::set<uint32_t> placed;
  uint32_t previous = 0;
  for (size_t i = 0; i < copy.pages.size(); ++i) {
    const auto& page = copy.pages[i];
    if (i > 0) Invariant(page.number > previous);
    previous = page.number;
    placed.insert(page.number);
    Invariant(page.offset % carve::kStep == 0 && page.offset < imageSize);
    Invariant(fillStale || !page.stale);
  }
  for (uint32_t number : copy.missing) Invariant(placed.count(number) == 0);
  for (uint32_t number : copy.unused) Invariant(placed.count(number) == 0);
  Invariant(!copy.pages.empty() && copy.pages.front().number == 0 && !copy.pages.front().stale);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const bool fillStale = (input.U8() & 1) != 0;
  static std::vector<uint8_t> image;
  image.assign(kImageSteps * carve::kStep, 0);
  for (size_t page = 0; page < kMostPages && input.Left() > 0; ++page) {
    uint8_t* at = image.data() + (input.U16() % kImageSteps) * carve::kStep;
    const uint8_t type = input.U8();
    // The type byte's high bit: a page of before Firebird 3, checksummed.
    at[0] = type & 0x7F;
    if ((type & 0x80) != 0) {
      at[2] = 12345 & 0xFF;
      at[3] = 12345 >> 8;
    }
    PutU32(at + 4, input.U16());
    PutU32(at + 12, input.U16());
    const ByteView fields = input.Take(16);
    fields.CopyTo(at + 16, 0, fields.Size());
    // A header's version where the page test looks for it.
    at[19] = 0x80;
  }
  fuzz::MemoryFile::Get().Reset(image.size());
  fuzz::MemoryFile::Get().Write(image.data(), image.size(), 0);
  platform::ReadOnlyFile file;
  if (!file.Open(fuzz::kMemoryFilePath)) return 0;
  const carve::ImageScan scan = carve::ScanImage(file, CancelFlag(), {});
  std::vector<uint8_t> page;
  const carve::CarvePlan plan = carve::PlanCopies(
      scan,
      [&](uint64_t offset, uint32_t pageSize) {
        page.assign(pageSize, 0);
        const int64_t read = file.ReadAt(offset, page.data(), pageSize);
        return ByteView(page.data(), read > 0 ? static_cast<size_t>(read) : 0);
      },
      fillStale);
  Invariant(plan.copies.size() <= scan.headers.size());
  for (const auto& copy : plan.copies) CheckCopy(copy, image.size(), fillStale);
  return 0;
}
