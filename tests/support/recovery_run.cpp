/*
 * Runs the program on one file as a child process and finds what it made by name prefix, since the
 * full names are not known beforehand. Everything goes under the output folder: settings, log and
 * result. RecoverAndRebuild() passes the folder found to RebuildFromFolder() and then looks inside
 * it for the database.
 */
#include "recovery_run.h"

#include <fstream>
#include <stdexcept>

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// The first entry of folder whose name starts with prefix; empty when none.
fs::path EntryStartingWith(const fs::path& folder, const std::string& prefix) {
  // Directory order is unspecified, so with several matches any may come back; a folder that does
  // not exist throws.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix)) return entry.path();
  return {};
}

void WriteSettings(const fs::path& configHome, const std::string& text) {
  const fs::path folder = configHome / "Brindlewood";
  fs::create_directories(folder);
  std::ofstream out(folder / "Kestrune.conf", std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write the settings under " + folder.string());
}

}  // namespace

Recovery Recover(const fs::path& file, const fs::path& output, const RecoverySettings& settings) {
  const fs::path configHome = output / "config";
  fs::create_directories(configHome);
  // Written before the program starts, which is pointed at this folder through XDG_CONFIG_HOME
  // below.
  if (!settings.settingsFile.empty()) WriteSettings(configHome, settings.settingsFile);

  ProcessRequest request;
  request.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string()};
  request.argv.insert(request.argv.end(), settings.options.begin(), settings.options.end());
  request.argv.push_back(file.string());
  request.argv.push_back(output.string());
  request.environment = {{"XDG_CONFIG_HOME", configHome.string()},
                         {"QUELLMARKTMP", output.string()}};
  request.timeLimit = settings.timeLimit;

  Recovery recovery;
  recovery.run = RunProcess(request);
  // An output folder used before may still hold an older match, so each run needs its own.
  recovery.folder = EntryStartingWith(output, "Recovered ");
  return recovery;
}

Recovery RecoverAndRebuild(const FirebirdRoot& root, const fs::path& file, const fs::path& output,
                           const RecoverySettings& settings) {
  Recovery recovery = Recover(file, output, settings);
  // Without a folder, rebuild stays default: no runs, no setupError, and Completed() is true;
  // check folder first.
  if (recovery.folder.empty() || !fs::is_directory(recovery.folder)) return recovery;
  recovery.rebuild = RebuildFromFolder(recovery.folder, root, settings.timeLimit);
  recovery.rebuilt = EntryStartingWith(recovery.folder, "Recovered_");
  return recovery;
}

}  // namespace kestrune::test
