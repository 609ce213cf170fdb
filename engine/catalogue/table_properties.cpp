// What the catalogue holds about a user relation: name, columns with their
// domains' types, record formats and data pages.
#include <algorithm>
#include <cstring>

#include "records/bounded_text.h"
#include "catalogue/derived_format.h"
#include "catalogue/system_tables.h"
#include "database/database.h"
#include "logger/logger.h"
#include "records/sql_type.h"
#include "run/run_state.h"

namespace {

// Field numbers count positions within one system table's row: 5 and 22 are read from a CRdbFIELDS
// row, 6 from a CRdbRELATIONS row.
constexpr uint32_t kComputedSourceField = 5;
constexpr uint32_t kCurrentFormatField = 6;
constexpr uint32_t kDimensionsField = 22;

// A relation whose current format is lost from RDB$FORMATS still has its
// columns: the format is laid out from them. Records of older lost formats
// stay unreadable.
void DeriveLostCurrentFormat(int16_t current, TableInfo& table) {
  // Zero stands for a current format that was null or unreadable, so nothing can be called lost.
  // Without columns there is nothing to lay a format out from.
  if (current <= 0 || table.fields.empty()) return;
  for (const RecordFormat& format : table.formats)
    if (format.number == current) return;
  Log().ErrorFormat("CRdbFORMATS::GetTableFormat (%s): format %d is lost; laid out from the columns", table.name,
                    current);
  // The derived format takes the current number, so records that carry that number find it like a
  // stored one.
  table.formats.push_back(DeriveRecordFormat(table.fields, static_cast<uint16_t>(current)));
}

}  // namespace

// Fills table step by step from four system tables. The relation's own row comes first, because
// the column lookup goes by the name it yields. The return value is a failed lookup of that row,
// kCancelled, or the result of GetTableFormat; a relation without column rows is not reported here
// and simply keeps an empty field list.
int32_t CRdbRELATIONS::GetTableProperties(uint16_t relationId, TableInfo& table) {
  Log().Info("CRdbRELATIONS::GetTableProperties START");
  const auto key = static_cast<int16_t>(relationId);
  const int32_t found = FindRecord(3, &key, true);
  if (found != 0) return found;
  char name[kNameText] = {};
  GetFieldValue(8, name, sizeof name);
  Log().InfoFormat("Table name is %s", name);
  CopyBoundedText(table.name, name);
  table.relationId = relationId;
  int16_t systemFlag = 0;
  GetFieldValue(4, &systemFlag, sizeof systemFlag);
  table.systemFlag = static_cast<uint32_t>(systemFlag);
  int16_t currentFormat = 0;
  // The reset to 0 also covers a read that failed after touching the variable;
  // DeriveLostCurrentFormat then does nothing.
  if (IsNullFlagSet(kCurrentFormatField) ||
      GetFieldValue(kCurrentFormatField, &currentFormat, sizeof currentFormat) != 0) {
    currentFormat = 0;
  }

  database_->m_RDB$RELATION_FIELDS.GetFieldsInfo(table.name, table);
  if (TheRunState().IsCancelled()) return kCancelled;
  const int32_t formats = database_->m_RDB$FORMATS.GetTableFormat(relationId, table);
  if (TheRunState().IsCancelled()) return kCancelled;
  // Runs only after both the columns and the stored formats are loaded: it searches the formats
  // for the current number and builds a missing one from the columns.
  DeriveLostCurrentFormat(currentFormat, table);
  database_->m_RDB$PAGES.GetTableBlks(relationId, table);
  if (TheRunState().IsCancelled()) return kCancelled;
  Log().Info("CRdbRELATIONS::GetTableProperties END");
  return formats;
}

// Collects the columns of one table by repeated search: FindRecord stops at a matching row,
// MoveNext steps past it, and the next FindRecord goes on from there. Any result other than 0 ends
// the loop, and only cancellation is passed on, so a table with at least one row found returns 0.
int32_t CRdbRELATION_FIELDS::GetFieldsInfo(const char* tableName, TableInfo& table) {
  Log().InfoFormat("CRdbRELATION_FIELDS::GetFieldsInfo (%s)", tableName);
  int32_t found = FindRecord(1, tableName, true);
  if (found != 0) {
    Log().Error("Error, there is no specified field in the RDB$RELATION_FIELDS");
    Log().InfoFormat("CRdbRELATION_FIELDS::GetFieldsInfo (%s) END", tableName);
    return found;
  }
  // Reached only after a first row was found; when none is, the caller's list stays as it was.
  table.fields.clear();
  while (found == 0) {
    if (TheRunState().IsCancelled()) return kCancelled;
    FieldDescriptor& field = table.fields.emplace_back();
    // Each value below is stored only if its read succeeds, so a column with damaged values keeps
    // zeros and empty strings in their place.
    std::memset(&field, 0, sizeof field);
    try {
      char text[kNameText] = {};
      if (GetFieldValue(0, text, sizeof text) == 0) CopyBoundedText(field.name, text);
      if (GetFieldValue(2, text, sizeof text) == 0) CopyBoundedText(field.source, text);
      int16_t number = 0;
      if (GetFieldValue(6, &number, sizeof number) == 0) field.position = static_cast<uint16_t>(number);
      if (GetFieldValue(9, &number, sizeof number) == 0) field.fieldId = static_cast<uint16_t>(number);
      if (GetFieldValue(16, &number, sizeof number) == 0) field.notNull = static_cast<uint16_t>(number);
      uint32_t blobId[2] = {};
      if (GetFieldValue(17, blobId, sizeof blobId) == 0 && !IsNullFlagSet(17)) {
        uint32_t length = 0;
        const auto source = ReadBlob(blobId[0], blobId[1], &length);
        if (source) {
          // At most one byte less than the buffer is copied. The last byte stays zero from the
          // memset above, which ends the text even when a long default is cut.
          std::memcpy(field.defaultSource, source.get(), std::min<size_t>(length, sizeof field.defaultSource - 1));
        }
      }
      // Needs field.source from this same row. If the domain is missing, the column stays in the
      // list with its name, position and id but without a type.
      if (database_->m_RDB$FIELDS.GetDomainInfo(field.source, field) != 0) {
        Log().Error("Error reading field information for table", tableName);
      }
    } catch (...) {
      // The row keeps what was read of it.
    }
    // Stepping on happens outside the try block, so a row that threw is still left behind and
    // cannot be met again.
    if (MoveNext(true) == kCancelled) return kCancelled;
    found = FindRecord(1, tableName, false);
    if (found == kCancelled) return kCancelled;
  }
  Log().InfoFormat("CRdbRELATION_FIELDS::GetFieldsInfo (%s) END", tableName);
  return 0;
}

