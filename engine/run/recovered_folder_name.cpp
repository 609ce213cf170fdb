/*
 * Builds a path in the output folder from the input file's bare name and the time of the run.
 */
#include "run/recovered_folder_name.h"

#include <cstdio>

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string FileName(const std::string& path) {
  // A path without a separator is taken whole; one that ends in a separator gives an empty name.
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i)
    if (platform::IsPathSeparator(path[i])) start = i + 1;
  return path.substr(start);
}

}  // namespace

std::string RecoveredFolderName(const std::string& outputFolder, const std::string& inputPath,
                                const platform::LocalTime& when) {
  std::string name = FileName(inputPath);
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  const char* month = when.month >= 1 && when.month <= 12 ? kMonths[when.month - 1] : "";
  char moment[64];
  // Year 2008 prints as 08. Dots divide the time because Windows allows no colon in a file name.
  std::snprintf(moment, sizeof moment, " %d-%s-%02d %02d.%02d.%02d", when.day, month, when.year - 2000,
                when.hour, when.minute, when.second);
  return outputFolder + platform::kPathSeparator + "Recovered " + base + extension + moment;
}
