/*
 * Copies a table's rows, from the second row script on, into files of fixed-length records, and
 * writes scripts that insert those records through Firebird external tables. Plan decides whether
 * the stored bytes can be copied as they are. The caller then passes rows one at a time, as
 * BeginRow, then Null, Stored or Blob for the columns, then EndRow, and calls Finish after the
 * last. Rows gather in chunks; closing one that has rows writes its load script and registers the
 * row scripts it replaces. The writer and the generated SQL share one record layout, so they must
 * change together.
 */
#include "scripts/bulk_load.h"

#include <cstring>
#include <set>

#include "catalogue/system_relation.h"
#include "logger/logger.h"
#include "paths/file_system_path.h"
#include "platform/platform.h"
#include "platform/private_files.h"
#include "records/field_type.h"
#include "recovered_folder/folder_names.h"
#include "scripts/blob_data_file.h"
#include "scripts/column_definition.h"
#include "scripts/generated_name.h"
#include "scripts/output_failure.h"
#include "scripts/script_file.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"
#include "scripts/statement_terminator.h"

namespace {

// Stands at the end of each record and is tested by the load script's WHERE. Records read at a
// shifted position would hardly show it there, so they are not selected and the row count check
// fails.
constexpr int32_t kLoadMark = 1263750997;

bool IsBlob(const FieldDescriptor& field) { return field.sqlType == SQL_BLOB; }

LayoutField IntegerField() { return {"", field_type::kInteger, 0, 4, 0}; }

// The rebuilding server is Firebird 3 or later: it lays out a table of an
// older file's types as its own structure does.
OdsVersion RebuildLayout(const OdsVersion& source) {
  if (source.IsFirebird3OrLater()) return source;
  OdsVersion firebird3;
  firebird3.type = OdsVersion::kFirebirdFlag;
  firebird3.major = 12;
  return firebird3;
}

// The number is padded to at least four digits: "T", "_load_", 2 and ".sql" give
// "T_load_0002.sql", while 12345 keeps its five. Infix, number and extension together must fit in
// 47 characters, or snprintf cuts them.
std::string NumberedName(const std::string& stem, const char* infix, uint32_t number, const char* extension) {
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, "%s%04u%s", infix, number, extension);
  return stem + suffix;
}

std::set<std::string> RelationNames(const Catalogue& catalogue) {
  std::set<std::string> names;
  for (const CRdbRELATIONS& relation : catalogue.m_RDB$RELATIONS) names.insert(relation.RDB$RELATION_NAME);
  return names;
}

}  // namespace

std::string RowScriptName(const std::string& stem, uint32_t number) { return NumberedName(stem, "_", number, ".sql"); }

// Null means no bulk load for the table: a column is an array, has no newest format item, or is
// stored otherwise than the rebuilt table would store it. The layout lists the values, then one
// boolean marker per column, then the mark; the constructor and ExternalColumns must follow that
// same order.
std::unique_ptr<BulkLoad> BulkLoad::Plan(PassContext& pass, const CTable& table, std::string stem, Columns columns) {
  std::vector<LayoutField> layout;
  std::vector<std::string> types;
  for (const FieldDescriptor* field : columns.fields) {
    if (field->isArray) return nullptr;
    if (IsBlob(*field)) {
      // A blob takes two integers, the number of its data file and its offset there, so layout
      // items and columns do not run in step. The empty type keeps types indexed by column.
      layout.push_back(IntegerField());
      layout.push_back(IntegerField());
      types.emplace_back();
      continue;
    }
    layout.push_back({field->name, field->fieldType, field->subType, field->length, static_cast<int8_t>(field->scale)});
    types.push_back(ColumnType(pass.catalogue, *field));
  }
  for (size_t i = 0; i < columns.fields.size(); ++i) layout.push_back({"", field_type::kFirebirdBoolean, 0, 1, 0});
  layout.push_back(IntegerField());
  std::vector<FormatItem> items = LayOutFields(layout, RebuildLayout(pass.context.ods));

  // Values are copied as stored, so each column must store them as the
  // newest format does.
  size_t at = 0;
  for (const FieldDescriptor* field : columns.fields) {
    if (IsBlob(*field)) {
      at += 2;
      continue;
    }
    const FormatItem* newest = table.NewestItem(field->fieldId);
    if (newest == nullptr || !SameStorage(*newest, items[at])) return nullptr;
    ++at;
  }
  std::unique_ptr<BulkLoad> load(new BulkLoad(pass, std::move(stem), std::move(columns), std::move(items), std::move(types)));
  // The load script creates and later drops this table, so its name must differ from that of every
  // relation in the catalogue.
  std::set<std::string> taken = RelationNames(pass.catalogue);
  load->tableName_ = table.Name();
  load->externalName_ = UniqueName(table.Name(), "$LOAD", MetadataNameLength(pass.context.ods), taken);
  return load;
}

