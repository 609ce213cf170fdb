// Blobs are stored like records of their relation: whole in a data page slot
// (level 0) or spread over blob pages that their header lists (level 1), or
// lists through blob pointer pages (level 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/byte_view.h"
#include "pages/page_list.h"
#include "pages/read_context.h"
#include "records/page_slot_reader.h"
#include "records/value.h"

class PageReader;

class BlobReader {
 public:
  BlobReader(const PageReader& reader, const std::vector<PageListEntry>& pages, const ReadContext& context);

  // The bytes of the relation's blob; nothing when it cannot be read whole.
  // hint: the page list entry of the record that holds the blob's id, where
  // its blobs usually lie.
  std::optional<std::string> Read(const BlobId& id, size_t hint);

 private:
  ByteView FindHeader(uint32_t recordNumber, size_t hint);
  std::optional<std::string> ReadWhole(const ByteView& header);
  std::optional<std::string> ReadOnPages(const ByteView& header, bool stream);
  std::vector<uint32_t> ListBlobPages(const ByteView& header);

  const PageReader& reader_;
  const std::vector<PageListEntry>& pages_;
  const ReadContext& context_;
  PageSlotReader headerSlots_;
  std::vector<uint8_t> blobPage_;
};
