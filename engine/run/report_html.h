// report.html: the run's report for a person, one self-contained file that
// opens with no network: the summary in a sentence, the tables' accounts,
// and a map of every page of the file, drawn on a canvas from one byte a
// page embedded in the file.
#pragma once

#include <string>

#include "pages/page_map.h"
#include "run/run_report.h"

std::string ReportHtml(const RunReport& report, const PageMap& pages, const char* endState);
