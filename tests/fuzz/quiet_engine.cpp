// Every target starts the engine the way a host does, with its log off:
// lines written to disk for every input would only slow the search.
#include "logger/logger.h"
#include "run/engine_lifetime.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EngineLoad();
  Log().Disable();
  return 0;
}
