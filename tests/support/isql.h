#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "firebird_root.h"

namespace kestrune::test {

struct IsqlOptions {
  // Database to connect to before the script runs; empty: the script
  // connects or creates on its own.
  std::filesystem::path database;
  // The folder isql runs in, where relative names in scripts resolve; empty:
  // the root's work folder.
  std::filesystem::path workingDirectory;
  std::chrono::milliseconds timeLimit{std::chrono::minutes(2)};
  std::vector<std::string> extraArguments;
};

// The root's isql (isql-fb, or isql4 for a Firebird 4 root) -q -user SYSDBA
// [extra arguments] -i <script> [database], embedded under the root.
ProcessResult RunIsqlScript(const FirebirdRoot& root, const std::filesystem::path& script,
                            const IsqlOptions& options = {});

// The same for SQL text, which goes through a script file in the work folder.
ProcessResult RunIsqlText(const FirebirdRoot& root, std::string_view sql,
                          const IsqlOptions& options = {});

}  // namespace kestrune::test
