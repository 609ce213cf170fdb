#include "scripts/table_inspection.h"

#include "records/field_type.h"
#include "scripts/column_definition.h"
#include "scripts/sql_text.h"

namespace {

// The columns a definition declares: the computed ones, and the stored ones
// whose type is known.
LeftOutParts DefinitionLeftOut(PassContext& pass, const CTable& table) {
  LeftOutParts leftOut;
  const std::string object = "TABLE " + QuoteIdentifier(table.Name());
  for (const FieldDescriptor& field : table.Info().fields) {
    if (!field.computed && (field.sqlType == SQL_UNKNOWN || field.sqlType == SQL_NONE)) continue;
    ColumnDefinition(pass.catalogue, pass.log, object, field, leftOut);
  }
  return leftOut;
}

}  // namespace

LeftOutParts InspectTable(PassContext& pass, CTable& table) {
  const LeftOutParts leftOut = DefinitionLeftOut(pass, table);
  if (!table.MoveFirst()) return leftOut;
  do {
    pass.ThrowIfCancelled();
    for (const FieldDescriptor& field : table.Info().fields) {
      if ((field.sqlType != SQL_BLOB && !field.isArray) || table.IsNull(field)) continue;
      const auto value = table.FieldValue(field);
      // Only the read counts: a blob's bytes are not kept.
      if (value && value->kind == Value::Kind::kBlob) table.ReadBlob(value->blob, field.isArray);
    }
  } while (table.MoveNext());
  return leftOut;
}
