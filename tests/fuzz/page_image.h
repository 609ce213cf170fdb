// A small database file in memory, laid out from a fuzz input, for decoders
// that read their pages through the page reader: a header page of the
// chosen version and page size, then the input's pages, each at the page
// number the input gives it. Pages the input leaves out read as zeros.
//
// Input: version byte, page size byte, page count n (at most kMostPages),
// n page numbers (u16, 0 taken as 1), then the pages one after the other;
// the last may be short.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "pages/page_list.h"
#include "pages/page_reader.h"
#include "pages/read_context.h"

class PageImage {
 public:
  static constexpr uint32_t kMostPages = 16;
  // The header page as far as the page reader takes from it.
  using HeaderStart = std::array<uint8_t, 66>;

  // Reads the layout from input and writes the file; Reader() then reads it.
  explicit PageImage(FuzzInput& input);
  PageImage(const PageImage&) = delete;
  PageImage& operator=(const PageImage&) = delete;

  const PageReader& Reader() const { return *reader_; }
  const ReadContext& Context() const { return *context_; }
  // Whether the file could be written and read, and the input placed a page.
  bool HoldsPages() const { return reader_ != nullptr && !placed_.empty(); }
  // The page numbers the input placed, in input order.
  const std::vector<uint32_t>& Placed() const { return placed_; }
  // The placed pages as a relation's data pages in sequence: the i-th
  // holds the records from i x records per page on.
  std::vector<PageListEntry> AsRelationPages() const;
  // The slots of the placed pages as the file holds them, a page counted
  // each time it is placed.
  size_t PlacedSlots() const;
  // A placed page's bytes as the file holds them (a later page of the same
  // number wins).
  std::vector<uint8_t> PageBytes(uint32_t page) const;
  // The bytes of a slot on a page, looked up the plain way; empty where the
  // page, the slot or its bytes are not there.
  std::vector<uint8_t> SlotBytesOf(uint32_t page, uint32_t slot) const;

 private:
  const ReadContext* context_;
  HeaderStart header_;
  const PageReader* reader_ = nullptr;
  std::vector<uint32_t> placed_;
  std::vector<uint32_t> slotCounts_;  // of each placed page as written
};
