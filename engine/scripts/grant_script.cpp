// The Grants script of the recovered database: every privilege not held by
// SYSDBA, on the object, columns and grantee kind the catalogue names.
#include <string>

#include "logger/logger.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/system_object_name.h"

namespace {

// Object and grantee kinds of RDB$OBJECT_TYPE and RDB$USER_TYPE.
constexpr int16_t kView = 1;
constexpr int16_t kTrigger = 2;
constexpr int16_t kProcedure = 5;
constexpr int16_t kException = 7;
constexpr int16_t kRole = 13;
constexpr int16_t kFunction = 15;
constexpr int16_t kPackage = 18;

std::string GranteeKind(int16_t userType) {
  switch (userType) {
    case kView: return "VIEW ";
    case kTrigger: return "TRIGGER ";
    case kProcedure: return "PROCEDURE ";
    case kRole: return "ROLE ";
    case kFunction: return "FUNCTION ";
    case kPackage: return "PACKAGE ";
    default: return "";
  }
}

std::string ExecuteOn(int16_t objectType) {
  switch (objectType) {
    case kFunction: return "EXECUTE ON FUNCTION";
    case kPackage: return "EXECUTE ON PACKAGE";
    default: return "EXECUTE ON PROCEDURE";
  }
}

char PrivilegeLetter(const CRdbUSER_PRIVILEGES& row) { return row.RDB$PRIVILEGE.empty() ? '\0' : row.RDB$PRIVILEGE[0]; }

// The privilege and its object, e.g. "UPDATE (A) ON T".
std::string PrivilegeOn(const CRdbUSER_PRIVILEGES& row, Logger& log) {
  const std::string object = SqlName(row.RDB$RELATION_NAME);
  // Privileges on single columns stay on those columns.
  const std::string column = row.RDB$FIELD_NAME.empty() ? "" : " (" + SqlName(row.RDB$FIELD_NAME) + ")";
  switch (PrivilegeLetter(row)) {
    case 'D': return "DELETE ON " + object;
    case 'I': return "INSERT ON " + object;
    case 'R': return "REFERENCES" + column + " ON " + object;
    case 'S': return "SELECT ON " + object;
    case 'U': return "UPDATE" + column + " ON " + object;
    case 'X': return ExecuteOn(row.RDB$OBJECT_TYPE) + " " + object;
    case 'G':
      return std::string(row.RDB$OBJECT_TYPE == kException ? "USAGE ON EXCEPTION " : "USAGE ON GENERATOR ") + object;
    default:
      log.ErrorFormat("Unknown RDB$PRIVILEGE: %s", row.RDB$PRIVILEGE.c_str());
      return "UNKNOWN ON " + object;
  }
}

std::string GrantStatement(const CRdbUSER_PRIVILEGES& row, Logger& log) {
  const std::string grantee = GranteeKind(row.RDB$USER_TYPE) + SqlName(row.RDB$USER);
  // M is membership of a role: the role itself is granted.
  if (PrivilegeLetter(row) == 'M') {
    return "GRANT " + SqlName(row.RDB$RELATION_NAME) + " TO " + SqlName(row.RDB$USER) +
           (row.RDB$GRANT_OPTION != 0 ? " WITH ADMIN OPTION" : "") + ";\n";
  }
  return "GRANT " + PrivilegeOn(row, log) + " TO " + grantee + (row.RDB$GRANT_OPTION != 0 ? " WITH GRANT OPTION" : "") +
         ";\n";
}

}  // namespace

void WriteGrantScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Grants.sql");
  for (const CRdbUSER_PRIVILEGES& privilege : pass.catalogue.m_RDB$USER_PRIVILEGES) {
    pass.ThrowIfCancelled();
    if (privilege.RDB$USER == "SYSDBA") continue;
    // Every new database grants on the server's own objects already.
    if (IsSystemObjectName(privilege.RDB$RELATION_NAME)) continue;
    script.Write(GrantStatement(privilege, pass.log));
  }
  script.Write("COMMIT;");
  script.Close();
}
