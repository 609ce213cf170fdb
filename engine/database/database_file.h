// One file of a database's chain of files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/read_only_file.h"

struct DatabaseFile {
  platform::ReadOnlyFile file;
  uint32_t firstPage = 0;  // first database page the file holds
  uint32_t pageCount = 0;
  std::string name;
};
