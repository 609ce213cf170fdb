// What a file whose header page is lost still says about itself through its
// other pages: the page size and the on-disk structure version. Every page
// header from Firebird 3 on carries the page's own number, and Firebird 1 and
// 2 wrote the same checksum into every page, so the size under which those
// fields line up is the file's page size.
#pragma once

#include <cstdint>
#include <optional>

#include "pages/cancel_flag.h"
#include "pages/ods_version.h"

namespace platform {
class ReadOnlyFile;
}

struct InferredStructure {
  OdsVersion ods;
  // False when the pages carry no page numbers: the version is then a guess
  // (Firebird 2.5's), which the log must call one.
  bool certain = false;
};

// The page size (1024 to 32768) under which the most pages carry their own
// number or the fixed checksum; the largest of equally good sizes, since a
// half size finds the same pages. Nothing when no page fits any size.
std::optional<uint16_t> InferPageSize(const platform::ReadOnlyFile& file);

// The version the pages of a file of that page size were written in: from
// Firebird 3 on by the page numbers, Firebird 4 told apart by the system
// relations it added (ids 50 and up hold pages in every Firebird 4 file).
// Throws when cancelled.
InferredStructure InferOdsVersion(const platform::ReadOnlyFile& file, uint16_t pageSize, const CancelFlag& cancel);
