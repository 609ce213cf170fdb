// What a file says about itself through its pages other than the header:
// the page size and the on-disk structure version, for a file whose header
// page is lost and to check what a header says. Every page header from
// Firebird 3 on carries the page's own number, and Firebird 1 and 2 wrote the
// same checksum into every page, so the size under which those fields line
// up is the file's page size.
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

// How the pages of a file mark their own starts.
enum class PageMarks {
  kNone,      // the first pages do not line up under the size asked about
  kNumbers,   // each page its own number: Firebird 3 on
  kChecksum,  // the fixed checksum: the versions before
};

// How pages 1 to 3 mark their starts under that page size: kNone unless all
// of them that the file holds carry the same kind of mark and the pages of
// half that size between them carry none. A checksum is the same on every
// page, so under twice the real size every page found is marked too; the
// half pages tell a size from its multiples.
PageMarks MarksOfFirstPages(const platform::ReadOnlyFile& file, uint16_t pageSize);

// Whether the first pointer pages of the system relations, which a new
// database lays out one after another before the first data page of any but
// RDB$PAGES, include
// one of a relation only Firebird 4 has; nothing when no data page ends them
// within the first pages. A few pages read, where InferOdsVersion reads the
// whole file.
std::optional<bool> FirstPointerPagesShowFirebird4(const platform::ReadOnlyFile& file, uint16_t pageSize);

// The page size (1024 to 32768) under which the most pages carry their own
// number or the fixed checksum; the largest of equally good sizes, since a
// half size finds the same pages. Nothing when no page fits any size.
std::optional<uint16_t> InferPageSize(const platform::ReadOnlyFile& file);

// The version the pages of a file of that page size were written in: from
// Firebird 3 on by the page numbers, Firebird 4 told apart by the system
// relations it added (ids 50 and up hold pages in every Firebird 4 file).
// Throws when cancelled.
InferredStructure InferOdsVersion(const platform::ReadOnlyFile& file, uint16_t pageSize, const CancelFlag& cancel);
