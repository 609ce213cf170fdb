// Reading the per-user settings into the run state at the start of a run.
#pragma once

#include <string>

// Sets BlobFolder, TableCommand, LowLevelRecovery, FollowFilePaths, OldVersions and
// KeepSuspectValues from the settings key, logging what it finds; every setting keeps its
// default when the key is absent.
void ApplyUserSettings();

