// The primary records of a relation, page by page in the order of its page
// list and slot by slot, each decoded whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/page_list.h"
#include "pages/read_context.h"
#include "records/record_assembler.h"
#include "records/record_view.h"

class PageReader;

class RecordStream {
 public:
  // Longer than any record a format can describe.
  static constexpr size_t kRecordBufferSize = 65535;

  RecordStream(const PageReader& reader, const std::vector<PageListEntry>& pages, const ReadContext& context);

  // Starts again before the first record.
  void Rewind();
  // Moves to the next primary record and decodes it; false when none is
  // left. A page that cannot be read holds no records. Throws when cancelled.
  bool Next();

  const RecordView& Record() const { return record_; }
  // The page list entry the current record stands on.
  size_t Entry() const { return entry_; }

 private:
  bool LoadPage(size_t entry);
  bool DecodeCurrentSlot();

  const PageReader& reader_;
  const std::vector<PageListEntry>& pages_;
  const ReadContext& context_;
  RecordAssembler assembler_;
  std::vector<uint8_t> page_;
  std::vector<uint8_t> buffer_;
  size_t entry_ = 0;
  uint32_t slot_ = 0;
  uint32_t slotCount_ = 0;
  bool started_ = false;
  RecordView record_;
};
