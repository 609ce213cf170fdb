#include "scripts/table_script.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/character_set_ids.h"
#include "catalogue/system_relation.h"
#include "logger/logger.h"
#include "pages/engine_error.h"
#include "paths/file_system_path.h"
#include "platform/numbered_folder.h"
#include "platform/platform.h"
#include "records/field_type.h"
#include "scripts/array_rows.h"
#include "scripts/blob_data_file.h"
#include "scripts/blob_folder_name.h"
#include "scripts/generated_name.h"
#include "scripts/bulk_load.h"
#include "scripts/column_definition.h"
#include "scripts/column_stand_in.h"
#include "scripts/column_value_rules.h"
#include "scripts/identity_restart.h"
#include "scripts/loader_functions.h"
#include "scripts/output_failure.h"
#include "scripts/sql_name.h"
#include "scripts/sql_text.h"
#include "scripts/statement_terminator.h"
#include "scripts/table_file_name.h"
#include "scripts/value_literal.h"

namespace {

// A column that takes part in the row data, and how its value is written.
struct ExportedColumn {
  const FieldDescriptor* field;
  bool octets;
  ColumnValueRules rules;
};

bool IsExported(const FieldDescriptor& field) {
  return field.sqlType != SQL_UNKNOWN && field.sqlType != SQL_NONE && !field.computed;
}

// The folder the table's blob data files go to, as an absolute path.
std::optional<std::string> TableBlobFolder(const std::optional<std::string>& blobFolder, const std::string& stem) {
  if (!blobFolder) return std::nullopt;
  return paths::AbsoluteFolder(*blobFolder) + platform::kPathSeparator + stem;
}

// Where the rows go: the table itself, or the table of its other versions,
// whose rows say what each version is.
struct TableTarget {
  std::string name;  // as stored
  std::string stem;  // of its scripts and blob folder
  bool versionColumns = false;
};

const char* StateWord(VersionState state) {
  switch (state) {
    case VersionState::kDeleted: return "'DELETED'";
    case VersionState::kOlder: return "'OLDER'";
    case VersionState::kDead: return "'DEAD'";
    case VersionState::kActive: return "'ACTIVE'";
    case VersionState::kLimbo: return "'LIMBO'";
    default: return "NULL";
  }
}

class TableScriptWriter {
 public:
  TableScriptWriter(PassContext& pass, CTable& table, TableTarget target, ScriptFile* afterTables)
      : pass_(pass),
        table_(table),
        target_(std::move(target)),
        quotedName_(QuoteIdentifier(target_.name)),
        afterTables_(afterTables) {}

  void BeginScript(const std::string& fileName) {
    script_ = pass_.scripts.Begin(fileName);
    loaderDeclared_ = false;
  }

  void WriteDefinition() {
    std::string definition = pass_.options.tableCommand + " TABLE " + quotedName_ + " (";
    std::vector<AddedColumn> computed;
    std::vector<AddedColumn> mayFail;
    std::vector<const FieldDescriptor*> declared;
    const std::set<std::string> primaryKey = PrimaryKeyColumns(pass_.catalogue, table_.Name());
    for (const FieldDescriptor& field : table_.Info().fields) {
      pass_.ThrowIfCancelled();
      if (IsExported(field)) {
        ColumnValueRules rules = RulesOf(pass_.catalogue, field, primaryKey);
        // The table of other versions declares no column NOT NULL.
        if (target_.versionColumns) rules.mayBeNull = true;
        columns_.push_back({&field, field.sqlType != SQL_BLOB && IsOctets(field), rules});
      }
      if (target_.versionColumns && !IsExported(field)) continue;
      // A stored column whose type was lost with its domain (and that its
      // record format cannot type) cannot be declared; the log names it.
      if (!field.computed && !IsExported(field)) continue;
      // Old versions need not meet today's domains, defaults or NOT NULL.
      const std::optional<std::string> column =
          target_.versionColumns ? QuoteIdentifier(field.name) + " " + ColumnType(pass_.catalogue, field)
                                 : ColumnDefinition(pass_.catalogue, pass_.log, "TABLE " + quotedName_, field, leftOut_);
      if (!column) continue;
      declared.push_back(&field);
      if (field.computed) {
        computed.push_back({&field, *column});
      } else if (!target_.versionColumns && MayFailOnServer(pass_.catalogue, field)) {
        mayFail.push_back({&field, *column});
      } else {
        if (definition.back() != '(') definition += ", ";
        definition += *column;
      }
    }
    // A table left without a stored column is no CREATE without its
    // computed ones: they stay in it, and it has no rows to lose.
    if (definition.back() == '(' && mayFail.empty() && !computed.empty()) {
      for (const AddedColumn& column : computed)
        definition += (definition.back() == '(' ? "" : ", ") + column.definition;
      computed.clear();
    }
    if (target_.versionColumns) {
      definition += std::string(definition.back() == '(' ? "" : ", ") +
                    "VERSION_STATE VARCHAR(7), VERSION_TRANSACTION BIGINT, RECORD_NUMBER BIGINT";
    }
    // A table none of whose stored columns is sure to be made holds a column
    // of its own until they are there.
    const std::optional<std::string> seed = definition.back() == '(' && !mayFail.empty() ? std::optional<std::string>(SeedColumn()) : std::nullopt;
    if (seed) definition += *seed + " INTEGER";
    script_.Write(TerminatedStatement(definition + ")") + "\n");
    script_.Write("COMMIT;\n");
    AddColumnsThatMayFail(mayFail, declared, seed);
    if (!target_.versionColumns) ContinueIdentities();
    AddComputedColumns(computed, declared);
  }

