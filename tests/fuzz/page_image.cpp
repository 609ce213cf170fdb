#include "page_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "logger/logger.h"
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

// One file for the whole run, emptied for every input: creating one per
// input would cost more than most decoders take.
int ImageFile() {
  static const int fd = memfd_create("page-image", 0);
  return fd;
}

std::vector<uint8_t> HeaderPage(const OdsVersion& ods, uint16_t pageSize) {
  std::vector<uint8_t> page(pageSize, 0);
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
const PageReader* ReaderOf(int fd, uint16_t pageSize, const ReadContext& context) {
  static std::map<uint16_t, std::unique_ptr<PageReader>> readers;
  std::unique_ptr<PageReader>& reader = readers[pageSize];
  if (!reader) {
    reader = std::make_unique<PageReader>(Log());
    if (!reader->Open("/proc/self/fd/" + std::to_string(fd), context.ods, context.cancel)) reader.reset();
  }
  return reader.get();
}

bool WriteAt(int fd, const uint8_t* bytes, size_t length, uint64_t offset) {
  return pwrite(fd, bytes, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
}

}  // namespace

PageImage::PageImage(FuzzInput& input)
    : context_(&ContextOf(input.U8())) {
  const uint16_t pageSize = fuzz::PageSizeChoice(input.U8());
  const uint32_t count = input.U8() % (kMostPages + 1);
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t number = input.U16();
    placed_.push_back(number == 0 ? 1 : number);
  }
  const int fd = ImageFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return;
  const std::vector<uint8_t> header = HeaderPage(context_->ods, pageSize);
  if (!WriteAt(fd, header.data(), header.size(), 0)) return;
  std::vector<uint8_t> page;
  for (uint32_t number : placed_) {
    ByteView bytes = input.Take(pageSize);
    // A short last page ends in zeros, also over a page placed before it.
    if (bytes.Size() < pageSize) {
      page.assign(pageSize, 0);
      bytes.CopyTo(page.data(), 0, bytes.Size());
      bytes = ByteView(page.data(), page.size());
    }
    if (!WriteAt(fd, bytes.Data(), bytes.Size(), uint64_t{number} * pageSize)) return;
  }
  reader_ = ReaderOf(fd, pageSize, *context_);
}

std::vector<PageListEntry> PageImage::AsRelationPages() const {
  const uint32_t perPage = layout::RecordsPerPage(reader_->PageSize());
  std::vector<PageListEntry> pages;
  for (size_t i = 0; i < placed_.size(); ++i)
    pages.push_back({placed_[i], static_cast<uint32_t>(i) * perPage});
  return pages;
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
