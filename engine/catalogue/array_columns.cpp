/*
 * Finds types for array columns that have none by reading the table's own rows. The untyped
 * columns go into a waiting list; each row is tried for every column still on it, and a column
 * leaves the list once a descriptor has typed it. Columns left over after the last row get a
 * guessed type through the same typing step.
 */
#include "catalogue/array_columns.h"

#include <optional>
#include <string>
#include <vector>

#include "catalogue/format_columns.h"
#include "logger/logger.h"
#include "records/array_descriptor.h"
#include "records/field_type.h"

namespace {

bool AwaitsItsType(const FieldDescriptor& field) { return field.isArray && field.sqlType == SQL_NONE; }

// A null, a value that is not a blob, an unreadable blob and a bad descriptor all give nullopt,
// which tells the caller to try the column again in the next row.
std::optional<ArrayDescriptor> DescriptorOfValue(CTable& rows, const FieldDescriptor& field) {
  if (rows.IsNull(field)) return std::nullopt;
  const auto value = rows.FieldValue(field);
  if (!value || value->kind != Value::Kind::kBlob) return std::nullopt;
  const auto bytes = rows.ReadBlob(value->blob);
  if (!bytes) return std::nullopt;
  return ReadArrayDescriptor(ByteView(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

void TypeFromDescriptor(FieldDescriptor& field, const ArrayDescriptor& descriptor, const Catalogue& catalogue,
                        const OdsVersion& ods) {
  FormatItem element;
  element.dataType = descriptor.elementType;
  element.scale = descriptor.scale;
  element.length = descriptor.elementLength;
  element.subType = descriptor.subType;
  TypeColumnFromItem(field, element, catalogue, ods);
  // Set after the call, which types the column from a single element, so that the column ends as
  // an array whatever the call did to these two fields.
  field.isArray = true;
  field.arrayBounds = descriptor.bounds;
}

// No value of the column says its type, so no value is lost by any type
// the column gets; one that holds a NULL keeps the column in the table.
void GuessType(FieldDescriptor& field, const Catalogue& catalogue, const OdsVersion& ods) {
  ArrayDescriptor guess;
  guess.elementType = item_type::kLong;
  guess.elementLength = ItemLength(item_type::kLong, 0);
  // One dimension with bounds 1 to 2, so two elements; the log text INTEGER[1:2] below must change
  // along with it.
  guess.bounds = {ArrayBound{1, 2}};
  TypeFromDescriptor(field, guess, catalogue, ods);
}

}  // namespace

void TypeArrayColumnsFromValues(TableInfo& table, const PageReader& pages, const TransactionInventory* inventory,
                                const Catalogue& catalogue, const ReadContext& context) {
  // These point into table.fields, so no field may be added or removed until the function ends.
  std::vector<FieldDescriptor*> awaiting;
  for (FieldDescriptor& field : table.fields) {
    if (AwaitsItsType(field)) awaiting.push_back(&field);
  }
  if (awaiting.empty()) return;
  CTable rows(pages, table, context, inventory);
  // Stops as soon as the list is empty: if two columns find their descriptors in the 3rd and the
  // 10th row, the 11th is not examined.
  for (bool more = rows.MoveFirst(); more && !awaiting.empty(); more = rows.MoveNext()) {
    // std::erase_if calls the predicate exactly once per element, so it can type and log the
    // column as well as decide that it leaves the list.
    std::erase_if(awaiting, [&](FieldDescriptor* field) {
      const auto descriptor = DescriptorOfValue(rows, *field);
      if (!descriptor) return false;
      TypeFromDescriptor(*field, *descriptor, catalogue, context.ods);
      context.log.ErrorFormat("Table %s: array column %s typed from the descriptor of its value in record %u",
                              table.name.c_str(), field->name.c_str(), rows.CurrentRecordNumber());
      return true;
    });
  }
  for (FieldDescriptor* field : awaiting) {
    GuessType(*field, catalogue, context.ods);
    table.guessedTypes.push_back(field->name);
    context.log.ErrorFormat("Table %s: array column %s lost its domain and none of its values says its type; "
                            "written as INTEGER[1:2], a guess, so that the table keeps the column",
                            table.name.c_str(), field->name.c_str());
  }
}
