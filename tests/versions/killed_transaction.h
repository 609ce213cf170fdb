#pragma once

#include <filesystem>
#include <string_view>

#include "firebird_root.h"
#include "made_file.h"

namespace kestrune::test {

// Runs the script in one isql session and kills the process, engine and
// all, as soon as isql prints the marker line: whatever transaction the
// script left open stays "active" in the file's inventory, and only the
// pages the server already wrote hold its changes. The script creates the
// file; its last statement prints the marker.
MadeFile MakeWithKilledTransaction(const FirebirdRoot& root, const std::filesystem::path& file,
                                   std::string_view script, std::string_view marker);

}  // namespace kestrune::test