  // Rows written.
  uint32_t WriteRows() {
    if (!table_.MoveFirst() || columns_.empty()) return 0;
    const std::string target = InsertTarget();
    const std::string head = target + " VALUES (";
    if (needsBlobFiles_ && (blobFolder_ = TableBlobFolder(pass_.options.blobFolder, target_.stem))) {
      // A blob folder of the user's own choice may hold this table's folder
      // from an earlier run: that one is left alone and this run takes the next name.
      const platform::NumberedFolder made = platform::CreateNumberedFolder(*blobFolder_);
      if (made.path.empty()) ThrowCannotWrite(*blobFolder_, made.error);
      blobFolder_ = made.path;
      blobs_.emplace(*blobFolder_, BlobFolderName(pass_.options.recoveredFolder, *blobFolder_),
                     SqlName(pass_.loaders.dataFileToBlob));
      RefuseUnloadableBlobPath();
    }
    uint32_t written = 0;
    std::string line;
    do {
      pass_.ThrowIfCancelled();
      if (written != 0 && written % kRowsPerScript == 0) {
        script_.Write("COMMIT;\n");
        RemoveArrayLoader();
        script_.Close();
        BeginScript(RowScriptName(target_.stem, written / kRowsPerScript + 1));
        if (written == kRowsPerScript) PlanBulkLoad(target);
      }
      if (bulk_) bulk_->BeginRow(written);
      line.assign(head);
      AppendValues(line);
      line += ")";
      WriteRow(line);
      if (bulk_) bulk_->EndRow();
      ++written;
    } while (table_.MoveNext());
    return written;
  }

  void Finish(bool commit) {
    if (commit) script_.Write("COMMIT;\n");
    // An unfinished table keeps its loads unlisted: its scripts stand alone.
    if (commit && bulk_) bulk_->Finish();
    RemoveArrayLoader();
    script_.Close();
    if (blobs_) blobs_->Close();
  }

  const std::string& Stem() const { return target_.stem; }
  const LeftOutParts& LeftOut() const { return leftOut_; }

 private:
  // A column the CREATE TABLE leaves to a statement of its own.
  struct AddedColumn {
    const FieldDescriptor* field;
    std::string definition;
  };

  // The column's place among the declared ones by the original's positions,
  // counted from 1.
  static int PlaceOf(const FieldDescriptor& column, const std::vector<const FieldDescriptor*>& declared) {
    int place = 1;
    for (const FieldDescriptor* other : declared)
      if (other->position < column.position) ++place;
    return place;
  }

  // The ALTER TABLE ... ADD statements of the columns, after those the table
  // has, and the moves that then put each in its own place where that is not
  // where it lands: the rebuilt table lists its columns in the original's
  // order. declared: the columns the table has once these are added;
  // renumber: the first move is made even where it lands right, since the
  // server numbers the columns afresh on a move, closing the gap a dropped
  // column left. The rows name their columns, so they load the same either
  // way.
  struct Additions {
    std::string adds;
    std::string moves;
  };
  Additions AddedInPlace(const std::vector<AddedColumn>& added, const std::vector<const FieldDescriptor*>& declared,
                         bool renumber = false) const {
    // Added and moved in the order of their places, each move shifts only
    // columns that belong after it.
    std::vector<std::pair<int, const AddedColumn*>> places;
    for (const AddedColumn& column : added) places.emplace_back(PlaceOf(*column.field, declared), &column);
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Additions additions;
    for (const auto& [place, column] : places)
      additions.adds += TerminatedStatement("ALTER TABLE " + quotedName_ + " ADD " + column->definition) + "\n";
    int landing = static_cast<int>(declared.size() - added.size());
    for (const auto& [place, column] : places) {
      if (place == ++landing && !(renumber && additions.moves.empty())) continue;
      additions.moves += "ALTER TABLE " + quotedName_ + " ALTER COLUMN " + QuoteIdentifier(column->field->name) +
                         " POSITION " + std::to_string(place) + ";\n";
    }
    return additions;
  }

