// Objects the server makes itself in every new database: relations, roles
// and the grants on them carry these prefixes. Re-creating them can only fail.
#pragma once

#include <string_view>

inline bool IsSystemObjectName(std::string_view name) {
  return name.starts_with("RDB$") || name.starts_with("MON$") || name.starts_with("SEC$");
}
