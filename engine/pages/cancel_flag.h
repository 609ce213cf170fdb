// The host's cancel byte, as every long loop of the engine sees it. The
// engine only ever reads the byte.
#pragma once

#include "pages/engine_error.h"

class CancelFlag {
 public:
  CancelFlag() = default;
  explicit CancelFlag(volatile const unsigned char* byte) : byte_(byte) {}

  bool IsSet() const { return byte_ != nullptr && *byte_ != 0; }
  // Ends the current operation at once when the host asked for it.
  void ThrowIfSet() const {
    if (IsSet()) throw EngineError(ErrorCode::kCancelled, "the run was cancelled");
  }

 private:
  volatile const unsigned char* byte_ = nullptr;
};
