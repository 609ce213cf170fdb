// The Domains script of the recovered database: every user domain with its
// type, default, NOT NULL, check and collation.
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
  return domain.RDB$FIELD_TYPE == field_type::kChar || domain.RDB$FIELD_TYPE == field_type::kVarchar ||
         (domain.RDB$FIELD_TYPE == field_type::kBlob && domain.RDB$FIELD_SUB_TYPE == 1);
}

// A default or check that is not one piece is left out and the domain kept:
// its columns and the rows in them need it more than the rule.
std::string DomainStatement(const Catalogue& catalogue, Logger& log, const CRdbFIELDS& domain) {
  const std::string name = SqlName(domain.RDB$FIELD_NAME);
  std::string statement = "CREATE DOMAIN " + name + " AS " + DomainType(catalogue, log, domain);
  const std::string_view defaultSource = domain.RDB$DEFAULT_SOURCE.Text();
  const std::string& defaultBlr = domain.RDB$DEFAULT_VALUE.bytes;
  if (!defaultSource.empty() || !defaultBlr.empty()) {
    auto usable = SourceOrBlr(defaultSource, SourceShape::kDefault, BlrTextOf(defaultBlr, BlrUse::kDefault), log,
                              "DOMAIN " + name, "default");
    if (usable) statement += "\n\t" + *usable;
  }
  if (domain.RDB$NULL_FLAG == 1) statement += "\n\tNOT NULL";
  const std::string_view validation = domain.RDB$VALIDATION_SOURCE.Text();
  const std::string& validationBlr = domain.RDB$VALIDATION_BLR.bytes;
  if (!validation.empty() || !validationBlr.empty()) {
    auto usable = SourceOrBlr(validation, SourceShape::kCheck, BlrTextOf(validationBlr, BlrUse::kDomainCheck), log,
                              "DOMAIN " + name, "check");
    if (usable) statement += "\n" + *usable;
  }
  if (domain.RDB$COLLATION_ID >= 0 && TakesCollation(domain)) {
    if (const CRdbCOLLATIONS* collation = catalogue.Collation(domain.RDB$COLLATION_ID, domain.RDB$CHARACTER_SET_ID)) {
      statement += "\n\tCOLLATE " + SqlName(collation->RDB$COLLATION_NAME);
    }
  }
  return TerminatedStatement(statement) + "\n\n";
}

}  // namespace

void WriteDomainScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Domains.sql");
  for (const CRdbFIELDS& domain : pass.catalogue.m_RDB$FIELDS) {
    pass.ThrowIfCancelled();
    if (IsUserDomain(domain)) script.Write(DomainStatement(pass.catalogue, pass.log, domain));
  }
  script.Close();
}
