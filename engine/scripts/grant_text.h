// What one row of RDB$USER_PRIVILEGES comes back as: the GRANT of its kind
// of privilege, object and grantee, or why it has none.
#pragma once

#include <string>

#include "catalogue/system_rows.h"

struct GrantText {
  // With its terminator and line break; empty when the row has no GRANT.
  std::string statement;
  std::string leftOut;
  // Left out as something the server makes itself, rather than lost.
  bool serverMade = false;
};

GrantText GrantOf(const CRdbUSER_PRIVILEGES& row);