// Completes a column that GetFieldsInfo has begun with the type held by its domain. The shared
// variable value is used only after a read that returned 0, so a failed read never passes on the
// number of the field before it.
int32_t CRdbFIELDS::GetDomainInfo(const char* domainName, FieldDescriptor& field) {
  const int32_t found = FindRecord(0, domainName, true);
  if (found != 0) {
    Log().ErrorFormat("Error, where is no specified field (%s) in the RDB$FIELDS", domainName);
    return found;
  }
  // A domain with any computed source at all, that is a non-null one, marks the column as
  // computed.
  field.computed = IsNullFlagSet(kComputedSourceField) ? 0 : 1;
  int16_t value = 0;
  if (GetFieldValue(9, &value, sizeof value) == 0) field.scale = value;
  if (GetFieldValue(27, &value, sizeof value) == 0) field.precision = value;
  // Scale is negative for decimals, so a precision smaller than the number of decimals is raised
  // by that number. Scale -4 with precision 0 gives 4, and with precision 2 gives 6; scale -2 with
  // precision 9 stays 9.
  if (-field.scale > field.precision) field.precision = static_cast<int16_t>(field.precision - field.scale);
  if (GetFieldValue(10, &value, sizeof value) == 0) field.fieldType = static_cast<uint16_t>(value);
  // The type must be read before the lengths, because a blob takes its length from a different
  // field than other types do.
  if (field.fieldType == field_type::kBlob) {
    if (GetFieldValue(17, &value, sizeof value) == 0) field.length = static_cast<uint16_t>(value);
    field.characterLength = 8;
  } else {
    if (GetFieldValue(8, &value, sizeof value) == 0) field.length = static_cast<uint16_t>(value);
    if (GetFieldValue(24, &value, sizeof value) == 0) field.characterLength = static_cast<uint16_t>(value);
    // A missing or zero character length falls back to the byte length.
    if (field.characterLength == 0) field.characterLength = field.length;
  }
  if (GetFieldValue(11, &value, sizeof value) == 0) field.subType = value;
  // An array column's record holds the array's id, whatever its elements are.
  if (!IsNullFlagSet(kDimensionsField) && GetFieldValue(kDimensionsField, &value, sizeof value) == 0 && value > 0) {
    field.isArray = 1;
  }
  // Comes last, once type, subtype, scale and the array mark are all in the field.
  SetSqlType(field);
  return 0;
}

// Walks the whole of RDB$FORMATS and keeps the rows of one relation, in the order they are stored.
// Earlier contents of table.formats are dropped first. No rows at all is not an error: the result
// is 0 with an empty list.
int32_t CRdbFORMATS::GetTableFormat(uint16_t relationId, TableInfo& table) {
  Log().InfoFormat("CRdbFORMATS::GetTableFormat (%s) START", table.name);
  table.formats.clear();
  for (int32_t moved = MoveFirst(true); !AtEnd(); moved = MoveNext(true)) {
    if (moved == kCancelled || TheRunState().IsCancelled()) return kCancelled;
    int16_t relation = 0;
    // The column is a signed 16-bit number, so the id is brought to the same type before
    // comparing: 40000 becomes -25536 on both sides. Without the cast, ids above 32767 would never
    // match.
    if (GetFieldValue(0, &relation, sizeof relation) != 0 || relation != static_cast<int16_t>(relationId)) {
      continue;
    }
    RecordFormat& format = table.formats.emplace_back();
    int16_t number = 0;
    GetFieldValue(1, &number, sizeof number);
    format.number = static_cast<uint16_t>(number);
    uint32_t blobId[2] = {};
    if (GetFieldValue(2, blobId, sizeof blobId) != 0) continue;
    uint32_t length = 0;
    const auto descriptor = ReadBlob(blobId[0], blobId[1], &length);
    if (descriptor) format.items = ParseFormatDescriptor(descriptor.get(), length);
    format.length = RecordLength(format.items);
  }
  if (table.formats.empty()) return 0;
  Log().InfoFormat("CRdbFORMATS::GetTableFormat (%s) END", table.name);
  return 0;
}
