// The decoders of single pages, each fed a page of its own type: the header
// page's fields, a pointer page's list of data pages, a data page's slots and
// record headers, a generator page's values and the transaction inventory.
// The first byte picks the decoder; the rest is a page image whose first
// page is the one decoded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "invariant.h"
#include "page_image.h"
#include "pages/data_page_index.h"
#include "pages/generator_page.h"
#include "pages/header_page.h"
#include "pages/inventory_page_scan.h"
#include "pages/page_layout.h"
#include "pages/pointer_page_chain.h"
#include "pages/transaction_inventory.h"
#include "records/data_page.h"
#include "records/record_header.h"
#include "records/slot_cursor.h"

namespace {

// Whole-file scans read every page up to the highest one placed: only
// images this small keep them fast.
constexpr uint32_t kHighestScannedPage = 64;

// Decodes the page under the version it states itself and again under the one the image picked, so
// the fields are read by two layouts even when the page's own version is nonsense. LastPageOfFile
// has no result to check here; it only has to run without a fault.
void DecodeHeader(const ByteView& page, const OdsVersion& imageOds) {
  const OdsVersion ods = ReadOdsVersion(page);
  const uint16_t pageSize = ReadPageSize(page);
  Invariant(pageSize == 0 || (pageSize % 1024 == 0 && pageSize <= layout::kLargestPageSize));
  for (const OdsVersion& version : {ods, imageOds}) {
    if (const auto name = NextFileName(page, version)) {
      Invariant(!name->empty() && name->size() < page.Size() && name->find('\0') == std::string::npos);
    }
    LastPageOfFile(page, version);
    const TransactionCounters counters = ReadTransactionCounters(page, version);
    // 32 bits and a 16-bit high word at most.
    Invariant(counters.next >> 48 == 0 && counters.oldestActive >> 48 == 0 && counters.oldestInteresting >> 48 == 0);
  }
}

// The low half of parameter goes to both the chain and the scanned entry, and the high half
// numbers the first page: 0x00030080 gives 128 and sequences 3, 4, 5 and on. The placed pages are
// offered twice, as pointer pages to Append and as data pages to FillLost, before Build joins the
// two.
void DecodePointerPages(const PageImage& image, uint32_t parameter) {
  PointerPageChain chain(image.Reader(), static_cast<uint16_t>(parameter));
  uint32_t sequence = parameter >> 16;
  for (uint32_t page : image.Placed()) chain.Append(page, sequence++);
  Invariant(chain.Lost().size() <= image.Placed().size());
  DataPageEntry scanned{static_cast<uint16_t>(parameter), {}};
  for (uint32_t page : image.Placed()) scanned.pages.push_back({page, parameter % 7});
  chain.FillLost(scanned);
  const std::vector<PageListEntry> list = chain.Build();
  for (size_t i = 0; i < list.size(); ++i) {
    Invariant(IsListedPage(list[i].page));
    // Blobs are looked up in the list by record number.
    if (i > 0) Invariant(list[i - 1].firstRecord <= list[i].firstRecord);
  }
}

// Reads the slots directly first, then walks the same image with SlotCursor, which has to hand out
// primary versions only. The relation number comes from the page itself, so the cursor is asked
// for the relation that this page claims.
void DecodeDataPage(const PageImage& image, const ByteView& page) {
  const uint32_t slots = SlotCount(page);
  Invariant(slots <= layout::SlotBound(static_cast<uint32_t>(page.Size())));
  for (uint32_t i = 0; i < slots; ++i) {
    const ByteView bytes = SlotBytes(page, SlotAt(page, i));
    if (bytes.Empty()) continue;
    Invariant(bytes.Data() >= page.Data() && bytes.Data() + bytes.Size() <= page.Data() + page.Size());
    if (const auto header = ReadRecordHeader(bytes, image.Context().ods)) Invariant(header->dataOffset <= bytes.Size());
  }
  const std::vector<PageListEntry> pages = image.AsRelationPages();
  SlotCursor cursor(image.Reader(), pages, page.U16(layout::kDataRelationOffset), image.Context());
  size_t records = 0;
  while (cursor.Next()) {
    ++records;
    Invariant(cursor.Header().dataOffset <= cursor.Slot().Size() && cursor.Slot().Size() <= page.Size());
    Invariant(layout::IsPrimaryVersion(cursor.Header().flags));
  }
  // Each page can give a record per slot at most, so a cursor that returned slots repeatedly could
  // break this bound.
  Invariant(records <= pages.size() * layout::SlotBound(static_cast<uint32_t>(page.Size())));
}

// Asks for values at both ends of the page, one past the end and at an arbitrary index. The
// sequence is the page's own, so that a mismatch there does not hide the index checks.
void DecodeGeneratorPage(const PageImage& image, const ByteView& page, uint32_t parameter) {
  const OdsVersion& ods = image.Context().ods;
  const uint32_t perPage = GeneratorsPerPage(static_cast<uint32_t>(page.Size()), ods);
  const uint32_t sequence = page.Contains(layout::kGeneratorSequenceOffset, 4) ? page.U32(layout::kGeneratorSequenceOffset) : 0;
  for (uint32_t index : {0u, parameter, perPage - 1, perPage}) {
    if (GeneratorValueOnPage(page, sequence, index, ods)) Invariant(index < perPage);
  }
  // The sequence is arbitrary too this time, and the result is ignored: the call just has to stay
  // inside the page.
  GeneratorValueOnPage(page, parameter, parameter, ods);
}

// Cuts the three counters out of parameter without putting them in order, so the oldest ones may
// lie above next. 0x020503E8 gives next 1000, oldest interesting 5 and oldest active 2; the step
// is then 1000 / 256 + 1 = 4 and the loop runs from 0 to 1008, a little past next.
void DecodeInventory(const PageImage& image, uint32_t parameter) {
  TransactionCounters counters;
  counters.next = parameter & 0xFFFF;
  counters.oldestInteresting = (parameter >> 16) & 0xFF;
  counters.oldestActive = parameter >> 24;
  const TransactionInventory inventory(image.Reader(), counters, {{0, image.Placed().front()}}, image.Context());
  Invariant(inventory.TransactionsPerPage() == layout::TransactionsPerInventoryPage(image.Reader().PageSize()));
  // A few hundred transactions spread over the counters' range tell as much
  // as all of them.
  const uint64_t step = counters.next / 256 + 1;
  for (uint64_t transaction = 0; transaction <= counters.next + 8; transaction += step) {
    const TransactionState state = inventory.StateOf(transaction);
    Invariant(state <= TransactionState::kUnknown);
    // Holds whatever the inventory page says, even where the oldest interesting counter is above
    // next.
    if (transaction < counters.oldestInteresting) Invariant(state == TransactionState::kCommitted);
  }
}

// Needs at least one placed page, since highest is dereferenced at once; the entry point returns
// early for an image without pages. An image whose highest page is 64 is still scanned, one with
// page 65 is not.
void ScanImage(const PageImage& image) {
  const auto highest = std::max_element(image.Placed().begin(), image.Placed().end());
  if (*highest > kHighestScannedPage) return;
  const DataPageIndex index =
      ScanDataPages(image.Reader(), image.Context().ods, image.Context().cancel, image.Context().log);
  for (const DataPageEntry& entry : index.Entries()) {
    Invariant(!entry.pages.empty());
    for (const DataPageRef& ref : entry.pages) Invariant(ref.page <= *highest);
    BuildScannedPageList(entry, image.Reader().PageSize());
  }
  for (const auto& [sequence, page] : ScanInventoryPages(image.Reader(), image.Context().ods, image.Context().cancel)) {
    Invariant(page <= *highest && sequence < image.Placed().size());
  }
}

}  // namespace

// Takes the decoder byte, then four bytes of parameter, and leaves the rest to PageImage, so this
// order is part of the input format and changing it gives saved inputs another meaning. A decoder
// byte of 8 picks case 2, as 8 % 6 = 2.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t decoder = input.U8();
  const uint32_t parameter = input.U32();
  const PageImage image(input);
  if (!image.HoldsPages()) return 0;
  // Must outlive page, which points into these bytes.
  const std::vector<uint8_t> bytes = image.PageBytes(image.Placed().front());
  if (bytes.empty()) return 0;
  const ByteView page(bytes.data(), bytes.size());
  switch (decoder % 6) {
    case 0: DecodeHeader(page, image.Context().ods); break;
    case 1: DecodePointerPages(image, parameter); break;
    case 2: DecodeDataPage(image, page); break;
    case 3: DecodeGeneratorPage(image, page, parameter); break;
    case 4: DecodeInventory(image, parameter); break;
    default: ScanImage(image); break;
  }
  return 0;
}
