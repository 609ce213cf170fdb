// The SQL SECURITY clause of an object, written only where the original set
// one: an object that sets none follows the database's default, and must go
// on following it.
#pragma once

#include <string>

#include "catalogue/system_rows.h"

// " SQL SECURITY DEFINER", " SQL SECURITY INVOKER", or nothing.
inline std::string SqlSecurityClause(const SqlSecurity& security) {
  if (!security) return {};
  return *security ? " SQL SECURITY DEFINER" : " SQL SECURITY INVOKER";
}
