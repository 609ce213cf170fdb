/*
 * Writes the recovered folder's reports one after another and stops at the first failure, leaving
 * those already written in place.
 */
#include "run/report_files.h"

#include "platform/platform.h"
#include "recovered_folder/folder_names.h"
#include "run/new_file_text.h"
#include "run/report_html.h"
#include "run/report_json.h"

std::optional<std::string> WriteReportFiles(const std::string& folder, const RunReport& report, const char* endState,
                                            bool anonymised) {
  const std::string prefix = folder + platform::kPathSeparator;
  if (auto failure = WriteNewFileText(prefix + recovered_folder::kReport, ReportJson(report, endState, false))) {
    return failure;
  }
  if (auto failure = WriteNewFileText(prefix + recovered_folder::kReportHtml, ReportHtml(report, report.pages, endState))) {
    return failure;
  }
  // The anonymised report comes in addition to the plain one, from the same data with only the
  // last argument of ReportJson changed.
  if (!anonymised) return std::nullopt;
  return WriteNewFileText(prefix + recovered_folder::kAnonymisedReport, ReportJson(report, endState, true));
}
