#include "run/progress_reporter.h"

void ProgressReporter::SetCallback(ProgressCallback callback) {
  callback_ = callback;
  last_ = 0;
}

void ProgressReporter::SetContext(void* context) { context_ = context; }

void ProgressReporter::Report(int32_t percent, const char* text) {
  if (callback_ == nullptr || last_ >= percent || percent > 100) return;
  last_ = percent;
  callback_(text, percent, context_);
}

void ProgressReporter::Advance(int32_t step) {
  // Computed in 64 bits: a step near the 32-bit limit must not wrap into a fall.
  if (last_ < 100) {
    int64_t next = static_cast<int64_t>(last_) + step;
    if (next <= 100) Report(static_cast<int32_t>(next));
  }
}

ProgressReporter& TheProgressReporter() {
  static ProgressReporter reporter;
  return reporter;
}
