// Which on-disk structure versions the engine reads. A file of any other
// version is refused before anything is read: its layouts are not known, and
// reading them as another version's would write scripts of garbage.
#pragma once

#include <string>

#include "pages/ods_version.h"

enum class OdsSupport {
  kRead,
  kUnknown,
};

OdsSupport SupportOf(const OdsVersion& ods);

// The version as users know it, e.g. "ODS 12.0 (Firebird 3)".
std::string OdsText(const OdsVersion& ods);
