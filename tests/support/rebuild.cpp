/*
 * Replays a recovered folder's run script: the script names are picked out of it, run one after
 * another through isql, and their results kept in that order. A missing run script ends the
 * rebuild early with setupError set, which both result methods check first. Completed() ignores
 * SQL errors and exit codes; ErrorOutput() carries what isql complained of.
 */
#include "rebuild.h"

#include <fstream>
#include <string_view>

#include "isql.h"
#include "recovered_folder/folder_names.h"

namespace kestrune::test {
namespace {

constexpr std::string_view kRunLinePrefix = recovered_folder::kRunLinePrefix;

}  // namespace

std::vector<std::string> ReadRunScript(const std::filesystem::path& runScript) {
  std::vector<std::string> scripts;
  std::ifstream in(runScript, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // The file is read as binary, so a CRLF line keeps its '\r', which would end up in the
    // script's name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(kRunLinePrefix) && line.size() > kRunLinePrefix.size())
      scripts.push_back(line.substr(kRunLinePrefix.size()));
  }
  return scripts;
}

bool RebuildResult::Completed() const {
  if (!setupError.empty()) return false;
  for (const auto& run : runs)
    if (!run.result.started || run.result.timedOut) return false;
  return true;
}

std::string RebuildResult::ErrorOutput() const {
  std::string text = setupError.empty() ? "" : setupError + "\n";
  for (const auto& run : runs) {
    // A script with no error text gets no heading unless it was killed at its limit.
    if (run.result.err.empty() && !run.result.timedOut) continue;
    text += "== " + run.script + " ==\n" + run.result.err;
    if (run.result.timedOut) text += "(killed at the time limit)\n";
  }
  return text;
}

RebuildResult RebuildFromFolder(const std::filesystem::path& recoveredFolder,
                                const FirebirdRoot& root,
                                std::chrono::milliseconds perScriptLimit) {
  RebuildResult rebuild;
  const auto runScript = recoveredFolder / recovered_folder::kRunScript;
  if (!std::filesystem::is_regular_file(runScript)) {
    rebuild.setupError = "no run script " + runScript.string();
    return rebuild;
  }
  root.LetFunctionsRead(recoveredFolder);
  IsqlOptions options;
  options.workingDirectory = recoveredFolder;
  // The limit starts anew for each script: three scripts at two minutes may take six.
  options.timeLimit = perScriptLimit;
  for (const auto& script : ReadRunScript(runScript))
    rebuild.runs.push_back({script, RunIsqlScript(root, script, options)});
  return rebuild;
}

}  // namespace kestrune::test
