// The CREATE MAPPING statement of a mapping of the database (Firebird 3 and
// later): from what an authentication found to a user or role.
#pragma once

#include <optional>
#include <string>

#include "catalogue/system_rows.h"

// Nothing when the row holds a method or a target no statement can name.
std::optional<std::string> MappingStatement(const CRdbAUTH_MAPPING& mapping);
