// A whole run of the program on a file, and the rebuild of what it wrote
// with the real server.
#pragma once

#include <filesystem>
#include <string>

#include "firebird_root.h"

namespace lowlevel_test {

struct Recovered {
  std::filesystem::path folder;    // the recovered folder; empty when none came out
  std::filesystem::path database;  // the rebuilt database; empty when none was made
  int exitCode = -1;
  std::string out;  // what the program printed
  std::string rebuildErrors;  // what the scripts wrote to standard error
};

// Runs kestrune on file into output (with --low-level when asked), then the
// recovered folder's scripts with the root's isql.
Recovered RecoverAndRebuild(const kestrune::test::FirebirdRoot& root, const std::filesystem::path& file,
                            const std::filesystem::path& output, bool lowLevel);

// The rating the program printed for the result row named item; empty when
// there is no such row. Cells are set apart by two spaces at least.
std::string RatingOf(const std::string& out, const std::string& item);

}  // namespace lowlevel_test
