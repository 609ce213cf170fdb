// The system privileges a Firebird 4 role holds, as CREATE ROLE names them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SystemPrivilegeNames {
  // In bit order.
  std::vector<std::string> names;
  // Bits set that no Firebird 4 privilege has.
  std::vector<int> unknownBits;
};

// The privileges of RDB$ROLES.RDB$SYSTEM_PRIVILEGES: bit n of the bytes,
// counted from the least significant bit of the first byte, is privilege n.
SystemPrivilegeNames SystemPrivilegesOf(std::string_view bytes);
