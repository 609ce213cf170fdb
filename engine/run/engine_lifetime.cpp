#include "run/engine_lifetime.h"

#include <exception>
#include <string>

#include "logger/logger.h"
#include "platform/platform.h"
#include "run/progress_reporter.h"
#include "run/result_lists.h"

namespace {
Logger* loadedLogger = nullptr;
}

void EngineLoad() {
  try {
    loadedLogger = new Logger("ib");
  } catch (const std::exception& failure) {
    // The engine still runs without its early log; the host's log path, if
    // any, is tried again at each run.
    platform::ShowMessage("Kestrune", (std::string("the log cannot start: ") + failure.what()).c_str());
    loadedLogger = Logger::CreateWithoutEarlyLog("ib");
  }
  SetProcessLogger(loadedLogger);
  TheProgressReporter() = ProgressReporter();
  ClearResults();
}

void EngineUnload() {
  ClearResults();
  SetProcessLogger(nullptr);
  delete loadedLogger;
  loadedLogger = nullptr;
}
