// Blobs of every level: whole in a data page slot (level 0), on blob pages
// that the blob's header lists (level 1), or listed through blob pointer
// pages (level 2). Input: the blob's record number (u32), the page list
// entry to look first (u8), then a page image whose pages are the
// relation's data pages in sequence, and any blob pages the blob names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "invariant.h"
#include "page_image.h"
#include "pages/page_layout.h"
#include "records/blob_reader.h"

namespace {

// The slot that holds the blob of that record number, found the plain way
// by the sequence the image gives its pages.
std::vector<uint8_t> BlobSlot(const PageImage& image, uint32_t recordNumber) {
  const uint32_t perPage = layout::RecordsPerPage(image.Reader().PageSize());
  const uint32_t entry = recordNumber / perPage;
  if (entry >= image.Placed().size()) return {};
  return image.SlotBytesOf(image.Placed()[entry], recordNumber % perPage);
}

// A blob on pages is exactly as long as its header says; one in its slot
// never longer than the slot's data.
void CheckLength(const std::string& blob, const std::vector<uint8_t>& slot) {
  Invariant(slot.size() > layout::kRecordFlagsOffset);
  const ByteView header(slot.data(), slot.size());
  const uint8_t flags = header.U8(layout::kRecordFlagsOffset);
  if ((flags & ~layout::kBlobStreamBit) == layout::kBlobOnPages) {
    Invariant(blob.size() == header.U32(layout::kBlobLengthOffset));
  } else {
    Invariant(blob.size() + layout::kBlobDataOffset <= slot.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint32_t recordNumber = input.U32();
  const uint8_t hint = input.U8();
  const PageImage image(input);
  if (!image.HoldsPages()) return 0;
  const std::vector<PageListEntry> pages = image.AsRelationPages();
  BlobReader reader(image.Reader(), pages, image.Context());
  const auto blob = reader.Read({128, recordNumber}, hint % pages.size());
  if (blob) CheckLength(*blob, BlobSlot(image, recordNumber));
  return 0;
}
