#include "catalogue/format_columns.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "logger/logger.h"
#include "records/field_type.h"

namespace {

constexpr uint16_t kSegmentLength = 80;

// The format the table's newest records are stored in: the catalogue's
// current one, or the highest number left.
const RecordFormat* CurrentFormat(const TableInfo& table, int16_t currentFormat) {
  const RecordFormat* newest = nullptr;
  for (const RecordFormat& format : table.formats) {
    if (format.number == currentFormat) return &format;
    if (newest == nullptr || format.number > newest->number) newest = &format;
  }
  return newest;
}

bool IsExactNumber(uint8_t itemType) {
  const StoredType* type = StoredTypeOfItem(itemType);
  return type != nullptr && type->exactDigits > 0;
}

bool HasType(const FieldDescriptor& field) { return field.sqlType != SQL_NONE && field.sqlType != SQL_UNKNOWN; }

// Whether the column's domain stores its values as the format item does.
bool AgreesWith(const FieldDescriptor& field, const FormatItem& item) {
  if (field.isArray) return item.dataType == item_type::kArray;
  const uint8_t type = ItemTypeOf(field.fieldType);
  if (type != item.dataType || ItemLength(type, field.length) != item.length) return false;
  // Only a number's item scale is a scale; a text blob's is its character set.
  return !IsExactNumber(type) || field.scale == item.scale;
}

// The character set a text item names: in the low byte of a text's sub
// type, in the scale of a text blob.
std::optional<int16_t> CharacterSetOf(const FormatItem& item) {
  switch (item.dataType) {
    case item_type::kText:
    case item_type::kVarying: return static_cast<int16_t>(item.subType & 0xFF);
    case item_type::kBlob:
      if (item.subType == 1) return static_cast<int16_t>(static_cast<uint8_t>(item.scale));
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Characters in a text of that many bytes; bytes where the character set
// is not known.
uint16_t CharactersOf(uint16_t bytes, std::optional<int16_t> characterSetId, const Catalogue& catalogue) {
  if (!characterSetId) return bytes;
  const CRdbCHARACTER_SETS* set = catalogue.CharacterSet(*characterSetId);
  if (set == nullptr || set->RDB$BYTES_PER_CHARACTER <= 1) return bytes;
  return static_cast<uint16_t>(bytes / set->RDB$BYTES_PER_CHARACTER);
}

}  // namespace

void TypeColumnFromItem(FieldDescriptor& field, const FormatItem& item, const Catalogue& catalogue,
                        const OdsVersion& ods) {
  const uint16_t fieldType = FieldTypeOfItem(item.dataType, ods);
  field.fieldType = fieldType;
  // Only a number's item scale is a scale; a text blob's is its character set.
  field.scale = IsExactNumber(item.dataType) ? item.scale : int16_t{0};
  field.subType = 0;
  field.precision = 0;
  field.isArray = false;
  field.computed = false;
  switch (item.dataType) {
    case item_type::kText: field.length = item.length; break;
    case item_type::kVarying: field.length = static_cast<uint16_t>(item.length > 2 ? item.length - 2 : 0); break;
    case item_type::kBlob:
      field.length = kSegmentLength;
      field.subType = item.subType;
      break;
    default: field.length = item.length; break;
  }
  if (IsExactNumber(item.dataType)) {
    // NUMERIC keeps the scale where the item does not say which it was.
    field.subType =
        item.subType == 1 || item.subType == 2 ? item.subType : static_cast<int16_t>(item.scale < 0 ? 1 : 0);
    if (field.subType != 0) field.precision = StoredTypeOfItem(item.dataType)->exactDigits;
  }
  field.characterSetId = CharacterSetOf(item);
  field.characterLength =
      field.fieldType == field_type::kBlob ? 8 : CharactersOf(field.length, field.characterSetId, catalogue);
  field.sqlType = SqlTypeOf(field.fieldType, field.subType, ods);
}

namespace {

// An array's item says no more than that the field is an array: its
// element type and bounds are left for its stored values to give.
void TypeFromFormatItem(FieldDescriptor& field, const FormatItem& item, const Catalogue& catalogue,
                        const OdsVersion& ods) {
  if (item.dataType != item_type::kArray) {
    TypeColumnFromItem(field, item, catalogue, ods);
    return;
  }
  field.fieldType = 0;
  field.sqlType = SQL_NONE;
  field.isArray = true;
  field.arrayBounds.clear();
  field.computed = false;
}

std::string UniqueFieldName(uint16_t fieldId, const std::set<std::string>& taken) {
  const std::string base = "FIELD_" + std::to_string(fieldId);
  std::string name = base;
  for (int suffix = 1; taken.count(name) != 0; ++suffix) name = base + "_" + std::to_string(suffix);
  return name;
}

}  // namespace

void CompleteColumnsFromFormat(TableInfo& table, int16_t currentFormat, const Catalogue& catalogue,
                               const ReadContext& context) {
  const RecordFormat* format = CurrentFormat(table, currentFormat);
  if (format == nullptr) return;
  std::set<std::string> names;
  uint16_t nextPosition = 0;
  for (const FieldDescriptor& field : table.fields) {
    names.insert(field.name);
    nextPosition = std::max<uint16_t>(nextPosition, static_cast<uint16_t>(field.position + 1));
  }
  for (size_t id = 0; id < format->items.size(); ++id) {
    const FormatItem& item = format->items[id];
    // Computed columns have items without a place: no value to keep.
    if (item.dataType == item_type::kNone || item.offset == 0) continue;
    const auto fieldId = static_cast<uint16_t>(id);
    const uint16_t fieldType = FieldTypeOfItem(item.dataType, context.ods);
    auto column = std::find_if(table.fields.begin(), table.fields.end(),
                               [fieldId](const FieldDescriptor& field) { return field.fieldId == fieldId; });
    // An array's item has no column type, yet says the field is an array.
    const bool unknownType = fieldType == 0 && item.dataType != item_type::kArray;
    // An item of a type no column stores leaves the column's own type be.
    if (column != table.fields.end() && HasType(*column) && (unknownType || AgreesWith(*column, item))) continue;
    if (unknownType) {
      context.log.ErrorFormat("Table %s: the %s of field id %u is lost and its format item (type %u) does not say "
                              "its type; the column and its values are lost",
                              table.name.c_str(), column == table.fields.end() ? "column" : "domain",
                              static_cast<unsigned>(fieldId), static_cast<unsigned>(item.dataType));
      continue;
    }
    if (column == table.fields.end()) {
      FieldDescriptor& added = table.fields.emplace_back();
      added.name = UniqueFieldName(fieldId, names);
      added.fieldId = fieldId;
      added.position = nextPosition++;
      names.insert(added.name);
      table.lostNames.push_back(added.name);
      TypeFromFormatItem(added, item, catalogue, context.ods);
      context.log.ErrorFormat("Table %s: the column of field id %u lost its name; written as %s, typed from its "
                              "record format %u",
                              table.name.c_str(), static_cast<unsigned>(fieldId), added.name.c_str(),
                              static_cast<unsigned>(format->number));
      continue;
    }
    context.log.ErrorFormat("Table %s: column %s %s; typed from its record format %u", table.name.c_str(),
                            column->name.c_str(),
                            HasType(*column) ? "is stored otherwise than its domain says" : "lost its domain",
                            static_cast<unsigned>(format->number));
    // The domain is no longer the column's: the column carries its type itself.
    column->source.clear();
    TypeFromFormatItem(*column, item, catalogue, context.ods);
  }
}
