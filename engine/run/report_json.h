// report.json, the run's account in a documented form (docs/report.schema.json,
// schemaVersion 1). The anonymised form holds no name, value or path: tables
// are T1, T2, ... in the order of the report, their columns C1, C2, ..., and
// the file is its size and versions alone, for sending to someone who helps.
#pragma once

#include <string>

#include "run/run_report.h"

constexpr int kReportSchemaVersion = 1;

// endState: "complete" or "partial", as the completion marker says.
std::string ReportJson(const RunReport& report, const char* endState, bool anonymised);
