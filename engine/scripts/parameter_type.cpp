#include "scripts/parameter_type.h"

#include "scripts/domain_type.h"
#include "scripts/sql_name.h"
#include "scripts/usable_stored_text.h"

namespace {

constexpr int16_t kTypeOf = 1;

// Domains the server made for one column or parameter alone; declared by
// their type, never by name.
bool IsImplicitDomain(const std::string& name) { return name.empty() || name.starts_with("RDB$"); }

// Nothing where the implicit domain's computed source cannot be used: the
// parameter would be another type.
std::optional<std::string> DeclaredType(const Catalogue& catalogue, Logger& log, const ParameterSource& parameter) {
  if (parameter.mechanism == kTypeOf && !parameter.relationName.empty() && !parameter.fieldName.empty()) {
    return "TYPE OF COLUMN " + SqlName(parameter.relationName) + "." + SqlName(parameter.fieldName);
  }
  if (!IsImplicitDomain(parameter.fieldSource)) {
    return (parameter.mechanism == kTypeOf ? "TYPE OF " : "") + SqlName(parameter.fieldSource);
  }
  const CRdbFIELDS* domain = catalogue.Domain(parameter.fieldSource);
  if (domain == nullptr) return std::string();
  uint64_t lost = 0;
  std::string type = DomainType(catalogue, log, *domain, lost);
  if (lost != 0) return std::nullopt;
  return type;
}

}  // namespace

std::optional<std::string> ParameterType(const Catalogue& catalogue, Logger& log, std::string_view parameterName,
                                         const ParameterSource& parameter) {
  std::optional<std::string> declared = DeclaredType(catalogue, log, parameter);
  if (!declared) return std::nullopt;
  std::string text = std::move(*declared);
  if (parameter.nullFlag == 1) text += " NOT NULL";
  if (parameter.defaultSource.empty()) return text;
  const std::optional<std::string> usable =
      UsableStoredText(parameter.defaultSource, StoredTextKind::kExpression, log, parameterName, "default");
  if (!usable) return std::nullopt;
  return text + " " + *usable;
}
