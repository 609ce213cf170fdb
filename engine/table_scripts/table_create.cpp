// One user table as scripts: its definition, its rows 1000 to a script, and
// the blob data files its blob and array values go to.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "logger/logger.h"
#include "platform/platform.h"
#include "records/sql_type.h"
#include "records/table.h"
#include "run/run_settings.h"
#include "run/run_state.h"
#include "schema_scripts/script_file.h"
#include "table_scripts/array_rows.h"
#include "table_scripts/blob_data_file.h"
#include "table_scripts/column_definition.h"
#include "table_scripts/sql_text.h"
#include "table_scripts/stored_value.h"
#include "table_scripts/table_file_name.h"
#include "table_scripts/value_text.h"

namespace {

constexpr uint32_t kRowsPerScript = 1000;
constexpr int32_t kRowDataFailed = -1;
constexpr int32_t kDefinitionFailed = -2;
constexpr int16_t kCharacterSetOctets = 1;

// A type of its own lets Create tell a cancel from a failure, which has other return codes.
struct CancelledError {};

void ThrowIfCancelled() {
  if (TheRunState().IsCancelled()) throw CancelledError{};
}

// A column that takes part in the row data, and how its value is written.
struct ExportedColumn {
  // The position in the table's field list, by which values are read; null flags and format items
  // go by the descriptor's fieldId instead.
  uint32_t index;
  // Points into the table's own field list, which must therefore not grow or shrink while rows are
  // written.
  const FieldDescriptor* field;
  bool octets;
};

// The folder the table's blob data files go to, as an absolute path: the
// scripts name the files by full path and may run from anywhere.
std::optional<std::string> TableBlobFolder(const std::string& stem) {
  const auto& blobFolder = TheRunState().BlobFolder;
  if (!blobFolder) return std::nullopt;
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(*blobFolder, error);
  // If no absolute path can be made, the folder is used as it was given.
  if (error) folder = *blobFolder;
  std::string path = folder.lexically_normal().string();
  while (path.size() > 1 && platform::IsPathSeparator(path.back())) path.pop_back();
  return path + platform::kPathSeparator + stem;
}

// Writes the scripts of one table. The calls must go BeginScript, WriteDefinition, WriteRows,
// Finish: WriteDefinition marks the array fields and notes which columns hold octets, and
// InsertHead builds its column list from both. WriteRows moves the table's current record, from
// which the Append methods read, and begins further scripts itself.
class TableScriptWriter {
 public:
  TableScriptWriter(CTable& table, CDatabase& database)
      : table_(table),
        database_(database),
        storedName_(StoredName(table.Name())),
        quotedName_(QuoteIdentifier(storedName_)),
        stem_(TableFileStem(storedName_, static_cast<uint16_t>(table.Info().relationId))) {}

  void BeginScript(const std::string& fileName) {
    script_ = CreateScriptFile(fileName);
    loaderDeclared_ = false;
    // The run list grows in the order in which scripts are begun, which puts the table's
    // definition ahead of the scripts with its later rows.
    AddRunLine(database_.RunScript(), fileName);
    WriteText(script_, database_.ConnectLine());
  }

  void WriteDefinition() {
    std::string definition = TheRunState().TableCommand + " TABLE " + quotedName_ + " (";
    std::string computed;
    for (FieldDescriptor& field : table_.Info().fields) {
      ThrowIfCancelled();
      // A computed column may name columns stored after it, which the
      // server must know first.
      std::string& part = field.computed != 0 ? computed : definition;
      if (part.back() != '(' && !part.empty()) part += ", ";
      part += ColumnDefinition(database_, field);
      // The test and the field order must stay the same as in InsertHead, which matches these
      // entries to its columns by counting.
      if (IsExported(field)) {
        octetColumns_.push_back(field.sqlType != SQL_BLOB && IsOctets(field));
      }
    }
    // If there are only computed columns, the definition still ends in its bracket and no comma
    // may go before them.
    if (!computed.empty()) definition += (definition.back() == '(' ? "" : ", ") + computed;
    definition += ");\n";
    WriteText(script_, definition);
    // The server takes rows for a new table only once its definition has been committed.
    WriteText(script_, "COMMIT;\n");
  }

