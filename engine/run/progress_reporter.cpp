/*
 * Passes a percentage on to the host's callback only while it rises, through one reporter shared
 * by the whole process.
 */
#include "run/progress_reporter.h"

void ProgressReporter::SetCallback(ProgressCallback callback) {
  callback_ = callback;
  // A new callback starts over, and 0 itself is never reported.
  last_ = 0;
}

void ProgressReporter::SetContext(void* context) { context_ = context; }

void ProgressReporter::Report(int32_t percent, const char* text) {
  if (callback_ == nullptr || last_ >= percent || percent > 100) return;
  last_ = percent;
  callback_(text, percent, context_);
}

ProgressReporter& TheProgressReporter() {
  static ProgressReporter reporter;
  return reporter;
}
