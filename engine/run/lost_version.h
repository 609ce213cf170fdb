// The version of a file whose header page is lost, from its other pages:
// the page headers from Firebird 3 on, the lengths of the catalogue's
// records before. The log and the results say what was inferred and what is
// a guess.
#pragma once

#include "pages/ods_version.h"

namespace platform {
class ReadOnlyFile;
}

// Nothing (all zero) when no page size fits the pages.
OdsVersion InferLostVersion(const platform::ReadOnlyFile& file, const char* inputPath);
