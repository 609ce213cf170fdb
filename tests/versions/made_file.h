#pragma once

#include <filesystem>
#include <string>

namespace kestrune::test {

// A database file Firebird made for a test, with what isql printed while
// making it.
struct MadeFile {
  std::filesystem::path file;
  std::string output;
  std::string error;  // empty when Firebird made the file as asked
};

}  // namespace kestrune::test