  // A column name the table's own columns do not take.
  std::string SeedColumn() const {
    std::set<std::string> taken;
    for (const FieldDescriptor& field : table_.Info().fields) taken.insert(field.name);
    return QuoteIdentifier(
        UniqueName("KESTRUNE$SEED", "", MetadataNameLength(pass_.context.ods), taken));
  }

  // Right after the CREATE TABLE, before any row: a column whose own
  // definition fails (its domain was not made, a collation or character set
  // the server lacks, a default it refuses) costs that column only. Its
  // stand-in takes its values until every table's rows are in.
  void AddColumnsThatMayFail(const std::vector<AddedColumn>& mayFail, std::vector<const FieldDescriptor*> declared,
                             const std::optional<std::string>& seed) {
    if (mayFail.empty()) return;
    std::erase_if(declared, [](const FieldDescriptor* field) { return field->computed; });
    std::vector<StandInColumn> standIns;
    for (const AddedColumn& column : mayFail)
      standIns.push_back({column.field, StandInType(pass_.catalogue, *column.field)});
    const Additions additions = AddedInPlace(mayFail, declared, seed.has_value());
    std::string statements = additions.adds + "COMMIT;\n" + StandInAddition(target_.name, standIns);
    if (seed) statements += "ALTER TABLE " + quotedName_ + " DROP " + *seed + ";\nCOMMIT;\n";
    script_.Write(statements + additions.moves + "COMMIT;\n");
    afterTables_->Write(StandInRemoval(target_.name, standIns));
  }

  // Each computed column is added once every table exists, after the stored
  // ones.
  void AddComputedColumns(const std::vector<AddedColumn>& computed,
                          const std::vector<const FieldDescriptor*>& declared) {
    if (computed.empty()) return;
    const Additions additions = AddedInPlace(computed, declared);
    afterTables_->Write(additions.adds + additions.moves);
  }

  // The rows keep their own ids; the identities go on from where the
  // original's sequences stood.
  void ContinueIdentities() {
    std::string restarts;
    for (const FieldDescriptor& field : table_.Info().fields) {
      if (field.identitySequence.empty()) continue;
      const CRdbGENERATORS* sequence = pass_.catalogue.Generator(field.identitySequence);
      if (sequence == nullptr) continue;
      if (const auto current = pass_.database.GeneratorValue(sequence->RDB$GENERATOR_ID)) {
        restarts += IdentityRestart(quotedName_, QuoteIdentifier(field.name), *current,
                                    sequence->RDB$GENERATOR_INCREMENT);
      }
    }
    if (!restarts.empty()) script_.Write(restarts + "COMMIT;\n");
  }

  bool IsOctets(const FieldDescriptor& field) const {
    if (field.sqlType != SQL_CHAR && field.sqlType != SQL_VARCHAR) return false;
    return ReadDomainDetails(pass_.catalogue, field).characterSetId == character_set::kOctets;
  }

  // The rows beyond the first script may also load from rows files; the
  // tables of other versions keep to their scripts.
  void PlanBulkLoad(const std::string& insertTarget) {
    if (target_.versionColumns) return;
    BulkLoad::Columns columns;
    for (const ExportedColumn& column : columns_) columns.fields.push_back(column.field);
    columns.insertHead = insertTarget;
    if (blobs_) columns.blobPath = blobs_->PathStem();
    bulk_ = BulkLoad::Plan(pass_, table_, target_.stem, std::move(columns));
  }

  // A path longer than the loader takes would fail every blob of the table
  // at the rebuild, after the run had called the table sound.
  void RefuseUnloadableBlobPath() const {
    const size_t bytes = blobs_->LongestPath().size();
    if (bytes <= kLoaderPathBytes) return;
    throw EngineError(ErrorCode::kInternal, "its blob data files would be named by a path of up to " +
                                                std::to_string(bytes) + " bytes, longer than the loader takes (" +
                                                std::to_string(kLoaderPathBytes) + ")");
  }

