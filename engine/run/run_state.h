// The process-wide state of one recovery run: what the host and the settings
// asked for. The run hands what the lower layers need to them as arguments.
// One run at a time per process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pages/ods_version.h"

struct RunState {
  // The host's cancel byte, or the engine's own. Only ever read.
  volatile const unsigned char* CancelFlag = nullptr;
  std::string RunPassword;
  std::optional<std::string> BlobFolder;
  bool LowLevelRecovery = false;
  bool OldVersions = false;
  std::string TableCommand = "CREATE";
  std::string RecoveredFolder;
  ::OdsVersion OdsVersion;
  // 0 where the page reader is to take the header's.
  uint16_t PageSize = 0;

  bool IsCancelled() const { return CancelFlag != nullptr && *CancelFlag != 0; }
};

RunState& TheRunState();
