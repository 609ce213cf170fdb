/*
 * Binary mode on both sides keeps Windows from translating line ends.
 */
#include "whole_file.h"

#include <fstream>
#include <sstream>

namespace portable_test {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the content can be read back at
  // once.
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace portable_test
