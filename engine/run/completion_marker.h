// The last file of a run that ended normally (VORL_COMPLETION_MARKER). It
// is written whole under another name and then renamed, so a folder holds it
// only when every file before it was written and closed: a run killed, or
// stopped by a full disk, leaves a folder the rebuild can tell apart.
#pragma once

#include <optional>
#include <string>

// Writes the marker with the run's end state into folder; the failure
// ("<path>: <system error>") when it cannot be written.
std::optional<std::string> WriteCompletionMarker(const std::string& folder, const char* endState);
