/*
 * Decodes a role's privilege bytes by walking the bits upward from the first byte. A set bit with
 * a name in the table adds that name; the others are kept as numbers for the caller to report.
 */
#include "scripts/system_privileges.h"

#include <array>
#include <cstddef>

namespace {

// Firebird 4's privileges by bit, each bit checked by creating a role that
// holds it and reading the stored bytes back. Bit 0 is none.
constexpr std::array<const char*, 27> kPrivileges = {
    nullptr,
    "USER_MANAGEMENT",
    "READ_RAW_PAGES",
    "CREATE_USER_TYPES",
    "USE_NBACKUP_UTILITY",
    "CHANGE_SHUTDOWN_MODE",
    "TRACE_ANY_ATTACHMENT",
    "MONITOR_ANY_ATTACHMENT",
    "ACCESS_SHUTDOWN_DATABASE",
    "CREATE_DATABASE",
    "DROP_DATABASE",
    "USE_GBAK_UTILITY",
    "USE_GSTAT_UTILITY",
    "USE_GFIX_UTILITY",
    "IGNORE_DB_TRIGGERS",
    "CHANGE_HEADER_SETTINGS",
    "SELECT_ANY_OBJECT_IN_DATABASE",
    "ACCESS_ANY_OBJECT_IN_DATABASE",
    "MODIFY_ANY_OBJECT_IN_DATABASE",
    "CHANGE_MAPPING_RULES",
    "USE_GRANTED_BY_CLAUSE",
    "GRANT_REVOKE_ON_ANY_OBJECT",
    "GRANT_REVOKE_ANY_DDL_RIGHT",
    "CREATE_PRIVILEGED_ROLES",
    "GET_DBCRYPT_INFO",
    "MODIFY_EXT_CONN_POOL",
    "REPLICATE_INTO_DATABASE",
};

}  // namespace

SystemPrivilegeNames SystemPrivilegesOf(std::string_view bytes) {
  SystemPrivilegeNames privileges;
  for (size_t byte = 0; byte < bytes.size(); ++byte) {
    const auto value = static_cast<unsigned char>(bytes[byte]);
    for (int bit = 0; bit < 8; ++bit) {
      if ((value >> bit & 1) == 0) continue;
      // A second byte of 0x09 gives 8 and 11, ACCESS_SHUTDOWN_DATABASE and USE_GBAK_UTILITY.
      const size_t number = byte * 8 + static_cast<size_t>(bit);
      // The size test must come first: four bytes reach number 31, but the table ends at 26. Bit 0
      // is inside the table yet null, so it counts as unknown.
      if (number < kPrivileges.size() && kPrivileges[number] != nullptr) {
        privileges.names.emplace_back(kPrivileges[number]);
      } else {
        privileges.unknownBits.push_back(static_cast<int>(number));
      }
    }
  }
  return privileges;
}
