/*
 * Puts the run's settings back to their defaults and then lays over them what the user's settings
 * key holds. The reset comes first, so nothing set by an earlier run in the same process carries
 * over. Each setting is read on its own, and a missing one leaves its default. It has to run
 * before any code that relies on these fields of the run state.
 */
#include "run/run_settings.h"

#include "logger/logger.h"
#include "platform/platform.h"
#include "platform/settings_key.h"
#include "run/run_state.h"

namespace {

constexpr size_t kBlobPathBuffer = 260;
constexpr size_t kCreateCommandBuffer = 100;
constexpr size_t kDeltaPathBuffer = 4096;
// The buffer of the on/off settings.
constexpr size_t kLowLevelBuffer = 256;

}  // namespace

void ApplyUserSettings() {
  RunState& run = TheRunState();
  run.BlobFolder.reset();
  run.LowLevelRecovery = false;
  run.FollowFilePaths = false;
  run.DeltaFile.reset();
  run.OldVersions = false;
  run.KeepSuspectValues = false;
  run.AnonymiseReport = false;
  run.InspectOnly = false;
  run.TableCommand = "CREATE";
  auto key = platform::SettingsKey::OpenUserKey();
  // Without the key the defaults set above stand, and nothing is logged.
  if (!key) return;
  if (auto blobPath = key->ReadString("BLOB_PATH", kBlobPathBuffer)) {
    // The folder is taken only once EnsureFolder has succeeded; otherwise BlobFolder stays unset,
    // as if none had been named.
    if (platform::EnsureFolder(*blobPath)) run.BlobFolder = *blobPath;
  }
  if (auto command = key->ReadString("CREATE_COMMAND", kCreateCommandBuffer)) {
    run.TableCommand = *command;
    Log().InfoFormat("To create tables command %s", run.TableCommand.c_str());
  }
  auto lowLevel = key->ReadString("LL_RECOVERY", kLowLevelBuffer);
  // Only the exact text "1" switches it on; "true" or "01" leaves it off, as does a missing value.
  // The other switches below follow the same rule.
  run.LowLevelRecovery = lowLevel && *lowLevel == "1";
  Log().InfoFormat("Low laval recovery is %s", run.LowLevelRecovery ? "on" : "off");
  auto followPaths = key->ReadString("FOLLOW_FILE_PATHS", kLowLevelBuffer);
  run.FollowFilePaths = followPaths && *followPaths == "1";
  if (run.FollowFilePaths) Log().Info("The files of a chain are looked for at the paths the headers record");
  // An empty text counts as no delta, so DeltaFile never holds an empty path from here.
  if (auto delta = key->ReadString("DELTA_FILE", kDeltaPathBuffer); delta && !delta->empty()) {
    run.DeltaFile = *delta;
    Log().InfoFormat("The delta %s is read over the database", delta->c_str());
  }
  auto oldVersions = key->ReadString("OLD_VERSIONS", kLowLevelBuffer);
  run.OldVersions = oldVersions && *oldVersions == "1";
  if (run.OldVersions) Log().Info("The record versions that are no rows are written too");
  auto keepSuspect = key->ReadString("KEEP_SUSPECT_VALUES", kLowLevelBuffer);
  run.KeepSuspectValues = keepSuspect && *keepSuspect == "1";
  if (run.KeepSuspectValues) Log().Info("Suspect values are written as decoded");
  auto anonymise = key->ReadString("ANONYMISE_REPORT", kLowLevelBuffer);
  run.AnonymiseReport = anonymise && *anonymise == "1";
  if (run.AnonymiseReport) Log().Info("An anonymised copy of the report is written too");
  auto inspect = key->ReadString("INSPECT_ONLY", kLowLevelBuffer);
  run.InspectOnly = inspect && *inspect == "1";
  if (run.InspectOnly) Log().Info("Inspection only: the reports are written, no scripts and no blob files");
}
