// Where the rows of a described table are read from: the damaged file's
// pages, by the transaction states of its inventory.
#pragma once

#include <memory>

#include "pages/page_reader.h"
#include "pages/read_context.h"
#include "pages/transaction_inventory.h"
#include "records/table.h"

class TableRows {
 public:
  TableRows(const PageReader& reader, const ReadContext& context, const TransactionInventory* inventory)
      : reader_(reader), context_(context), inventory_(inventory) {}

  // The table's committed rows, or with content kOtherVersions the versions
  // that are no rows. The table reads through the pages it was made with
  // and must not outlive them. quarantine: where the records it cannot
  // place are kept, if anywhere.
  std::unique_ptr<CTable> Open(TableInfo table, StreamContent content = StreamContent::kRows,
                               QuarantineSink* quarantine = nullptr) const {
    return std::make_unique<CTable>(reader_, std::move(table), context_, inventory_, content, quarantine);
  }

 private:
  const PageReader& reader_;
  const ReadContext& context_;
  const TransactionInventory* inventory_;
};