BulkLoad::BulkLoad(PassContext& pass, std::string stem, Columns columns, std::vector<FormatItem> items,
                   std::vector<std::string> columnTypes)
    : pass_(pass), stem_(std::move(stem)), columns_(std::move(columns)), columnTypes_(std::move(columnTypes)) {
  // The external record has no null flags: its values start where they would
  // after them.
  const uint32_t flags = NullFlagBytes(items.size());
  // The offsets of the items count the null flag bytes. If those took 4, an item at offset 8 would
  // lie at 4 in the external record.
  auto place = [&](size_t index) {
    return Place{items[index].offset - flags, items[index].length};
  };
  size_t at = 0;
  for (const FieldDescriptor* field : columns_.fields) {
    values_.push_back(place(at++));
    // Columns other than blobs get an unused entry, so that blobOffsets_ is indexed by column as
    // values_ is.
    blobOffsets_.push_back(IsBlob(*field) ? place(at++) : Place{0, 0});
  }
  for (size_t i = 0; i < columns_.fields.size(); ++i) markers_.push_back(place(at++).offset);
  markOffset_ = place(at).offset;
  record_.assign(markOffset_ + 4, 0);
}

// A load left unfinished (the table failed, the run was cancelled) is no
// load: its rows file goes and its scripts stay the way its rows come back.
BulkLoad::~BulkLoad() {
  // EndChunk and GiveUp clear file_ when they close it, so a file still open here belongs to a
  // chunk that has no load script yet.
  if (file_ == nullptr) return;
  std::fclose(file_);
  platform::RemoveFile(rowsPath_);
}

// Rows below kRowsPerScript belong to the first script and open no record, so the column calls and
// EndRow that follow do nothing for them.
void BulkLoad::BeginRow(uint32_t rowNumber) {
  if (!active_ || rowNumber < kRowsPerScript) return;
  const uint32_t script = rowNumber / kRowsPerScript + 1;
  // Chunks start at script 2. Were kRowsPerScript 1000 and kScriptsPerLoad 10, row 11500 would
  // fall in script 12, whose chunk starts at 2 + 10 / 10 * 10 = 12; script 11 would give 2 + 9 /
  // 10 * 10 = 2.
  const uint32_t first = 2 + (script - 2) / kScriptsPerLoad * kScriptsPerLoad;
  if (file_ == nullptr || first != firstScript_) {
    EndChunk();
    StartChunk(first);
  }
  // Clears the previous row's bytes, so a null column holds zeros and a marker reads false until
  // Null sets it.
  std::fill(record_.begin(), record_.end(), 0);
  std::memcpy(record_.data() + markOffset_, &kLoadMark, 4);
  rowOpen_ = true;
}

void BulkLoad::Null(size_t column) {
  if (!rowOpen_) return;
  record_[markers_[column]] = 1;
  nullsInChunk_[column] = true;
}

void BulkLoad::Stored(size_t column, const ByteView& record, const FormatItem& item) {
  if (!rowOpen_) return;
  const Place& place = values_[column];
  // Plan compared only the newest format, while this item is whatever the caller read the row
  // with, so the length is tested again here.
  if (item.length != place.length || !record.Contains(item.offset, item.length)) {
    GiveUp("a value does not lie whole in its record");
    return;
  }
  record.CopyTo(record_.data() + place.offset, item.offset, item.length);
}

void BulkLoad::Blob(size_t column, uint32_t file, uint32_t offset) {
  if (!rowOpen_) return;
  std::memcpy(record_.data() + values_[column].offset, &file, 4);
  std::memcpy(record_.data() + blobOffsets_[column].offset, &offset, 4);
}

void BulkLoad::EndRow() {
  if (!rowOpen_) return;
  rowOpen_ = false;
  // On a short write file_ stays set, which leaves the partial file to the destructor.
  if (std::fwrite(record_.data(), 1, record_.size(), file_) != record_.size())
    ThrowCannotWrite(rowsPath_, platform::LastSystemError());
  ++chunkRows_;
}

// Discards only the chunk being written; chunks closed earlier keep their load scripts. With
// active_ false no later row opens, and the remaining calls for the current row do nothing.
void BulkLoad::GiveUp(const char* reason) {
  if (!active_) return;
  active_ = false;
  rowOpen_ = false;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    platform::RemoveFile(rowsPath_);
  }
  pass_.log.InfoFormat("Table %s: rows from script %u on are loaded by their scripts only: %s", tableName_.c_str(),
                       static_cast<unsigned>(firstScript_), reason);
}

void BulkLoad::Finish() {
  if (active_) EndChunk();
  active_ = false;
}