  // Rows written; throws CancelledError.
  uint32_t WriteRows() {
    int32_t moved = table_.MoveFirst(true);
    Log().Info("processing row...");
    if (table_.AtEnd()) return 0;
    // InsertHead also fills columns_ and needsBlobFiles_, so the two tests below must come after
    // it.
    const std::string head = InsertHead();
    if (columns_.empty()) return 0;
    // The folder is made only for a table with blob or array columns. Without a blob folder in the
    // run state, blobs_ stays empty and AppendBlob writes NULL.
    if (needsBlobFiles_ && (blobFolder_ = TableBlobFolder(stem_))) {
      EnsureFolder(*blobFolder_);
      blobs_.emplace(*blobFolder_);
    }
    uint32_t written = 0;
    std::string line;
    while (!table_.AtEnd()) {
      ThrowIfCancelled();
      // A cancel can also come back as the result of the move. It has to be sorted out before
      // other results that are not 0 are taken for an unreadable record.
      if (moved == kCancelled) throw CancelledError{};
      if (moved != 0) {
        // The record cannot be read; the rows after it still can be.
        Log().ErrorFormat("can`t read record %u in the %s table", written, table_.Name());
        moved = table_.MoveNext(true);
        continue;
      }
      // The split waits until a further row is at hand, so exactly 1000 rows leave no empty second
      // script. With 1000 rows written the next script ends in _0002.sql, with 2000 in _0003.sql;
      // unreadable records do not count.
      if (written != 0 && written % kRowsPerScript == 0) {
        WriteText(script_, "COMMIT;\n");
        // The removal has to go into the script that declared the loader, so it comes before the
        // close.
        RemoveArrayLoader();
        script_.Close();
        char name[32];
        std::snprintf(name, sizeof name, "_%04u.sql", written / kRowsPerScript + 1);
        BeginScript(stem_ + name);
      }
      line.assign(head);
      AppendValues(line);
      line += ")";
      WriteRow(line);
      ++written;
      ThrowIfCancelled();
      moved = table_.MoveNext(true);
    }
    return written;
  }

  // commit is true only when WriteRows came to its end with at least one row written.
  void Finish(bool commit) {
    if (commit) WriteText(script_, "COMMIT;\n");
    RemoveArrayLoader();
    script_.Close();
    if (blobs_) blobs_->Close();
  }

  const std::string& Stem() const { return stem_; }

 private:
  // Computed columns are left out because the server works out their values and takes none in an
  // INSERT.
  static bool IsExported(const FieldDescriptor& field) {
    return field.sqlType != SQL_UNKNOWN && field.sqlType != 0 && field.computed == 0;
  }

  bool IsOctets(const FieldDescriptor& field) {
    if (field.sqlType != SQL_CHAR && field.sqlType != SQL_VARCHAR) return false;
    try {
      return ReadDomainDetails(database_, field).characterSetId == kCharacterSetOctets;
    } catch (...) {
      // If the domain cannot be read, the column counts as ordinary text; a value with a zero byte
      // in it still goes out as hex.
      return false;
    }
  }

  // Builds the part the rows' statements share and fills columns_ on the way. It may run only once
  // per writer: a second call would add the columns again.
  std::string InsertHead() {
    std::string head = "INSERT INTO " + quotedName_ + " (";
    const auto& fields = table_.Info().fields;
    size_t exported = 0;
    for (uint32_t i = 0; i < fields.size(); ++i) {
      const FieldDescriptor& field = fields[i];
      if (!IsExported(field)) continue;
      if (!columns_.empty()) head += ", ";
      head += QuoteIdentifier(StoredName(field.name));
      // If the second of three fields is computed, columns_ gets the indexes 0 and 2, paired with
      // the octet entries 0 and 1.
      columns_.push_back({i, &field, octetColumns_[exported++]});
      if (field.sqlType == SQL_BLOB || field.isArray != 0) needsBlobFiles_ = true;
    }
    return head + ") VALUES (";
  }