  // "INSERT INTO <table> (<columns>)" and what the rows need before their values.
  std::string InsertTarget() {
    std::string head = "INSERT INTO " + quotedName_ + " (";
    for (size_t i = 0; i < columns_.size(); ++i) {
      const FieldDescriptor& field = *columns_[i].field;
      if (i > 0) head += ", ";
      head += QuoteIdentifier(field.name);
      if (field.sqlType == SQL_BLOB || field.isArray) needsBlobFiles_ = true;
    }
    if (target_.versionColumns) head += ", VERSION_STATE, VERSION_TRANSACTION, RECORD_NUMBER";
    const bool alwaysIdentity = std::any_of(columns_.begin(), columns_.end(),
                                            [](const auto& column) { return column.field->identityAlways; });
    // The rows keep the values an identity generated for them.
    return head + (alwaysIdentity && !target_.versionColumns ? ") OVERRIDING SYSTEM VALUE" : ")");
  }

  // insert: the row's statement without its terminator.
  void WriteRow(std::string& insert) {
    if (arrayLoads_.empty()) {
      insert += ";\n";
      script_.Write(insert);
      return;
    }
    if (!loaderDeclared_) {
      script_.Write(kArrayLoaderDeclaration);
      loaderDeclared_ = true;
    }
    script_.Write(ArrayRowStatements(insert, target_.name, arrayLoads_));
  }

  void RemoveArrayLoader() {
    if (loaderDeclared_) script_.Write(kArrayLoaderRemoval);
    loaderDeclared_ = false;
  }

