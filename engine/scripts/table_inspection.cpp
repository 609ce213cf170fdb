#include "scripts/table_inspection.h"

#include "records/field_type.h"

void InspectTable(PassContext& pass, CTable& table) {
  if (!table.MoveFirst()) return;
  do {
    pass.ThrowIfCancelled();
    for (const FieldDescriptor& field : table.Info().fields) {
      if ((field.sqlType != SQL_BLOB && !field.isArray) || table.IsNull(field)) continue;
      const auto value = table.FieldValue(field);
      // Only the read counts: a blob's bytes are not kept.
      if (value && value->kind == Value::Kind::kBlob) table.ReadBlob(value->blob, field.isArray);
    }
  } while (table.MoveNext());
}
