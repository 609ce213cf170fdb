/*
 * Turns a script or SQL text into one isql run under a private Firebird root. RunIsqlText puts its
 * text into a script file and goes on through RunIsqlScript, which builds the command line,
 * environment and folder for RunProcess.
 */
#include "isql.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace kestrune::test {

ProcessResult RunIsqlScript(const FirebirdRoot& root, const std::filesystem::path& script,
                            const IsqlOptions& options) {
  ProcessRequest request;
  request.argv = {root.Isql().string(), "-q", "-user", "SYSDBA"};
  request.argv.insert(request.argv.end(), options.extraArguments.begin(),
                      options.extraArguments.end());
  request.argv.push_back("-i");
  request.argv.push_back(script.string());
  if (!options.database.empty()) request.argv.push_back(options.database.string());
  request.environment = root.Environment();
  request.workingDirectory =
      options.workingDirectory.empty() ? root.WorkFolder() : options.workingDirectory;
  request.timeLimit = options.timeLimit;
  return RunProcess(request);
}

ProcessResult RunIsqlText(const FirebirdRoot& root, std::string_view sql,
                          const IsqlOptions& options) {
  // Shared by the whole process, so calls get different names even on the same root:
  // isql_text_0.sql, then isql_text_1.sql.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path script =
      root.WorkFolder() / ("isql_text_" + std::to_string(counter++) + ".sql");
  {
    // The inner block closes the stream, which flushes it, before isql opens the file.
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    out << sql;
    if (!sql.empty() && sql.back() != '\n') out << '\n';
    if (!out) throw std::runtime_error("cannot write " + script.string());
  }
  ProcessResult result = RunIsqlScript(root, script, options);
  // A failed removal must not hide the result of the run.
  std::error_code ignored;
  std::filesystem::remove(script, ignored);
  return result;
}

}  // namespace kestrune::test