  void AppendValues(std::string& line) {
    arrayLoads_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) line += ", ";
      const FieldDescriptor& field = *columns_[i].field;
      if (table_.IsNull(field)) {
        AppendNull(i, line);
      } else if (field.isArray) {
        AppendArray(i, line);
      } else if (field.sqlType == SQL_BLOB) {
        AppendBlob(i, line);
      } else {
        AppendLiteral(i, line);
      }
    }
    if (target_.versionColumns) {
      const RecordView& record = table_.Record();
      line += std::string(", ") + StateWord(record.state) + ", " + std::to_string(record.transaction) + ", " +
              std::to_string(record.recordNumber);
    }
  }

  // column: the place in columns_ of the value appended, which the rows
  // files take too.
  void AppendNull(size_t column, std::string& line) {
    line += "NULL";
    if (bulk_) bulk_->Null(column);
  }

  void AppendBlob(size_t column, std::string& line) {
    const FieldDescriptor& field = *columns_[column].field;
    std::optional<std::string> bytes;
    std::optional<BlobDataFiles::Place> place;
    if (blobs_) {
      const auto value = table_.FieldValue(field);
      if (value && value->kind == Value::Kind::kBlob) {
        bytes = table_.ReadBlob(value->blob, field.isArray);
        // The server gives an empty blob record number 0 and stores nothing.
        if (!bytes && value->blob.recordNumber == 0) place = blobs_->Append(nullptr, 0, line);
      }
    }
    if (bytes) place = blobs_->Append(reinterpret_cast<const uint8_t*>(bytes->data()),
                                      static_cast<uint32_t>(bytes->size()), line);
    // Only a blob that cannot be read is NULL.
    if (!place) {
      AppendNull(column, line);
    } else if (bulk_) {
      bulk_->Blob(column, place->file, place->offset);
    }
  }

  // The server takes no blob for an array column: the row gets NULL there
  // and the array's saved bytes are loaded once the row exists.
  void AppendArray(size_t column, std::string& line) {
    std::string load;
    AppendBlob(column, load);
    if (load != "NULL") arrayLoads_.push_back({columns_[column].field->name, std::move(load)});
    line += "NULL";
  }

  // A suspect value becomes NULL where the column allows it and the user
  // did not ask for every value as decoded; it is logged and counted either
  // way, with what was written.
  void AppendLiteral(size_t index, std::string& line) {
    const ExportedColumn& column = columns_[index];
    const FormatItem* stored = table_.RecordItem(column.field->fieldId);
    const ByteView& record = table_.Record().bytes;
    std::optional<Value> value;
    std::optional<std::string> suspect;
    if (stored != nullptr) {
      value = DecodeValue(record, *stored);
      suspect = SuspectValue(record, *stored, value, column.rules.limits);
    }
    if (!suspect) {
      AppendDecoded(index, stored, value, line);
      return;
    }
    if (column.rules.mayBeNull && !pass_.options.keepSuspectValues) {
      AppendNull(index, line);
      table_.NoteSuspect(*column.field, *suspect, true);
      return;
    }
    // The rows file would hand the server the damaged bytes themselves.
    if (bulk_) bulk_->GiveUp("a suspect value is kept as decoded");
    // A damaged length word keeps the bytes the column has room for.
    if (!value && stored != nullptr) value = DecodeVaryingRoom(record, *stored);
    const size_t start = line.size();
    AppendDecoded(index, stored, value, line);
    // A value that has no literal (a date past the year 9999) is NULL even so.
    table_.NoteSuspect(*column.field, *suspect, line.compare(start, std::string::npos, "NULL") == 0);
  }

  // stored: the value's item in its record's format; value: what it decodes to.
  void AppendDecoded(size_t index, const FormatItem* stored, const std::optional<Value>& value, std::string& line) {
    const ExportedColumn& column = columns_[index];
    const FieldDescriptor& field = *column.field;
    // A record written before the column's type changed holds the old type.
    const FormatItem* newest = table_.NewestItem(field.fieldId);
    if (stored != nullptr && newest != nullptr && !SameStorage(*stored, *newest)) {
      if (bulk_) bulk_->GiveUp("a row keeps an older type of a column");
      if (value && AppendStoredLiteral(*value, stored->scale, column.octets, line)) {
        NoteUnnamedZone(*value);
        return;
      }
    }
    if (!value || !AppendColumnLiteral(*value, field, column.octets, line)) {
      AppendNull(index, line);
    } else {
      NoteUnnamedZone(*value);
      if (bulk_) bulk_->Stored(index, table_.Record().bytes, *stored);
    }
  }

  // A value of a zone the server does not know keeps its instant in UTC;
  // the log says so once for each such zone of a table.
  void NoteUnnamedZone(const Value& value) {
    const auto zone = UnnamedTimeZone(value);
    if (!zone) return;
    // Its load would hand the server the zone it does not know.
    if (bulk_) bulk_->GiveUp("a value names a time zone the server does not know");
    if (!unnamedZones_.insert(*zone).second) return;
    pass_.log.InfoFormat("%s: unknown time zone id %u, its values are written in UTC", quotedName_.c_str(),
                         static_cast<unsigned>(*zone));
  }

  PassContext& pass_;
  CTable& table_;
  TableTarget target_;
  std::string quotedName_;
  // Where the computed columns go; none for the table of other versions,
  // which has none.
  ScriptFile* afterTables_;
  ScriptFile script_;
  std::vector<ExportedColumn> columns_;
  bool needsBlobFiles_ = false;
  std::optional<std::string> blobFolder_;
  std::optional<BlobDataFiles> blobs_;
  // The current row's arrays, and whether the current script has declared
  // their loader.
  std::vector<ArrayLoad> arrayLoads_;
  bool loaderDeclared_ = false;
  std::set<uint16_t> unnamedZones_;
  // The rows files, once the table has rows beyond its first script; a row
  // that goes to its scripts alone leaves them untouched.
  std::unique_ptr<BulkLoad> bulk_;
  // What the definition left out of the table.
  LeftOutParts leftOut_;
};

// The definition and the rows into the target's scripts.
void WriteScripts(TableScriptWriter& writer) {
  try {
    writer.BeginScript(writer.Stem() + ".sql");
    writer.WriteDefinition();
    const uint32_t written = writer.WriteRows();
    writer.Finish(written > 0);
  } catch (...) {
    writer.Finish(false);
    throw;
  }
}

}  // namespace

LeftOutParts WriteTable(PassContext& pass, CTable& table, ScriptFile& afterTables) {
  pass.log.Info("CTable::Create(): in");
  pass.log.InfoFormat("Table: %s", table.Name().c_str());
  TableScriptWriter writer(pass, table, {table.Name(), TableFileStem(table.Name(), table.Info().relationId)},
                           &afterTables);
  WriteScripts(writer);
  return writer.LeftOut();
}

void WriteOtherVersions(PassContext& pass, CTable& versions, const std::string& versionsName) {
  pass.log.InfoFormat("Other versions of %s: table %s", versions.Name().c_str(), versionsName.c_str());
  const std::string stem = TableFileStem(versions.Name(), versions.Info().relationId) + "_versions";
  TableScriptWriter writer(pass, versions, {versionsName, stem, true}, nullptr);
  WriteScripts(writer);
}
