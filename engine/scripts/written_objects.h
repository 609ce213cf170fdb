// Which catalogue objects the schema passes write again. Passes that add to
// an object written elsewhere (its comment, say) ask here, so that they never
// name an object the rebuilt database lacks.
#pragma once

#include <string_view>

#include "catalogue/catalogue.h"
#include "scripts/system_object_name.h"

inline bool IsUserDomain(const CRdbFIELDS& domain) {
  // Columns' implicit domains are named RDB$...; Firebird 3 also keeps
  // system domains under other prefixes (MON$, SEC$), flagged as such.
  return std::string_view(domain.RDB$FIELD_NAME).substr(0, 4) != "RDB$" && domain.RDB$SYSTEM_FLAG == 0;
}

// Triggers the server does not make itself: the ones that enforce CHECK
// constraints come back with their constraints. Files of old versions mark
// those only in RDB$CHECK_CONSTRAINTS, not by their system flag.
inline bool IsWrittenTrigger(const Catalogue& catalogue, const CRdbTRIGGERS& trigger) {
  return trigger.RDB$SYSTEM_FLAG == 0 && catalogue.ConstraintOfTrigger(trigger.RDB$TRIGGER_NAME) == nullptr;
}

// The indices of user tables that no constraint makes again: the constraint
// pass re-creates a constraint's index under the constraint's new name.
inline bool IsWrittenIndex(const Catalogue& catalogue, const CRdbINDICES& index) {
  return !IsSystemObjectName(index.RDB$RELATION_NAME) && catalogue.ConstraintOfIndex(index.RDB$INDEX_NAME) == nullptr;
}
