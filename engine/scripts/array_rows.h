// Rows that hold array values. The server takes no array through an INSERT,
// only through a slice written on an open attachment, which the procedure
// VORL_PUT_ARRAY of the function library does. So such a row is inserted
// with NULL in its array columns, its RDB$DB_KEY kept in a transaction
// context variable, and each saved array is then loaded by its own
// EXECUTE PROCEDURE statement: a load that fails cannot take the row with
// it, and isql reports it like any other failed statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ArrayLoad {
  // The column's name as stored.
  std::string field;
  // The SQL value that yields the saved array bytes (descriptor, then
  // elements, as the old server stored them).
  std::string data;
};

// Written once in a script before its first row with arrays; the procedure
// lives only while that script runs.
extern const char* const kArrayLoaderDeclaration;
// Written at the end of such a script, after its last COMMIT, so the rebuilt
// database keeps nothing of the loader.
extern const char* const kArrayLoaderRemoval;

// The statements of one row. insert: the row's INSERT statement without its
// terminator, with NULL for every array; relation: the table's stored name.
std::string ArrayRowStatements(std::string_view insert, std::string_view relation,
                               const std::vector<ArrayLoad>& loads);
