// A user table of the damaged database: what the catalogue says of it, and
// its rows one at a time. A row is a primary record that fills the format it
// was stored in; its values are taken out by that format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/page_list.h"
#include "pages/read_context.h"
#include "records/blob_reader.h"
#include "records/field_descriptor.h"
#include "records/record_format.h"
#include "records/quarantine_sink.h"
#include "records/record_stream.h"
#include "records/suspect_value.h"
#include "records/table_losses.h"
#include "records/value.h"

class PageReader;

struct TableInfo {
  std::string name;
  uint16_t relationId = 0;
  uint32_t firstPointerPage = 0;
  int16_t systemFlag = 0;
  std::vector<FieldDescriptor> fields;  // in stored order
  std::vector<RecordFormat> formats;
  std::vector<PageListEntry> pages;
  // Pointer pages of the table lost with the data pages they listed, as far
  // as the page scan can tell (PointerPageChain::UnvouchedLosses).
  uint32_t lostPointerPages = 0;
  // Columns whose names were lost, under the names made up for them.
  std::vector<std::string> lostNames;
  // Columns whose type is a guess, logged as one.
  std::vector<std::string> guessedTypes;
};

class CTable {
 public:
  // Reads the committed rows, or with content kOtherVersions every other
  // version of every record, by the states the inventory gives. quarantine:
  // where the records that cannot be read go with their slots' bytes; none
  // keeps nothing.
  CTable(const PageReader& reader, TableInfo info, const ReadContext& context,
         const TransactionInventory* inventory, StreamContent content = StreamContent::kRows,
         QuarantineSink* quarantine = nullptr);
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;

  const TableInfo& Info() const { return info_; }
  const std::string& Name() const { return info_.name; }

  // Stands on the first row; false when there is none. A table without
  // pages or without record formats has none, and the log says so.
  bool MoveFirst();
  // Stands on the next row; false at the end. Throws when cancelled.
  bool MoveNext();
  bool AtEnd() const { return atEnd_; }

  const RecordView& Record() const { return stream_.Record(); }
  // What the table passed over so far, and why.
  const VersionCounts& Counts() const { return stream_.Counts(); }
  // What the reading since MoveFirst lost to damage.
  TableLosses Losses() const;
  uint32_t CurrentRecordNumber() const { return stream_.Record().recordNumber; }
  bool IsNull(const FieldDescriptor& field) const { return stream_.Record().IsNull(field.fieldId); }
  // The field's item in the current record's format and in the table's
  // newest format; null when the format does not hold the field.
  const FormatItem* RecordItem(uint16_t fieldId) const;
  const FormatItem* NewestItem(uint16_t fieldId) const;
  // The field's value in the current row, as the row's format stores it;
  // nothing when the format does not hold it.
  std::optional<Value> FieldValue(const FieldDescriptor& field) const;

  // A suspect value of the current row (SuspectValue gives why): logged with
  // its page, slot and column, and counted as made NULL or kept.
  void NoteSuspect(const FieldDescriptor& field, const std::string& why, bool madeNull);
  // The suspect values so far, and the records passed over for not filling
  // their format.
  const SuspectCounts& Suspects() const { return suspects_; }

  // A blob of the current row. Nothing when it cannot be read, which is
  // logged with the table, the row's record number and the column. array:
  // the blob holds an array's elements, counted apart as well.
  std::optional<std::string> ReadBlob(const BlobId& id, bool array = false);

 private:
  const RecordFormat* FormatNumbered(uint8_t number) const;
  const RecordFormat* Newest() const;
  const RecordFormat* GuessLostFormat(uint8_t number, size_t length);
  bool FillsItsFormat();
  void Quarantine(QuarantineReason reason);
  std::string ColumnHolding(const BlobId& id) const;

  const ReadContext& context_;
  TableInfo info_;
  size_t longestRow_;
  RecordStream stream_;
  BlobReader blobs_;
  bool atEnd_ = true;
  // Format numbers already reported as lost.
  std::vector<uint8_t> unknownFormats_;
  TableLosses losses_;
  SuspectCounts suspects_;
  QuarantineSink* quarantine_;
  QuarantinePlace quarantined_;
};
