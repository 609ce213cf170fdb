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

// Where a continuation file lies in the page sequence, as RDB$FILES records it.
struct FileRange {
  std::string name;
  uint32_t firstPage = 0;
  uint32_t pageCount = 0;
};
