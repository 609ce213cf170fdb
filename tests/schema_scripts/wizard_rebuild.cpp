#include "wizard_rebuild.h"

#include <chrono>
#include <string_view>

#include "file_text.h"

namespace schema_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFailureStart = "Statement failed, SQLSTATE = ";
// What isql says when it starts without a database, before every script: the
// scripts connect on their own.
constexpr std::string_view kNoDatabaseYet = "Use CONNECT or CREATE DATABASE to specify a database\n";

// The log without isql's notices and the failure block of the CONNECT that
// precedes the database's creation.
std::string Errors(std::string log) {
  for (size_t at = log.find(kNoDatabaseYet); at != std::string::npos; at = log.find(kNoDatabaseYet, at))
    log.erase(at, kNoDatabaseYet.size());
  std::string kept;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find(kFailureStart, start + 1);
    if (end == std::string::npos) end = log.size();
    const std::string block = log.substr(start, end - start);
    const bool freshTarget = block.find("I/O error during \"open\"") != std::string::npos &&
                             block.find("After line 0 in file database.sql") != std::string::npos;
    if (!freshTarget) kept += block;
    start = end;
  }
  return kept;
}

}  // namespace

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
  rebuild.errors = Errors(kestrune::test::ReadWhole(recoveredFolder / "vorl_exec.log"));
  return rebuild;
}

}  // namespace schema_test
