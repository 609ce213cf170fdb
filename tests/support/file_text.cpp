/*
 * Copies a file's bytes unchanged into a string, binary mode keeping line endings as stored.
 */
#include "file_text.h"

#include <fstream>
#include <sstream>

namespace kestrune::test {

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace kestrune::test
