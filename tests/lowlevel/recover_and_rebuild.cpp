#include "recover_and_rebuild.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "child_process.h"
#include "rebuild.h"

namespace lowlevel_test {

namespace fs = std::filesystem;

Recovered RecoverAndRebuild(const kestrune::test::FirebirdRoot& root, const fs::path& file, const fs::path& output,
                            bool lowLevel) {
  fs::create_directories(output);
  kestrune::test::ProcessRequest request;
  request.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string()};
  if (lowLevel) request.argv.push_back("--low-level");
  request.argv.push_back(file.string());
  request.argv.push_back(output.string());
  request.timeLimit = std::chrono::minutes(5);
  const auto run = kestrune::test::RunProcess(request);
  EXPECT_FALSE(run.timedOut);
  Recovered recovered{{}, {}, run.exitCode, run.out, {}};
  for (const auto& entry : fs::directory_iterator(output)) {
    if (!entry.is_directory() || entry.path().filename().string().rfind("Recovered", 0) != 0) continue;
    recovered.folder = entry.path();
    const auto rebuilt = kestrune::test::RebuildFromFolder(entry.path(), root);
    EXPECT_TRUE(rebuilt.Completed()) << rebuilt.setupError;
    recovered.rebuildErrors = rebuilt.ErrorOutput();
    for (const auto& made : fs::directory_iterator(entry.path())) {
      if (made.path().filename().string().rfind("Recovered_", 0) == 0) recovered.database = made.path();
    }
  }
  return recovered;
}

std::string RatingOf(const std::string& out, const std::string& item) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(item + "  ", 0) != 0) continue;
    std::vector<std::string> cells;
    for (size_t at = 0; at < line.size();) {
      const size_t gap = line.find("  ", at);
      cells.push_back(line.substr(at, gap - at));
      if (gap == std::string::npos) break;
      at = line.find_first_not_of(' ', gap);
    }
    return cells.size() > 2 ? cells[2] : std::string();
  }
  return {};
}

}  // namespace lowlevel_test
