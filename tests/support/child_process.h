#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kestrune::test {

struct ProcessRequest {
  // Program path first, then its arguments; no shell is involved.
  std::vector<std::string> argv;
  // Added to (or replacing in) the parent's environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Empty: the parent's current folder.
  std::filesystem::path workingDirectory;
  std::chrono::milliseconds timeLimit{std::chrono::minutes(2)};
};

struct ProcessResult {
  bool started = false;
  bool timedOut = false;   // killed at the time limit
  int exitCode = -1;       // -1 unless the process exited normally
  int signal = 0;          // the signal that ended it, if any
  std::string out;         // everything written to standard output
  std::string err;         // everything written to standard error

  bool Succeeded() const { return started && !timedOut && exitCode == 0; }
};

// Runs the program with standard input from /dev/null, collecting both output
// streams, and kills it when it outlives the time limit.
ProcessResult RunProcess(const ProcessRequest& request);

}  // namespace kestrune::test
