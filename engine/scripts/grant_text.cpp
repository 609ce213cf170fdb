#include "scripts/grant_text.h"

#include <optional>
#include <string_view>

#include "scripts/sql_name.h"

namespace {

// Object and grantee kinds of RDB$OBJECT_TYPE and RDB$USER_TYPE, the same
// in Firebird 3 and 4. The kinds of the DDL privileges differ between the
// two (Firebird 4 counts one more before them), so those are told apart by
// their object's name instead.
constexpr int16_t kRelation = 0;
constexpr int16_t kView = 1;
constexpr int16_t kTrigger = 2;
constexpr int16_t kProcedure = 5;
constexpr int16_t kException = 7;
constexpr int16_t kUser = 8;
constexpr int16_t kDomain = 9;
constexpr int16_t kCharacterSet = 11;
constexpr int16_t kRole = 13;
constexpr int16_t kGenerator = 14;
constexpr int16_t kFunction = 15;
constexpr int16_t kCollation = 17;
constexpr int16_t kPackage = 18;

GrantText Written(std::string statement) { return {std::move(statement), {}, false}; }
GrantText LeftOut(std::string why, bool serverMade = false) { return {{}, std::move(why), serverMade}; }

std::optional<std::string> GranteeKind(int16_t userType) {
  switch (userType) {
    case kUser: return "";
    case kView: return "VIEW ";
    case kTrigger: return "TRIGGER ";
    case kProcedure: return "PROCEDURE ";
    case kRole: return "ROLE ";
    case kFunction: return "FUNCTION ";
    case kPackage: return "PACKAGE ";
    default: return std::nullopt;
  }
}

// The objects of DDL privileges, by the name the server stores for them,
// e.g. "CREATE TABLE", "ALTER ANY TABLE".
struct DdlObject {
  std::string_view storedName;
  const char* sqlName;
};

constexpr DdlObject kDdlObjects[] = {
    {"SQL$TABLES", "TABLE"},         {"SQL$VIEWS", "VIEW"},           {"SQL$PROCEDURES", "PROCEDURE"},
    {"SQL$FUNCTIONS", "FUNCTION"},   {"SQL$PACKAGES", "PACKAGE"},     {"SQL$GENERATORS", "SEQUENCE"},
    {"SQL$DOMAINS", "DOMAIN"},       {"SQL$EXCEPTIONS", "EXCEPTION"}, {"SQL$ROLES", "ROLE"},
    {"SQL$CHARSETS", "CHARACTER SET"}, {"SQL$COLLATIONS", "COLLATION"}, {"SQL$FILTERS", "FILTER"},
};

constexpr std::string_view kDatabaseObject = "SQL$DATABASE";

std::optional<std::string> DdlPrivilege(char letter, std::string_view object) {
  const char* verb = letter == 'C' ? "CREATE " : letter == 'L' ? "ALTER " : "DROP ";
  // The database is altered or dropped, never created, within itself.
  if (object == kDatabaseObject) {
    if (letter == 'C') return std::nullopt;
    return std::string(verb) + "DATABASE";
  }
  for (const DdlObject& ddl : kDdlObjects) {
    if (ddl.storedName != object) continue;
    return std::string(verb) + (letter == 'C' ? "" : "ANY ") + ddl.sqlName;
  }
  return std::nullopt;
}

char PrivilegeLetter(const CRdbUSER_PRIVILEGES& row) { return row.RDB$PRIVILEGE.empty() ? '\0' : row.RDB$PRIVILEGE[0]; }

// USAGE exists as a GRANT for exceptions and generators only. The server
// itself gives USAGE on domains, character sets and collations to their
// owner (and a restore to PUBLIC) and checks it nowhere.
GrantText UsageOn(const CRdbUSER_PRIVILEGES& row, const std::string& object) {
  switch (row.RDB$OBJECT_TYPE) {
    case kException: return Written("USAGE ON EXCEPTION " + object);
    case kGenerator: return Written("USAGE ON GENERATOR " + object);
    case kDomain: return LeftOut("USAGE on a domain has no GRANT; the server grants it itself", true);
    case kCharacterSet: return LeftOut("USAGE on a character set has no GRANT; the server grants it itself", true);
    case kCollation: return LeftOut("USAGE on a collation has no GRANT; the server grants it itself", true);
    default: return LeftOut("USAGE on object type " + std::to_string(row.RDB$OBJECT_TYPE) + " has no GRANT");
  }
}

GrantText ExecuteOn(const CRdbUSER_PRIVILEGES& row, const std::string& object) {
  switch (row.RDB$OBJECT_TYPE) {
    case kProcedure: return Written("EXECUTE ON PROCEDURE " + object);
    case kFunction: return Written("EXECUTE ON FUNCTION " + object);
    case kPackage: return Written("EXECUTE ON PACKAGE " + object);
    default: return LeftOut("EXECUTE on object type " + std::to_string(row.RDB$OBJECT_TYPE) + " has no GRANT");
  }
}

// Privileges on the rows of a table or view: "UPDATE (A) ON T".
GrantText OnRows(const CRdbUSER_PRIVILEGES& row, const std::string& object) {
  if (row.RDB$OBJECT_TYPE != kRelation && row.RDB$OBJECT_TYPE != kView)
    return LeftOut(row.RDB$PRIVILEGE + " on object type " + std::to_string(row.RDB$OBJECT_TYPE) + " has no GRANT");
  // Privileges on single columns stay on those columns.
  const std::string column = row.RDB$FIELD_NAME.empty() ? "" : " (" + SqlName(row.RDB$FIELD_NAME) + ")";
  switch (PrivilegeLetter(row)) {
    case 'D': return Written("DELETE ON " + object);
    case 'I': return Written("INSERT ON " + object);
    case 'R': return Written("REFERENCES" + column + " ON " + object);
    case 'S': return Written("SELECT ON " + object);
    default: return Written("UPDATE" + column + " ON " + object);
  }
}

// The privilege and its object, e.g. "UPDATE (A) ON T", "CREATE TABLE".
GrantText PrivilegeOn(const CRdbUSER_PRIVILEGES& row) {
  const std::string object = SqlName(row.RDB$RELATION_NAME);
  switch (const char letter = PrivilegeLetter(row)) {
    case 'D':
    case 'I':
    case 'R':
    case 'S':
    case 'U': return OnRows(row, object);
    case 'X': return ExecuteOn(row, object);
    case 'G': return UsageOn(row, object);
    case 'C':
    case 'L':
    case 'O':
      if (const auto ddl = DdlPrivilege(letter, row.RDB$RELATION_NAME)) return Written(*ddl);
      return LeftOut("privilege " + row.RDB$PRIVILEGE + " on " + row.RDB$RELATION_NAME + " has no GRANT");
    default: return LeftOut("privilege " + row.RDB$PRIVILEGE + " is unknown");
  }
}

}  // namespace

GrantText GrantOf(const CRdbUSER_PRIVILEGES& row) {
  const std::optional<std::string> kind = GranteeKind(row.RDB$USER_TYPE);
  if (!kind) return LeftOut("grantee type " + std::to_string(row.RDB$USER_TYPE) + " has no GRANT");
  const std::string grantee = *kind + SqlName(row.RDB$USER);
  // M is membership of a role: the role itself is granted.
  if (PrivilegeLetter(row) == 'M') {
    return Written("GRANT " + SqlName(row.RDB$RELATION_NAME) + " TO " + grantee +
                   (row.RDB$GRANT_OPTION != 0 ? " WITH ADMIN OPTION" : "") + ";\n");
  }
  GrantText text = PrivilegeOn(row);
  if (text.statement.empty()) return text;
  text.statement = "GRANT " + text.statement + " TO " + grantee +
                   (row.RDB$GRANT_OPTION != 0 ? " WITH GRANT OPTION" : "") + ";\n";
  return text;
}
