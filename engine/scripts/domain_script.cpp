// The Domains script of the recovered database: every user domain with its
// type, default, NOT NULL and collation; and the DomainChecks script, which
// adds their checks once every table exists and holds its rows.
#include "records/field_type.h"
#include "scripts/blr_decompiler.h"
#include "scripts/domain_type.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/statement_terminator.h"
#include "scripts/usable_stored_text.h"
#include "scripts/written_objects.h"

namespace {

bool TakesCollation(const CRdbFIELDS& domain) {
  return IsTextualType(static_cast<uint16_t>(domain.RDB$FIELD_TYPE), domain.RDB$FIELD_SUB_TYPE);
}

// A default that is not one piece is left out and the domain kept: its
// columns and the rows in them need it more than the rule. The default is
// lost all the same, and counted in lost.
std::string DomainStatement(const Catalogue& catalogue, Logger& log, const CRdbFIELDS& domain, uint64_t& lost) {
  const std::string name = SqlName(domain.RDB$FIELD_NAME);
  std::string statement = "CREATE DOMAIN " + name + " AS " + DomainType(catalogue, log, domain, lost);
  const std::string_view defaultSource = domain.RDB$DEFAULT_SOURCE.Text();
  const std::string& defaultBlr = domain.RDB$DEFAULT_VALUE.bytes;
  if (!defaultSource.empty() || !defaultBlr.empty()) {
    auto usable = SourceOrBlr(defaultSource, SourceShape::kDefault, BlrTextOf(defaultBlr, BlrUse::kDefault), log,
                              "DOMAIN " + name, "default");
    if (usable) {
      statement += "\n\t" + *usable;
    } else {
      ++lost;
    }
  }
  if (domain.RDB$NULL_FLAG == 1) statement += "\n\tNOT NULL";
  if (domain.RDB$COLLATION_ID >= 0 && TakesCollation(domain)) {
    if (const CRdbCOLLATIONS* collation = catalogue.Collation(domain.RDB$COLLATION_ID, domain.RDB$CHARACTER_SET_ID)) {
      statement += "\n\tCOLLATE " + SqlName(collation->RDB$COLLATION_NAME);
    }
  }
  return TerminatedStatement(statement) + "\n\n";
}

// A check may select from any table: made with the domain, one naming a
// table not made yet would fail the domain and with it every table that
// has a column of it. Added later, a check that fails costs only itself,
// and the rows it would have refused to take back (the server does not
// check existing values when a check is added) stay.
std::string DomainCheckStatement(Logger& log, const CRdbFIELDS& domain, uint64_t& lost) {
  const std::string_view validation = domain.RDB$VALIDATION_SOURCE.Text();
  const std::string& validationBlr = domain.RDB$VALIDATION_BLR.bytes;
  if (validation.empty() && validationBlr.empty()) return {};
  const std::string name = SqlName(domain.RDB$FIELD_NAME);
  auto usable = SourceOrBlr(validation, SourceShape::kCheck, BlrTextOf(validationBlr, BlrUse::kDomainCheck), log,
                            "DOMAIN " + name, "check");
  if (!usable) {
    ++lost;
    return {};
  }
  return TerminatedStatement("ALTER DOMAIN " + name + " ADD " + *usable) + "\n";
}

}  // namespace

void WriteDomainCheckScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("DomainChecks.sql");
  uint64_t lost = 0;
  for (const CRdbFIELDS& domain : pass.catalogue.m_RDB$FIELDS) {
    pass.ThrowIfCancelled();
    if (IsUserDomain(domain)) script.Write(DomainCheckStatement(pass.log, domain, lost));
  }
  script.Write("COMMIT;\n");
  script.Close();
  pass.observer.Lost({.lostObjects = lost});
}

void WriteDomainScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Domains.sql");
  uint64_t lost = 0;
  for (const CRdbFIELDS& domain : pass.catalogue.m_RDB$FIELDS) {
    pass.ThrowIfCancelled();
    if (IsUserDomain(domain)) script.Write(DomainStatement(pass.catalogue, pass.log, domain, lost));
  }
  script.Close();
  pass.observer.Lost({.lostObjects = lost});
}
