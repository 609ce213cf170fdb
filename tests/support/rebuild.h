#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "firebird_root.h"

namespace kestrune::test {

// The scripts a recovered folder's runme.bat lists, in order: only lines of
// the form "%1isql.exe -i <script>" count, as the wizard reads them.
std::vector<std::string> ReadRunScript(const std::filesystem::path& runScript);

struct ScriptRun {
  std::string script;
  ProcessResult result;
};

struct RebuildResult {
  std::string setupError;  // e.g. no runme.bat; nothing ran then
  std::vector<ScriptRun> runs;

  // Every script started and none was killed at its time limit.
  bool Completed() const;
  // Standard error of every script, each under a "== <script> ==" line.
  std::string ErrorOutput() const;
};

// Runs the scripts of runme.bat one by one through isql -i in the recovered
// folder, as the wizard does, with the root's function library reading that
// folder's blob data files only; the scripts carry their own connect lines. A
// failing script does not stop the rebuild.
RebuildResult RebuildFromFolder(const std::filesystem::path& recoveredFolder,
                                const FirebirdRoot& root,
                                std::chrono::milliseconds perScriptLimit = std::chrono::minutes(2));

}  // namespace kestrune::test
