// The Roles script of the recovered database: the roles with the system
// privileges they hold (Firebird 4), then the mappings (Firebird 3 and
// later), which may map to those roles.
#include "logger/logger.h"
#include "scripts/mapping_statement.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/system_object_name.h"
#include "scripts/system_privileges.h"

namespace {

// A privilege no Firebird 4 privilege is stays out, counted in lost.
std::string RoleStatement(const CRdbROLES& role, Logger& log, uint64_t& lost) {
  std::string statement = "CREATE ROLE " + SqlName(role.RDB$ROLE_NAME);
  const SystemPrivilegeNames privileges = SystemPrivilegesOf(role.RDB$SYSTEM_PRIVILEGES.bytes);
  for (int bit : privileges.unknownBits) {
    log.ErrorFormat("Role %s holds system privilege %d, which no Firebird 4 privilege is; left out",
                    role.RDB$ROLE_NAME.c_str(), bit);
    ++lost;
  }
  for (size_t i = 0; i < privileges.names.size(); ++i)
    statement += (i == 0 ? " SET SYSTEM PRIVILEGES TO " : ", ") + privileges.names[i];
  return statement + ";\n";
}

}  // namespace

void WriteRoleScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Roles.sql");
  uint64_t lost = 0;
  for (const CRdbROLES& role : pass.catalogue.m_RDB$ROLES) {
    pass.ThrowIfCancelled();
    // RDB$ADMIN is in every new database already.
    if (IsSystemObjectName(role.RDB$ROLE_NAME)) continue;
    script.Write(RoleStatement(role, pass.log, lost));
  }
  for (const CRdbAUTH_MAPPING& mapping : pass.catalogue.m_RDB$AUTH_MAPPING) {
    pass.ThrowIfCancelled();
    if (mapping.RDB$SYSTEM_FLAG != 0) continue;
    if (const auto statement = MappingStatement(mapping)) {
      script.Write(*statement);
    } else {
      pass.log.ErrorFormat("Mapping %s cannot be written: method '%s', target type %d", mapping.RDB$MAP_NAME.c_str(),
                           mapping.RDB$MAP_USING.c_str(), mapping.RDB$MAP_TO_TYPE);
      ++lost;
    }
  }
  script.Write("COMMIT;");
  script.Close();
  pass.observer.Lost({.lostObjects = lost});
}
