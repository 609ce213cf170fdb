// A whole recovery: the kestrune program on a file, then the recovered
// folder rebuilt with the real server.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "firebird_root.h"
#include "rebuild.h"

namespace kestrune::test {

struct RecoverySettings {
  std::vector<std::string> options{};  // command-line options before the two paths
  std::string settingsFile{};          // the user's Kestrune.conf, empty: none
  // For the program's run and for each script of the rebuild.
  std::chrono::seconds timeLimit{60};
};

struct Recovery {
  ProcessResult run;
  std::filesystem::path folder;   // the recovered folder; empty when none came out
  RebuildResult rebuild;
  std::filesystem::path rebuilt;  // the database the scripts made; empty when none
};

// The kestrune program on the file, with its settings and log under output
// and nothing of the user's; no rebuild.
Recovery Recover(const std::filesystem::path& file, const std::filesystem::path& output,
                 const RecoverySettings& settings = {});

// Recover, then the recovered folder rebuilt with the real server under the
// root.
Recovery RecoverAndRebuild(const FirebirdRoot& root, const std::filesystem::path& file,
                           const std::filesystem::path& output,
                           const RecoverySettings& settings = {});

}  // namespace kestrune::test
