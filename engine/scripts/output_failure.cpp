#include "scripts/output_failure.h"

#include "pages/engine_error.h"
#include "platform/platform.h"

void ThrowCannotWrite(const std::string& path, int error) {
  std::string text = platform::SystemErrorText(error);
  if (text.empty()) text = "error " + std::to_string(error);
  throw EngineError(ErrorCode::kCannotWrite, path + ": " + text);
}
