// A new folder under a name that may be taken: "NAME", else "NAME 2",
// "NAME 3" and so on. An earlier run's folder, or a link planted where this
// run's would go, is never written into.
#pragma once

#include <string>

namespace platform {

struct NumberedFolder {
  std::string path;  // empty when none could be made
  int error = 0;     // the last system error then
};

NumberedFolder CreateNumberedFolder(const std::string& path);

}  // namespace platform
