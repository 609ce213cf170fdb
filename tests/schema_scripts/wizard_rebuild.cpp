#include "wizard_rebuild.h"

#include <chrono>

#include "file_text.h"

namespace schema_test {

namespace fs = std::filesystem;

WizardRebuild RebuildWithWizard(const fs::path& recoveredFolder, const fs::path& original, const fs::path& serverRoot) {
  WizardRebuild rebuild;
  rebuild.database = recoveredFolder / ("Recovered_" + original.filename().string());
  if (std::string(VORL_EXEC_PROGRAM).empty()) {
    rebuild.run.err = "vorl_exec and its function library are not part of this build";
    return rebuild;
  }
  kestrune::test::ProcessRequest wizard;
  // The wizard takes the folder with its trailing separator.
  wizard.argv = {VORL_EXEC_PROGRAM, "--batch"};
  if (!serverRoot.empty()) wizard.argv.insert(wizard.argv.end(), {"--firebird", serverRoot.string()});
  wizard.argv.push_back(recoveredFolder.string() + "/");
  // Qt holds memory until exit; reports of it are noise.
  wizard.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  wizard.timeLimit = std::chrono::minutes(3);
  rebuild.run = kestrune::test::RunProcess(wizard);
  // isql writes nothing to the log for a statement that works.
  rebuild.errors = kestrune::test::ReadWhole(recoveredFolder / "vorl_exec.log");
  return rebuild;
}

}  // namespace schema_test
