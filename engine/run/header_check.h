// A header page is evidence of the file's structure, not its truth: one
// damaged byte of its page size or version would otherwise decide how every
// other page is read. What the header says is checked against what the first
// pages say; where they disagree, the whole file decides, and the log and the
// results say what the header said and what was used.
#pragma once

#include <cstdint>

#include "pages/byte_view.h"
#include "pages/ods_version.h"

namespace platform {
class ReadOnlyFile;
}

struct FileStructure {
  OdsVersion ods;
  // 0 where neither the header nor the pages give a valid size.
  uint16_t pageSize = 0;
};

// The page size and the version to read the file with, whose header page is
// the given one.
FileStructure CheckHeader(const platform::ReadOnlyFile& file, const char* inputPath, const ByteView& header);
