#include "scripts/mapping_statement.h"

#include "scripts/sql_name.h"
#include "scripts/sql_text.h"

namespace {

// The stored text of "any name" and of the method "*".
constexpr std::string_view kAny = "*";

std::string InDatabase(const CRdbAUTH_MAPPING& mapping) {
  return mapping.RDB$MAP_DB.empty() ? std::string() : " IN " + SqlName(mapping.RDB$MAP_DB);
}

// The USING part: a plugin (any plugin where none is named), any plugin
// server wide, another mapping, or any method.
std::optional<std::string> Method(const CRdbAUTH_MAPPING& mapping) {
  const std::string& method = mapping.RDB$MAP_USING;
  if (method == "P") {
    if (mapping.RDB$MAP_PLUGIN.empty()) return "ANY PLUGIN" + InDatabase(mapping);
    return "PLUGIN " + SqlName(mapping.RDB$MAP_PLUGIN) + InDatabase(mapping);
  }
  if (method == "S") return std::string("ANY PLUGIN SERVERWIDE");
  if (method == "M") return "MAPPING" + InDatabase(mapping);
  // The server reads the method as a bare asterisk, not as a string.
  if (method == kAny) return "*" + InDatabase(mapping);
  return std::nullopt;
}

// The FROM part. The name goes as a string, which keeps its case and any
// character a plugin reports (domain\user).
std::string Source(const CRdbAUTH_MAPPING& mapping) {
  const std::string type = SqlName(mapping.RDB$MAP_FROM_TYPE);
  if (mapping.RDB$MAP_FROM == kAny) return "ANY " + type;
  return type + " " + StringLiteral(mapping.RDB$MAP_FROM);
}

std::optional<std::string> Target(const CRdbAUTH_MAPPING& mapping) {
  const char* type = mapping.RDB$MAP_TO_TYPE == 0 ? "USER" : mapping.RDB$MAP_TO_TYPE == 1 ? "ROLE" : nullptr;
  if (type == nullptr) return std::nullopt;
  // Without a name the user or role is the one authenticated.
  return std::string(type) + (mapping.RDB$MAP_TO.empty() ? "" : " " + SqlName(mapping.RDB$MAP_TO));
}

}  // namespace

std::optional<std::string> MappingStatement(const CRdbAUTH_MAPPING& mapping) {
  const std::optional<std::string> method = Method(mapping);
  const std::optional<std::string> target = Target(mapping);
  if (!method || !target || mapping.RDB$MAP_NAME.empty() || mapping.RDB$MAP_FROM_TYPE.empty()) return std::nullopt;
  return "CREATE MAPPING " + SqlName(mapping.RDB$MAP_NAME) + " USING " + *method + " FROM " + Source(mapping) +
         " TO " + *target + ";\n";
}
