// The Domains script of the recovered database: every user domain with its
// type, default, NOT NULL, check and collation.
#include "records/field_type.h"
#include "scripts/domain_type.h"
#include "scripts/schema_passes.h"
#include "scripts/sql_name.h"
#include "scripts/written_objects.h"

namespace {

// Only character data can be collated: CHAR, VARCHAR and blobs of sub type 1, which hold text. The
// server refuses COLLATE on other types.
bool TakesCollation(const CRdbFIELDS& domain) {
  return domain.RDB$FIELD_TYPE == field_type::kChar || domain.RDB$FIELD_TYPE == field_type::kVarchar ||
         (domain.RDB$FIELD_TYPE == field_type::kBlob && domain.RDB$FIELD_SUB_TYPE == 1);
}

// The clauses follow the order CREATE DOMAIN expects: default, NOT NULL, check, collation. The
// default and check sources are added as stored, since they already carry their keywords DEFAULT
// and CHECK.
std::string DomainStatement(const Catalogue& catalogue, const CRdbFIELDS& domain) {
  std::string statement = "CREATE DOMAIN " + SqlName(domain.RDB$FIELD_NAME) + " AS " + DomainType(catalogue, domain);
  const std::string_view defaultSource = domain.RDB$DEFAULT_SOURCE.Text();
  if (!defaultSource.empty()) statement += "\n\t" + std::string(defaultSource);
  if (domain.RDB$NULL_FLAG == 1) statement += "\n\tNOT NULL";
  const std::string_view validation = domain.RDB$VALIDATION_SOURCE.Text();
  if (!validation.empty()) statement += "\n" + std::string(validation);
  if (domain.RDB$COLLATION_ID >= 0 && TakesCollation(domain)) {
    // Collation ids are numbered within a character set, so the same id means different collations
    // in different sets and both ids are needed. Without a matching row the clause is left out.
    if (const CRdbCOLLATIONS* collation = catalogue.Collation(domain.RDB$COLLATION_ID, domain.RDB$CHARACTER_SET_ID)) {
      statement += "\n\tCOLLATE " + SqlName(collation->RDB$COLLATION_NAME);
    }
  }
  return statement + ";\n\n";
}

}  // namespace

void WriteDomainScript(PassContext& pass) {
  ScriptFile script = pass.scripts.Begin("Domains.sql");
  for (const CRdbFIELDS& domain : pass.catalogue.m_RDB$FIELDS) {
    pass.ThrowIfCancelled();
    if (IsUserDomain(domain)) script.Write(DomainStatement(pass.catalogue, domain));
  }
}