  // insert: the row's statement without its terminator.
  void WriteRow(std::string& insert) {
    if (arrayLoads_.empty()) {
      insert += ";\n";
      WriteText(script_, insert);
      return;
    }
    // The loader is declared at the first row that needs it, once per script, so a script without
    // array values carries none.
    if (!loaderDeclared_) {
      WriteText(script_, kArrayLoaderDeclaration);
      loaderDeclared_ = true;
    }
    WriteText(script_, ArrayRowStatements(insert, storedName_, arrayLoads_));
  }

  void RemoveArrayLoader() {
    if (loaderDeclared_) WriteText(script_, kArrayLoaderRemoval);
    loaderDeclared_ = false;
  }

  void AppendValues(std::string& line) {
    arrayLoads_.clear();
    bool first = true;
    for (const ExportedColumn& column : columns_) {
      // Stands outside the try blocks below, whose catch (...) would swallow the cancel and write
      // NULL instead.
      ThrowIfCancelled();
      if (!first) line += ", ";
      first = false;
      const FieldDescriptor& field = *column.field;
      if (table_.IsNullFlagSet(field.fieldId)) {
        line += "NULL";
      } else if (field.isArray != 0) {
        // AppendArray adds to the line only as its last step, so unlike the branch below this one
        // has nothing to cut back.
        try {
          AppendArray(column, line);
        } catch (...) {
          Log().Error("CTable::Create: error processing dimentions");
          line += "NULL";
        }
      } else {
        // An exception may leave half a literal behind. Cutting back to this length and adding
        // NULL keeps one value per column.
        const size_t before = line.size();
        try {
          if (field.sqlType == SQL_BLOB) {
            AppendBlob(column, line);
          } else {
            AppendLiteral(column, line);
          }
        } catch (...) {
          Log().ErrorFormat("CTable:unrrsolved exception. Data type is %d", field.sqlType);
          line.resize(before);
          line += "NULL";
        }
      }
    }
  }

  void AppendBlob(const ExportedColumn& column, std::string& line) {
    uint32_t blobId[2] = {};
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes;
    // Without blob files bytes stays null, so the last test writes NULL before it would use
    // blobs_.
    if (blobs_ && table_.GetFieldValue(column.index, blobId, sizeof blobId) == 0) {
      bytes = table_.ReadBlob(blobId[0], blobId[1], &length);
      // The server gives an empty blob record number 0 and stores nothing.
      if (!bytes && blobId[1] == 0 && blobs_->Append(nullptr, 0, line)) return;
    }
    // Only a blob that cannot be read is NULL.
    if (!bytes || !blobs_->Append(bytes.get(), length, line)) line += "NULL";
  }

  // The server takes no blob for an array column: the row gets NULL there
  // and the array's saved bytes are loaded once the row exists.
  void AppendArray(const ExportedColumn& column, std::string& line) {
    std::string load;
    // The blob's text goes to a string of its own, as it belongs to the later load and not to the
    // INSERT. If it is NULL, there is nothing to load and the row simply keeps its NULL.
    AppendBlob(column, load);
    if (load != "NULL") arrayLoads_.push_back({StoredName(column.field->name), std::move(load)});
    line += "NULL";
  }

  void AppendLiteral(const ExportedColumn& column, std::string& line) {
    const FieldDescriptor& field = *column.field;
    // A record written before the column's type changed holds the old type.
    const FormatItem* stored = RecordItem(table_, field.fieldId);
    const FormatItem* newest = NewestItem(table_, field.fieldId);
    // The old layout is used only when both formats are known and differ. A failed
    // AppendStoredLiteral has appended nothing, so the code below can still write the value.
    if (stored != nullptr && newest != nullptr && !SameStorage(*stored, *newest) &&
        AppendStoredLiteral(table_, *stored, column.octets, line)) {
      return;
    }
    if (field.sqlType == SQL_CHAR || field.sqlType == SQL_VARCHAR) {
      // text_ is a member so that its buffer is reused from value to value; the view taken below
      // points into it.
      if (table_.GetStoredText(column.index, text_) != 0) {
        line += "NULL";
        return;
      }
      if (column.octets || NeedsHexLiteral(text_)) {
        AppendHexLiteral(line, text_);
        return;
      }
      // CHAR pads with spaces anyway; VARCHAR keeps them.
      std::string_view value = text_;
      if (field.sqlType == SQL_CHAR) {
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
      }
      AppendStringLiteral(line, value);
      return;
    }
    // Starts zeroed, so bytes that a short value does not fill are 0.
    alignas(8) uint8_t value[16] = {};
    if (table_.GetFieldValue(column.index, value, sizeof value) != 0) {
      line += "NULL";
      return;
    }
    line += ValueLiteral(field.sqlType, value);
  }

