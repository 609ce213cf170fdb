/*
 * Runs the recovery program and the rebuild wizard as child processes, each limited to five
 * minutes; the folder the first step returns is the input of the second, and only the recovery
 * step checks its own result.
 */
#include "salvage_run.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace kestrune::test {

fs::path RecoverWithKestrune(const fs::path& database, const fs::path& work) {
  return RecoverWithKestrune(database, work, work / "recovered", {});
}

fs::path RecoverWithKestrune(const fs::path& database, const fs::path& work, const fs::path& output,
                             const std::vector<std::string>& options) {
  ProcessRequest kestrune;
  kestrune.argv = {KESTRUNE_PROGRAM};
  kestrune.argv.insert(kestrune.argv.end(), options.begin(), options.end());
  kestrune.argv.insert(kestrune.argv.end(), {database.string(), output.string()});
  kestrune.environment = {{"XDG_CONFIG_HOME", (work / "config").string()}, {"QUELLMARKTMP", work.string()}};
  kestrune.timeLimit = std::chrono::minutes(5);
  const ProcessResult recovery = RunProcess(kestrune);
  // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed run
  // the folder search still goes on.
  EXPECT_TRUE(recovery.Succeeded()) << recovery.out << recovery.err;
  fs::path folder;
  // With an error code, an output folder that cannot be opened gives no entries instead of an
  // exception, and the emptiness check reports it.
  std::error_code error;
  // The last match wins and directory order is unspecified, so output should hold no earlier
  // recovery.
  for (const auto& entry : fs::directory_iterator(output, error))
    if (entry.is_directory() && entry.path().filename().string().starts_with("Recovered ")) folder = entry.path();
  EXPECT_FALSE(folder.empty()) << recovery.out;
  return folder;
}

ProcessResult RebuildWithWizard(const fs::path& folder, const fs::path& firebird,
                                const std::vector<std::string>& options) {
  ProcessRequest wizard;
  wizard.argv = {VORL_EXEC_PROGRAM, "--batch", "--firebird", firebird.string()};
  wizard.argv.insert(wizard.argv.end(), options.begin(), options.end());
  wizard.argv.push_back(folder.string() + "/");
  // Qt holds memory until exit; reports of it are noise.
  wizard.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  wizard.timeLimit = std::chrono::minutes(5);
  return RunProcess(wizard);
}

}  // namespace kestrune::test
