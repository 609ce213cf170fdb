// The process-wide state of one recovery run, read by every stage of the
// engine. One run at a time per process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct OdsVersion {
  uint8_t type = 0;    // 0x80 marks a Firebird database
  uint8_t major = 0;
  uint16_t minor = 0;
};

struct RunState {
  // The host's cancel byte, or the engine's own. Only ever read.
  volatile const unsigned char* CancelFlag = nullptr;
  std::string RunPassword;
  std::optional<std::string> BlobFolder;
  bool LowLevelRecovery = false;
  std::string TableCommand = "CREATE";
  std::string RecoveredFolder;
  ::OdsVersion OdsVersion;

  bool IsCancelled() const { return CancelFlag != nullptr && *CancelFlag != 0; }
};

RunState& TheRunState();

// Result of every engine operation that notices the cancel byte.
constexpr int32_t kCancelled = -1000;
