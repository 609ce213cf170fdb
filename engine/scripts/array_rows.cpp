/*
 * Builds the text that inserts one row and then loads its arrays. The INSERT runs inside an
 * EXECUTE BLOCK that leaves the new row's key in a transaction context variable, and each array's
 * EXECUTE PROCEDURE reads the key from there. All the statements of a row must therefore run in
 * one transaction.
 */
#include "scripts/array_rows.h"

#include "scripts/sql_text.h"

namespace {

// Cleared before the INSERT: a row that fails to go in must leave no key
// behind, or its arrays would land in the row before it.
const char* const kInsertHead =
    "SET TERM ^ ;\n"
    "EXECUTE BLOCK AS DECLARE K CHAR(8) CHARACTER SET OCTETS; DECLARE N INTEGER; BEGIN "
    "N = RDB$SET_CONTEXT('USER_TRANSACTION', 'VORL_ROW_KEY', NULL); ";
// The key is stored only once the INSERT has returned it. N merely takes the result of
// RDB$SET_CONTEXT, which PSQL calls as a function.
const char* const kInsertTail =
    " RETURNING RDB$DB_KEY INTO K; N = RDB$SET_CONTEXT('USER_TRANSACTION', 'VORL_ROW_KEY', K); END^\n"
    "SET TERM ; ^\n";
const char* const kRowKey = "RDB$GET_CONTEXT('USER_TRANSACTION', 'VORL_ROW_KEY')";

}  // namespace

const char* const kArrayLoaderDeclaration =
    "CREATE OR ALTER PROCEDURE VORL_PUT_ARRAY (RELATION_NAME VARCHAR(63) CHARACTER SET UNICODE_FSS, "
    "FIELD_NAME VARCHAR(63) CHARACTER SET UNICODE_FSS, ROW_KEY CHAR(8) CHARACTER SET OCTETS, DATA BLOB) "
    "EXTERNAL NAME 'vorl_udf.dll!put_array' ENGINE UDR;\n";

const char* const kArrayLoaderRemoval = "DROP PROCEDURE VORL_PUT_ARRAY;\n";

std::string ArrayRowStatements(std::string_view insert, std::string_view relation,
                               const std::vector<ArrayLoad>& loads) {
  std::string text = kInsertHead;
  text.append(insert);
  text += kInsertTail;
  for (const ArrayLoad& load : loads) {
    text += "EXECUTE PROCEDURE VORL_PUT_ARRAY(";
    AppendStringLiteral(text, relation);
    text += ", ";
    AppendStringLiteral(text, load.field);
    text += ", ";
    text += kRowKey;
    text += ", ";
    // This is an SQL expression already, so it goes in unquoted, unlike the two names above.
    text += load.data;
    text += ");\n";
  }
  return text;
}
