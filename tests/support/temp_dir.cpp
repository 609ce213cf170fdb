/*
 * Makes a uniquely named folder under the system's temporary folder and deletes it with the
 * object, unless KESTRUNE_KEEP_TEMP says otherwise.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace kestrune::test {

TempDir::TempDir(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
  // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary folder from " + pattern);
  path_ = buffer.data();
}

TempDir::~TempDir() {
  const char* keep = std::getenv("KESTRUNE_KEEP_TEMP");
  // "1" keeps the folder; unset, empty or starting with 0 deletes it.
  if (keep != nullptr && *keep != '\0' && *keep != '0') return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kestrune::test
