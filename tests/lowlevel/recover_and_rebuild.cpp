/*
 * Runs a recovery through the shared test helper and copies its outcome into one flat result, and
 * picks a rating out of the table the program prints. Failed checks are recorded without stopping
 * the caller.
 */
#include "recover_and_rebuild.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "recovery_run.h"

namespace lowlevel_test {

namespace fs = std::filesystem;

Recovered RecoverAndRebuild(const kestrune::test::FirebirdRoot& root, const fs::path& file, const fs::path& output,
                            bool lowLevel) {
  kestrune::test::RecoverySettings settings;
  if (lowLevel) settings.options.push_back("--low-level");
  // A damaged file of the larger pages takes the sanitized program longer.
  settings.timeLimit = std::chrono::minutes(5);
  const kestrune::test::Recovery recovery = kestrune::test::RecoverAndRebuild(root, file, output, settings);
  EXPECT_FALSE(recovery.run.timedOut);
  Recovered recovered{recovery.folder, recovery.rebuilt, recovery.run.exitCode, recovery.run.out, {}};
  // Without a recovered folder the rebuild is not checked, and rebuildErrors stays empty.
  if (recovery.folder.empty()) return recovered;
  EXPECT_TRUE(recovery.rebuild.Completed()) << recovery.rebuild.setupError;
  recovered.rebuildErrors = recovery.rebuild.ErrorOutput();
  return recovered;
}

std::string RatingOf(const std::string& out, const std::string& item) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // The two spaces keep an item from matching a longer name that begins with it.
    if (line.rfind(item + "  ", 0) != 0) continue;
    std::vector<std::string> cells;
    for (size_t at = 0; at < line.size();) {
      const size_t gap = line.find("  ", at);
      cells.push_back(line.substr(at, gap - at));
      if (gap == std::string::npos) break;
      // Trailing spaces give npos here, which ends the loop without an empty cell.
      at = line.find_first_not_of(' ', gap);
    }
    return cells.size() > 2 ? cells[2] : std::string();
  }
  return {};
}

}  // namespace lowlevel_test
