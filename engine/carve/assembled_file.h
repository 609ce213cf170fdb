// A carved copy written out as a database file of its own, page after page
// in number order; a missing page is left zero, which the recovery reads as
// a lost page. The image is only read.
#pragma once

#include <string>

#include "carve/carve_plan.h"
#include "platform/read_only_file.h"

namespace carve {

// Empty, or what failed (the path and the system's error).
std::string AssembleCopy(const platform::ReadOnlyFile& image, const CarvedCopy& copy, const std::string& path);

// Where each page of the copy came from, the ones missing and the stale
// ones, one line each, for the copy's carve.txt.
std::string CopyAccount(const CarvedCopy& copy, const std::string& imagePath);

}  // namespace carve
