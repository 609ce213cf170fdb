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
  std::optional<std::string> BlobFolder;
  bool LowLevelRecovery = false;
  // The files a header chains to are looked for at the paths it records, not
  // beside the input file.
  bool FollowFilePaths = false;
  // The nbackup delta the user named, read over the database whatever its
  // header says.
  std::optional<std::string> DeltaFile;
  bool OldVersions = false;
  // Suspect values of nullable columns are written as decoded, not as NULL.
  bool KeepSuspectValues = false;
  // report.anonymised.json is written beside report.json.
  bool AnonymiseReport = false;
  // Everything is read and counted, and only the reports are written.
  bool InspectOnly = false;
  std::string TableCommand = "CREATE";
  // The folder this run made, and the log file it writes; empty until made.
  std::string RecoveredFolder;
  std::string LogFile;
  ::OdsVersion OdsVersion;
  // 0 where the page reader is to take the header's.
  uint16_t PageSize = 0;
  // The SQL dialect the header's flags give; none where the header is lost.
  std::optional<int> SqlDialect;
  // Neither the header nor the pages said the version for certain: the one
  // read with is a guess, and the recovery partial however much it found.
  bool VersionGuessed = false;

  bool IsCancelled() const { return CancelFlag != nullptr && *CancelFlag != 0; }
};

RunState& TheRunState();
