// Two recovered folders held against each other, file by file: tests that
// damage a file and expect the undamaged copy's folder back.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace kestrune::test {

// Every file under folder by its path inside it (with '/'), the folder's own
// path taken out of the texts, and the completion marker without the time
// its run ended, which two runs need not share; the reports (report.json,
// report.html and the anonymised copy) and quarantine.txt are left out, as
// they tell how each run read its file.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder);

// The first file the two differ in ("NAME is missing", "NAME differs",
// "NAME is extra"); empty where they are the same.
std::string FirstDifference(const std::map<std::string, std::string>& got,
                            const std::map<std::string, std::string>& expected);

}  // namespace kestrune::test
