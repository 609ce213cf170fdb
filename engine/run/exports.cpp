// The engine's exported C entry points, and the making of its process-wide
// objects when the library is loaded.
#include "vorldll.h"

#include <exception>

#include "logger/logger.h"
#include "run/carve_recover.h"
#include "run/engine_lifetime.h"
#include "run/file_recover.h"
#include "run/result_lists.h"
#include "run/run_state.h"

namespace {

struct LoadedEngine {
  LoadedEngine() { EngineLoad(); }
  ~LoadedEngine() { EngineUnload(); }
  LoadedEngine(const LoadedEngine&) = delete;
  LoadedEngine& operator=(const LoadedEngine&) = delete;
};

LoadedEngine loadedEngine;

}  // namespace

extern "C" {

// The password is no longer used: the scripts carry none, and the rebuild
// hands it to isql through the environment. Callers still pass it.
VORLDLL_API int32_t FileRecover(const char* inputPath, const char* outputFolder,
                                const char* /*password*/, StatusCallback status,
                                ProgressCallback progress, void* context,
                                const char* logFilePath) {
  // Each stage catches its own failures; this is the last line before the
  // host's process, which must never see an exception.
  try {
    return RunFileRecover(inputPath, outputFolder, status, progress, context, logFilePath);
  } catch (const std::exception& failure) {
    Log().ErrorFormat("Internal failure: %s", failure.what());
  } catch (...) {
    Log().Error("Internal failure");
  }
  return VORL_INTERNAL_FAILURE;
}

VORLDLL_API int32_t CarveRecover(const char* imagePath, const char* outputFolder, int32_t fillStale,
                                 StatusCallback status, ProgressCallback progress, void* context) {
  try {
    return RunCarveRecover(imagePath, outputFolder, fillStale != 0, status, progress, context);
  } catch (const std::exception& failure) {
    Log().ErrorFormat("Internal failure: %s", failure.what());
  } catch (...) {
    Log().Error("Internal failure");
  }
  return VORL_INTERNAL_FAILURE;
}

VORLDLL_API const char* LastCarveFolder(void) { return CarveFolderOfLastRun().c_str(); }

VORLDLL_API int32_t RecoveryResults(const VorlTextList** names, const VorlTextList** values,
                                    const VorlTextList** ratings,
                                    const VorlTextList** descriptions) {
  ResultLists& lists = TheResultLists();
  if (names != nullptr) *names = lists.names.View();
  if (values != nullptr) *values = lists.values.View();
  if (ratings != nullptr) *ratings = lists.ratings.View();
  if (descriptions != nullptr) *descriptions = lists.descriptions.View();
  return 0;
}

VORLDLL_API const char* LastRecoveredFolder(void) { return TheRunState().RecoveredFolder.c_str(); }

VORLDLL_API const char* LastLogFile(void) { return TheRunState().LogFile.c_str(); }

VORLDLL_API void SetBreakFlag(volatile const unsigned char* flag) { UseCancelFlag(flag); }

VORLDLL_API int32_t GetDllVersion(void) { return 0; }

VORLDLL_API int32_t isEnvReady(void) { return 0; }

}  // extern "C"

