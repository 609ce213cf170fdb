// One file of a database's chain of files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/read_only_file.h"

struct DatabaseFile {
  platform::ReadOnlyFile file;
  uint32_t firstPage = 0;  // first database page the file holds
  uint32_t pageCount = 0;
  std::string name;          // the path it was opened by
  std::string recordedName;  // as the previous file's header and RDB$FILES name it; empty for the primary
  // As the file opened: a run that reads a file changing under it reads a
  // mix of two states, and must say so.
  int64_t openedSize = -1;
  int64_t openedTime = -1;
  mutable bool readShort = false;  // a read ended before the size it opened with
};

// Where a continuation file lies in the page sequence, as RDB$FILES records it.
struct FileRange {
  std::string name;
  uint32_t firstPage = 0;
  uint32_t pageCount = 0;
};

// A file a header names as the next of the chain, and whether its pages are
// read: every one is named in the log and the results.
struct ChainFileOutcome {
  uint16_t sequence = 0;     // its place in the chain: 1 for the file after the primary
  std::string recordedName;  // as the previous file's header records it
  std::string path;          // where it was looked for; empty when the recorded name gives no place
  // Why its pages are not read (it is missing, or no continuation of this
  // database); nothing when they are.
  std::optional<std::string> refusal;
};
