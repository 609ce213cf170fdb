#include "page_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logger/logger.h"
#include "memory_file.h"
#include "ods_choice.h"
#include "pages/page_layout.h"
#include "records/data_page.h"

namespace {

const unsigned char kNeverCancelled = 0;

// One context a version for the whole run, so that readers made for one
// input may serve the next.
const ReadContext& ContextOf(uint8_t choice) {
  static const std::vector<ReadContext> contexts = [] {
    std::vector<ReadContext> made;
    for (const OdsVersion& ods : fuzz::kOdsChoices) made.push_back({ods, CancelFlag(&kNeverCancelled), Log()});
    return made;
  }();
  return contexts[choice % contexts.size()];
}

// The header's bytes up to the last field the reader takes from it (the
// minor version of Firebird 3 and later); the rest reads as zeros.
PageImage::HeaderStart HeaderStartOf(const OdsVersion& ods, uint16_t pageSize) {
  PageImage::HeaderStart page{};
  page[layout::kPageTypeOffset] = layout::kHeaderPageType;
  page[layout::kHeaderPageSizeOffset] = static_cast<uint8_t>(pageSize);
  page[layout::kHeaderPageSizeOffset + 1] = static_cast<uint8_t>(pageSize >> 8);
  page[layout::kHeaderOdsMajorOffset] = ods.major;
  page[layout::kHeaderOdsTypeOffset] = ods.type;
  const uint32_t minorAt = layout::HeaderOdsMinorOffset(ods);
  page[minorAt] = static_cast<uint8_t>(ods.minor);
  page[minorAt + 1] = static_cast<uint8_t>(ods.minor >> 8);
  return page;
}

// One reader a page size for the whole run, reading whatever the file holds
// at the time: opening the file anew would cost more than most decoders take.
const PageReader* ReaderOf(uint16_t pageSize, const ReadContext& context) {
  static std::map<uint16_t, std::unique_ptr<PageReader>> readers;
  std::unique_ptr<PageReader>& reader = readers[pageSize];
  if (!reader) {
    reader = std::make_unique<PageReader>(Log());
    if (!reader->Open(fuzz::kMemoryFilePath, context.ods, context.cancel, 0)) reader.reset();
  }
  return reader.get();
}

constexpr std::array<uint8_t, layout::kLargestPageSize> kZeros{};

// A short page as the file holds it, zeros after its bytes. One buffer for
// the whole run, good until the next call.
ByteView Padded(const ByteView& bytes, uint16_t pageSize) {
  static std::array<uint8_t, layout::kLargestPageSize> page;
  bytes.CopyTo(page.data(), 0, bytes.Size());
  std::memset(page.data() + bytes.Size(), 0, pageSize - bytes.Size());
  return ByteView(page.data(), pageSize);
}

}  // namespace

PageImage::PageImage(FuzzInput& input)
    : context_(&ContextOf(input.U8())) {
  const uint16_t pageSize = fuzz::PageSizeChoice(input.U8());
  const uint32_t count = input.U8() % (kMostPages + 1);
  placed_.reserve(count);
  uint32_t highest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t number = input.U16();
    placed_.push_back(number == 0 ? 1 : number);
    highest = std::max(highest, placed_.back());
  }
  fuzz::MemoryFile& file = fuzz::MemoryFile::Get();
  file.Reset(uint64_t{highest + 1} * pageSize);
  header_ = HeaderStartOf(context_->ods, pageSize);
  file.Write(header_.data(), header_.size(), 0);
  slotCounts_.reserve(count);
  for (size_t i = 0; i < placed_.size(); ++i) {
    ByteView bytes = input.Take(pageSize);
    const uint64_t at = uint64_t{placed_[i]} * pageSize;
    file.Write(bytes.Data(), bytes.Size(), at);
    if (bytes.Size() < pageSize) {
      // The file reads as zeros past what was written, but for an earlier
      // page of the same number under it.
      const auto earlier = placed_.begin() + static_cast<std::ptrdiff_t>(i);
      if (std::find(placed_.begin(), earlier, placed_[i]) != earlier) {
        file.Write(kZeros.data(), pageSize - bytes.Size(), at + bytes.Size());
      }
      bytes = Padded(bytes, pageSize);
    }
    slotCounts_.push_back(SlotCount(bytes));
  }
  reader_ = ReaderOf(pageSize, *context_);
}

std::vector<PageListEntry> PageImage::AsRelationPages() const {
  const uint32_t perPage = layout::RecordsPerPage(reader_->PageSize());
  std::vector<PageListEntry> pages;
  for (size_t i = 0; i < placed_.size(); ++i)
    pages.push_back({placed_[i], static_cast<uint32_t>(i) * perPage});
  return pages;
}

size_t PageImage::PlacedSlots() const {
  size_t slots = 0;
  for (uint32_t number : placed_) {
    const auto last = std::find(placed_.rbegin(), placed_.rend(), number);
    slots += slotCounts_[static_cast<size_t>(placed_.rend() - last) - 1];
  }
  return slots;
}

std::vector<uint8_t> PageImage::PageBytes(uint32_t page) const {
  std::vector<uint8_t> bytes(reader_->PageSize());
  if (!reader_->ReadPage(page, bytes.data())) bytes.clear();
  return bytes;
}

std::vector<uint8_t> PageImage::SlotBytesOf(uint32_t page, uint32_t slot) const {
  const std::vector<uint8_t> bytes = PageBytes(page);
  const ByteView view(bytes.data(), bytes.size());
  if (!view.Contains(layout::kDataSlotsOffset + layout::kSlotSize * size_t{slot}, layout::kSlotSize)) return {};
  const ByteView slotBytes = SlotBytes(view, SlotAt(view, slot));
  return {slotBytes.Data(), slotBytes.Data() + slotBytes.Size()};
}
