// report.json and report.html, and report.anonymised.json beside them when
// the user asked for one: written into the recovered folder before its
// completion marker.
#pragma once

#include <optional>
#include <string>

#include "run/run_report.h"

// The failure ("<path>: <system error>") of the first that cannot be written.
std::optional<std::string> WriteReportFiles(const std::string& folder, const RunReport& report, const char* endState,
                                            bool anonymised);
