// The Grants script of the recovered database: every privilege not held by
// SYSDBA, on the object, columns and grantee kind the catalogue names. It
// runs after every object a grant can name or be given to exists.
#include <string>

#include "logger/logger.h"
#include "scripts/grant_text.h"
#include "scripts/schema_passes.h"
#include "scripts/system_object_name.h"

void WriteGrantScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Grants.sql");
  uint64_t written = 0;
  uint64_t lost = 0;
  for (const CRdbUSER_PRIVILEGES& privilege : pass.catalogue.m_RDB$USER_PRIVILEGES) {
    pass.ThrowIfCancelled();
    if (privilege.RDB$USER == "SYSDBA") continue;
    // Every new database grants on the server's own objects already.
    if (IsSystemObjectName(privilege.RDB$RELATION_NAME)) continue;
    const GrantText grant = GrantOf(privilege);
    if (!grant.statement.empty()) {
      script.Write(grant.statement);
      ++written;
      continue;
    }
    const std::string what = "Grant of " + privilege.RDB$PRIVILEGE + " on " + privilege.RDB$RELATION_NAME + " to " +
                             privilege.RDB$USER + " left out: " + grant.leftOut;
    if (grant.serverMade) {
      pass.log.Info(what.c_str());
    } else {
      pass.log.Error(what.c_str());
      ++lost;
    }
  }
  script.Write("COMMIT;");
  script.Close();
  if (lost != 0) pass.observer.Lost({.lostObjects = lost});
  pass.observer.Objects({.kind = "grants", .written = written, .leftOut = lost});
}
