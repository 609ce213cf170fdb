#include "scripts/column_stand_in.h"

#include "scripts/sql_text.h"
#include "scripts/statement_terminator.h"

namespace {

// What a stand-in's comment says; the stored comments are written only after
// the stand-ins are gone, so no other column carries it then.
constexpr const char* kStandInMark = "Stands in for a column whose definition failed; dropped once the rows are in";

std::string ColumnCondition(const std::string& table, const FieldDescriptor& field) {
  std::string condition = "SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ";
  AppendStringLiteral(condition, table);
  condition += " AND RDB$FIELD_NAME = ";
  AppendStringLiteral(condition, field.name);
  return condition;
}

// One statement run by the block; the block's own text quotes it.
std::string Executed(const std::string& statement) {
  std::string text = "EXECUTE STATEMENT ";
  AppendStringLiteral(text, statement);
  return text + ";";
}

// The block as one statement isql reads whole.
std::string BlockStatement(const std::string& body) {
  const std::string block = "EXECUTE BLOCK AS\nBEGIN\n" + body + "END";
  // The block has semicolons of its own, so isql needs another terminator around it: with ^ the
  // text runs SET TERM ^ ;, the block, ^, SET TERM ; ^ and COMMIT;.
  const std::string terminator = ChooseTerminator({block});
  return "SET TERM " + terminator + " ;\n" + block + terminator + "\nSET TERM ; " + terminator + "\nCOMMIT;\n";
}

}  // namespace

std::string StandInAddition(const std::string& table, const std::vector<StandInColumn>& columns) {
  if (columns.empty()) return {};
  const std::string quotedTable = QuoteIdentifier(table);
  std::string body;
  for (const StandInColumn& column : columns) {
    const std::string quotedColumn = QuoteIdentifier(column.field->name);
    // The mark is quoted twice, once as the COMMENT's literal and again within the EXECUTE
    // STATEMENT string.
    body += "  IF (NOT EXISTS (" + ColumnCondition(table, *column.field) + ")) THEN\n  BEGIN\n    " +
            Executed("ALTER TABLE " + quotedTable + " ADD " + quotedColumn + " " + column.standInType) + "\n    " +
            Executed("COMMENT ON COLUMN " + quotedTable + "." + quotedColumn + " IS " + StringLiteral(kStandInMark)) +
            "\n  END\n";
  }
  return BlockStatement(body);
}

std::string StandInRemoval(const std::string& table, const std::vector<StandInColumn>& columns) {
  if (columns.empty()) return {};
  const std::string quotedTable = QuoteIdentifier(table);
  std::string body;
  for (const StandInColumn& column : columns) {
    // Existence alone would not do: a column whose own definition worked must stay.
    body += "  IF (EXISTS (" + ColumnCondition(table, *column.field) + " AND RDB$DESCRIPTION = " +
            StringLiteral(kStandInMark) + ")) THEN\n    " +
            Executed("ALTER TABLE " + quotedTable + " DROP " + QuoteIdentifier(column.field->name)) + "\n";
  }
  return BlockStatement(body);
}