void BulkLoad::StartChunk(uint32_t firstScript) {
  firstScript_ = firstScript;
  chunkRows_ = 0;
  nullsInChunk_.assign(columns_.fields.size(), false);
  const std::string folder =
      paths::AbsoluteFolder(pass_.options.recoveredFolder) + platform::kPathSeparator + recovered_folder::kRowsFolder;
  rowsPath_ =
      folder + platform::kPathSeparator + NumberedName(stem_, "_", firstScript, recovered_folder::kRowsFileSuffix);
  if (const int error = platform::MakePrivateFolder(folder); error != 0) ThrowCannotWrite(folder, error);
  const platform::OpenedFile opened = platform::CreateNewFile(rowsPath_, "wb");
  if (opened.file == nullptr) ThrowCannotWrite(rowsPath_, opened.error);
  file_ = opened.file;
  // The buffer must be set before the first write to the stream.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

void BulkLoad::EndChunk() {
  if (file_ == nullptr) return;
  platform::ClearLastSystemError();
  // Closing flushes up to 1 MiB of buffered rows, so a full disk may show only here. The error is
  // read before RemoveFile, which could change it.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) {
    const int error = platform::LastSystemError();
    platform::RemoveFile(rowsPath_);
    ThrowCannotWrite(rowsPath_, error);
  }
  if (chunkRows_ == 0) {
    platform::RemoveFile(rowsPath_);
    return;
  }
  const std::string script = NumberedName(stem_, "_load_", firstScript_, ".sql");
  ScriptFile load = pass_.scripts.BeginAside(script);
  load.Write(LoadScriptText(rowsPath_));
  load.Close();
  std::vector<std::string> replaced;
  // Rounds up, as the last script may be partly filled: at 1000 rows per script, 2500 rows replace
  // three scripts.
  const uint32_t scripts = (chunkRows_ + kRowsPerScript - 1) / kRowsPerScript;
  for (uint32_t number = firstScript_; number < firstScript_ + scripts; ++number)
    replaced.push_back(RowScriptName(stem_, number));
  pass_.scripts.AddBulkLoad(script, chunkRows_, replaced);
}

// Declares the record's fields in the order Plan laid them out. A text column and a blob give C1,
// F2, O2, N1, N2, LOAD_MARK.
std::string BulkLoad::ExternalColumns() const {
  std::string text;
  for (size_t i = 0; i < columns_.fields.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    if (!text.empty()) text += ", ";
    text += IsBlob(*columns_.fields[i]) ? "F" + n + " INTEGER, O" + n + " INTEGER" : "C" + n + " " + columnTypes_[i];
  }
  for (size_t i = 0; i < columns_.fields.size(); ++i) text += ", N" + std::to_string(i + 1) + " BOOLEAN";
  return text + ", LOAD_MARK INTEGER";
}

// Yields one expression per column, in column order, to match the column list in insertHead. It
// reads nullsInChunk_, so it must run before StartChunk resets that for the next chunk.
std::string BulkLoad::SelectList() const {
  std::string text;
  for (size_t i = 0; i < columns_.fields.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    if (!text.empty()) text += ", ";
    // A column without NULL in this file needs no test of its marker.
    const std::string whenNull = nullsInChunk_[i] ? "CASE WHEN N" + n + " THEN NULL ELSE " : "";
    const std::string end = nullsInChunk_[i] ? " END" : "";
    if (!IsBlob(*columns_.fields[i])) {
      text += whenNull + "C" + n + end;
    } else if (columns_.blobPath) {
      // The server joins the path, the file number and the extension for each row: F2 = 3 makes
      // the path's text followed by "3.dat", read at offset O2.
      std::string load = SqlName(pass_.loaders.dataFileToBlob) + "(";
      AppendStringLiteral(load, *columns_.blobPath);
      load += " || F" + n + " || '.dat', O" + n + ")";
      text += whenNull;
      AppendLoadOrFail(text, load, "'No blob at ' || O" + n + " || ' of its data file'");
      text += end;
    } else {
      text += "NULL";
    }
  }
  return text;
}

// Everything or nothing: a load that would take fewer rows than its file
// holds fails, and the external table goes either way.
std::string BulkLoad::LoadScriptText(const std::string& rowsPath) const {
  const std::string external = QuoteIdentifier(externalName_);
  // ROW_COUNT holds the rows just inserted. When it differs from chunkRows_, casting the message
  // to INTEGER raises a conversion error, which undoes the block's insert without needing an
  // exception defined in the database.
  const std::string block = "EXECUTE BLOCK AS\n  DECLARE LOAD_CHECK INTEGER;\nBEGIN\n  " + columns_.insertHead +
                            " SELECT " + SelectList() + " FROM " + external +
                            " WHERE LOAD_MARK = " + std::to_string(kLoadMark) + ";\n  IF (ROW_COUNT <> " +
                            std::to_string(chunkRows_) +
                            ") THEN LOAD_CHECK = CAST('The rows file does not match its table' AS INTEGER);\nEND";
  // The block holds semicolons of its own, so the script needs another terminator around it.
  const std::string terminator = ChooseTerminator({block});
  std::string text = "CREATE TABLE " + external + " EXTERNAL FILE ";
  AppendStringLiteral(text, rowsPath);
  text += " (" + ExternalColumns() + ");\nCOMMIT;\n";
  text += "SET TERM " + terminator + " ;\n" + block + terminator + "\nSET TERM ; " + terminator + "\n";
  text += "COMMIT;\nDROP TABLE " + external + ";\nCOMMIT;\n";
  return text;
}
