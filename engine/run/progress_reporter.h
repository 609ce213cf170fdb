// Forwards a rising percentage to the host. Values that are not above the
// last one reported, or above 100, never reach the host.
#pragma once

#include <cstdint>

#include "vorldll.h"

class ProgressReporter {
 public:
  void SetCallback(ProgressCallback callback);
  void SetContext(void* context);
  // text: what the host gets with it, null or empty as the interface allows.
  void Report(int32_t percent, const char* text = nullptr);
  int32_t Last() const { return last_; }

 private:
  ProgressCallback callback_ = nullptr;
  void* context_ = nullptr;
  int32_t last_ = 0;
};

ProgressReporter& TheProgressReporter();