  static std::string ValueLiteral(uint16_t sqlType, const uint8_t* value) {
    // Copies as many bytes as the variable holds and returns its value, so the type declared in
    // the case decides how much is read.
    const auto read = [value](auto& out) { std::memcpy(&out, value, sizeof out); return out; };
    switch (sqlType) {
      case SQL_SMALLINT: { int16_t v; return FormatSmallInt(read(v)); }
      case SQL_INTEGER: { int32_t v; return FormatInteger(read(v)); }
      case SQL_BIGINT: { int64_t v; return FormatBigInt(read(v)); }
      case SQL_FLOAT: { float v; return FloatLiteral(read(v)); }
      case SQL_DOUBLE: { double v; return DoubleLiteral(read(v)); }
      case SQL_BOOLEAN: return BooleanLiteral(value[0]);
      case SQL_NUMERIC:
      // The value brings its own scale with it, so the descriptor's is not needed.
      case SQL_DECIMAL: { ScaledValue v; read(v); return FormatScaled(v.value, v.scale); }
      case SQL_DATE: { int32_t v; return DateLiteral(read(v)); }
      case SQL_TIME: { uint32_t v; return TimeLiteral(read(v)); }
      case SQL_TIMESTAMP: {
        int32_t day;
        uint32_t ticks;
        std::memcpy(&day, value, 4);
        std::memcpy(&ticks, value + 4, 4);
        return TimestampLiteral(day, ticks);
      }
      default: return "NULL";
    }
  }

  CTable& table_;
  CDatabase& database_;
  // Members are initialised in the order declared here. quotedName_ and stem_ are made from
  // storedName_, which must stay ahead of them.
  std::string storedName_;
  std::string quotedName_;
  std::string stem_;
  ScriptFile script_;
  // One entry per exported column in field order, filled by WriteDefinition and read by
  // InsertHead.
  std::vector<bool> octetColumns_;
  std::vector<ExportedColumn> columns_;
  bool needsBlobFiles_ = false;
  std::optional<std::string> blobFolder_;
  // Holds a value only once WriteRows has found a blob or array column and a folder for its data.
  std::optional<BlobDataFiles> blobs_;
  std::string text_;
  // The current row's arrays, and whether the current script has declared
  // their loader.
  std::vector<ArrayLoad> arrayLoads_;
  bool loaderDeclared_ = false;
};

}  // namespace

// Returns 0 when done, kCancelled after a cancel, -2 when the definition failed and -1 when the
// rows did. The two try blocks are separate so that the codes can differ, and in both the handler
// for CancelledError must stand before catch (...).
int32_t CTable::Create() {
  Log().Info("CTable::Create(): in");
  Log().InfoFormat("Table: %s", Name());
  if (database_ == nullptr) return kDefinitionFailed;
  TableScriptWriter writer(*this, *database_);
  try {
    writer.BeginScript(writer.Stem() + ".sql");
    writer.WriteDefinition();
  } catch (const CancelledError&) {
    return kCancelled;
  } catch (...) {
    Log().Error("CTable::Create(): unexpected error");
    writer.Finish(false);
    return kDefinitionFailed;
  }
  try {
    const uint32_t written = writer.WriteRows();
    // A table without rows ends with the COMMIT of its definition and needs no second one.
    writer.Finish(written > 0);
  } catch (const CancelledError&) {
    return kCancelled;
  } catch (...) {
    Log().Error("Exception in CTable::Create");
    writer.Finish(false);
    return kRowDataFailed;
  }
  Log().Info("CTable:: Create: out");
  return 0;
}
