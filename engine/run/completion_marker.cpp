/*
 * Builds a short text with the run's end state, the engine version and the local time, writes it
 * beside the marker's final name and renames it into place, handing any failure back as text.
 */
#include "run/completion_marker.h"

#include <cstdio>
#include <string_view>

#include "platform/platform.h"
#include "recovered_folder/folder_names.h"
#include "run/new_file_text.h"
#include "vorldll.h"

// The interface names the marker to its hosts.
static_assert(std::string_view(VORL_COMPLETION_MARKER) == recovered_folder::kCompletionMarker);

namespace {

std::string Failure(const std::string& path, int error) { return path + ": " + platform::SystemErrorText(error); }

std::string MarkerText(const char* endState) {
  const platform::LocalTime now = platform::ToLocalTime(platform::NowSeconds());
  char ended[64];
  // Zero-padded to a fixed width: 7:08:09 on 5 March 2024 becomes 2024-03-05 07:08:09.
  std::snprintf(ended, sizeof ended, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  return std::string("State: ") + endState + "\nEngine: Kestrune " KESTRUNE_VERSION "\nEnded: " + ended + "\n";
}

}  // namespace

std::optional<std::string> WriteCompletionMarker(const std::string& folder, const char* endState) {
  const std::string marker = folder + platform::kPathSeparator + recovered_folder::kCompletionMarker;
  const std::string written = marker + ".tmp";
  if (auto failure = WriteNewFileText(written, MarkerText(endState))) return failure;
  // A nonzero result is the system error; the temporary file is then removed so that no stray .tmp
  // stays behind, and the failure names the marker.
  if (const int renamed = platform::RenameFile(written, marker); renamed != 0) {
    platform::RemoveFile(written);
    return Failure(marker, renamed);
  }
  return std::nullopt;
}
