/*
 * Asks Firebird for a database's user columns and row counts by running SQL through isql. Each
 * listing function has the server build finished lines by concatenation, and a shared helper runs
 * the statement and strips the padding from the output. The tests compare these lines as strings
 * with the reader's own, so spacing and field order must stay the same on both sides.
 */
#include "firebird_listing.h"

#include <gtest/gtest.h>

#include <sstream>

#include "isql.h"

namespace reading_test {

namespace {

std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // isql pads its columns and prints blank lines: "BIG 3   " becomes "BIG 3", and a line of
    // nothing but spaces is dropped.
    const size_t end = line.find_last_not_of(" \r");
    if (end == std::string::npos) continue;
    lines.push_back(line.substr(0, end + 1));
  }
  return lines;
}

std::vector<std::string> Query(const kestrune::test::FirebirdRoot& root, const std::filesystem::path& database,
                               const std::string& sql) {
  kestrune::test::IsqlOptions options;
  options.database = database;
  // With headings on, column titles would come back as if they were data lines.
  const auto result = kestrune::test::RunIsqlText(root, "SET HEADING OFF;\n" + sql, options);
  EXPECT_TRUE(result.Succeeded()) << result.err;
  return Lines(result.out);
}

}  // namespace

kestrune::test::FirebirdRoot::Options PlainRoot() {
  kestrune::test::FirebirdRoot::Options options;
  options.udfLibrary.clear();
  return options;
}

std::vector<std::string> FirebirdColumnListing(const kestrune::test::FirebirdRoot& root,
                                               const std::filesystem::path& database) {
  // In SQL, concatenating a NULL makes the whole line NULL, hence the COALESCE around the columns
  // that may be unset. Type 261 is a BLOB, listed with its segment length.
  return Query(root, database,
               "SELECT r.RDB$RELATION_ID || ' ' || TRIM(r.RDB$RELATION_NAME) || ' ' || TRIM(rf.RDB$FIELD_NAME) || ' ' ||\n"
               "  f.RDB$FIELD_TYPE || '/' || COALESCE(f.RDB$FIELD_SUB_TYPE, 0) || ' len ' ||\n"
               "  IIF(f.RDB$FIELD_TYPE = 261, COALESCE(f.RDB$SEGMENT_LENGTH, 0), f.RDB$FIELD_LENGTH) ||\n"
               "  ' scale ' || COALESCE(f.RDB$FIELD_SCALE, 0)\n"
               "FROM RDB$RELATIONS r\n"
               "JOIN RDB$RELATION_FIELDS rf ON rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME\n"
               "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE\n"
               "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0\n"
               "ORDER BY r.RDB$RELATION_ID, rf.RDB$FIELD_POSITION;\n");
}

std::vector<std::string> FirebirdRowCounts(const kestrune::test::FirebirdRoot& root,
                                           const std::filesystem::path& database,
                                           const std::vector<std::string>& relations) {
  // Without a relation there would be no SELECT to send, just a semicolon.
  if (relations.empty()) return {};
  std::string sql;
  for (const std::string& relation : relations) {
    if (!sql.empty()) sql += "UNION ALL\n";
    // The quoted identifier keeps the name's exact case. MANY with 20000 rows comes back as "MANY
    // 20000".
    sql += "SELECT '" + relation + " ' || COUNT(*) FROM \"" + relation + "\"\n";
  }
  return Query(root, database, sql + ";\n");
}

}  // namespace reading_test
