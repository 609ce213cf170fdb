// The fast way back for a table's rows: beside its INSERT scripts, the rows
// of every hundred of them go into a rows file the rebuilding server reads as
// an external table, and a load script moves them into the table with one
// INSERT ... SELECT. The list of loads (bulkload.txt) says which scripts each
// load stands for, so that a rebuild runs either, never both, and falls back
// to the scripts when a load fails.
//
// A rows file holds fixed-length records in the layout the server gives the
// external table's columns, which is the layout of a stored record without
// its null flags: every value at its aligned place, in the server's own
// bytes, so values are copied from the decoded record and never converted.
//
//   +----+----+----+-----+----+----+-----+-----------+
//   | C1 | F2 | O2 | ... | N1 | N2 | ... | LOAD_MARK |
//   +----+----+----+-----+----+----+-----+-----------+
//   one value column Ci of the table column's type, or for a blob column the
//   number of its blob data file Fi and its offset there Oi (INTEGER); then
//   one null marker Ni (BOOLEAN) per table column; then a fixed INTEGER.
//
// A load whose server lays the record out otherwise reads LOAD_MARK wrongly
// and fails as a whole, taking nothing into the table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/byte_view.h"
#include "records/record_format.h"
#include "records/table.h"
#include "scripts/pass_context.h"

// The INSERT scripts of a table: the first holds its definition and first
// rows; every load stands for this many of the scripts that follow.
constexpr uint32_t kRowsPerScript = 1000;
constexpr uint32_t kScriptsPerLoad = 100;

// The name of a table's INSERT script of that number, from 2 on: stem_0002.sql.
std::string RowScriptName(const std::string& stem, uint32_t number);

class BulkLoad {
 public:
  // The columns the table's INSERT scripts fill, in their order; blobPath:
  // the blob data files' path up to their number, when blobs are written.
  struct Columns {
    std::vector<const FieldDescriptor*> fields;
    std::string insertHead;  // "INSERT INTO <table> (<columns>)" and what follows before VALUES
    std::optional<std::string> blobPath;
  };

  // Nothing is written until the first row; a table whose columns do not
  // keep the newest format's storage gives none.
  static std::unique_ptr<BulkLoad> Plan(PassContext& pass, const CTable& table, std::string stem, Columns columns);

  BulkLoad(const BulkLoad&) = delete;
  BulkLoad& operator=(const BulkLoad&) = delete;
  ~BulkLoad();

  // One row, column by column in the order of Columns::fields, then EndRow.
  // rowNumber: the row's place among the table's rows, from 0; the rows of
  // the first script are never given.
  void BeginRow(uint32_t rowNumber);
  void Null(size_t column);
  // The value as the record stores it.
  void Stored(size_t column, const ByteView& record, const FormatItem& item);
  void Blob(size_t column, uint32_t file, uint32_t offset);
  void EndRow();
  // A row the rows file cannot carry exactly: the table's rows are loaded by
  // its scripts alone; reason goes to the log.
  void GiveUp(const char* reason);
  // Completes the last load.
  void Finish();

 private:
  struct Place {
    uint32_t offset;
    uint32_t length;
  };
  BulkLoad(PassContext& pass, std::string stem, Columns columns, std::vector<FormatItem> items,
           std::vector<std::string> columnTypes);

  void StartChunk(uint32_t firstScript);
  void EndChunk();
  std::string LoadScriptText(const std::string& rowsPath) const;
  std::string ExternalColumns() const;
  std::string SelectList() const;

  PassContext& pass_;
  std::string stem_;
  Columns columns_;
  std::vector<std::string> columnTypes_;  // of the value columns; empty for a blob
  std::vector<Place> values_;             // per column; a blob's file number
  std::vector<Place> blobOffsets_;        // per column; used for blobs only
  std::vector<uint32_t> markers_;
  std::vector<bool> nullsInChunk_;
  uint32_t markOffset_ = 0;
  std::vector<uint8_t> record_;
  std::string tableName_;
  std::string externalName_;
  bool active_ = true;
  bool rowOpen_ = false;
  std::FILE* file_ = nullptr;
  std::string rowsPath_;
  uint32_t firstScript_ = 0;
  uint32_t chunkRows_ = 0;
};
