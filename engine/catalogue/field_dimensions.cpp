// The bounds of an array domain from RDB$FIELD_DIMENSIONS.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/system_tables.h"
#include "logger/logger.h"
#include "run/run_state.h"

// Builds the bounds text of an array domain, such as "[00001:00005, 00000:00009]". Each matching
// row goes into the slot of its RDB$DIMENSION, so the order of the rows does not matter. Returns 1
// when output was written and 0 when there is nothing to write: output is cleared if dimensions is
// not positive, but left as it was if no row matched. A cancelled run returns kCancelled with
// output untouched.
int32_t CRdbFIELD_DIMENSIONS::GetDimensions(const char* domainName, int32_t dimensions, std::string& output) {
  if (dimensions <= 0) {
    Log().Info("Current field is not of array type. No bounds needed!");
    output.clear();
    return 0;
  }
  std::vector<std::string> bounds(static_cast<size_t>(dimensions));
  bool found = false;
  for (FirstRow(); !AtEnd(); NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    try {
      if (std::strcmp(RDB$FIELD_NAME, domainName) != 0) continue;
      if (RDB$DIMENSION < 0 || RDB$DIMENSION >= dimensions) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%5.5d:%5.5d", RDB$LOWER_BOUND, RDB$UPPER_BOUND);
      bounds[static_cast<size_t>(RDB$DIMENSION)] = text;
      found = true;
    } catch (...) {
      Log().ErrorFormat("There was an exception while trying to get dimension %d from field!", RDB$DIMENSION);
    }
  }
  if (!found) return 0;
  std::string list;
  for (const std::string& bound : bounds) {
    if (bound.empty()) continue;
    if (!list.empty()) list += ", ";
    list += bound;
  }
  output = "[" + list + "]";
  return 1;
}
