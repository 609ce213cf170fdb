// The version a file's pages show, whatever its header says: the page
// headers from Firebird 3 on, the lengths of the catalogue's records before.
// Both the lost header and a header whose version the pages contradict are
// settled by it.
#pragma once

#include <cstdint>

#include "pages/ods_version.h"

namespace platform {
class ReadOnlyFile;
}

struct PagesVersion {
  OdsVersion ods;
  // False when neither the page headers nor the catalogue's records say the
  // version: it is then a guess (Firebird 2.5's), which the log must call one.
  bool certain = false;
  // What showed the version, for the log.
  const char* source = "";
};

// The version of the pages of the file at that page size, read all through.
// A version the header gives is taken first among those the catalogue's
// records fit equally, since they cannot tell those apart.
PagesVersion VersionOfPages(const platform::ReadOnlyFile& file, const char* inputPath, uint16_t pageSize,
                            const OdsVersion& header);

// Whether the catalogue records on the pages before endPage fit that
// version of the older ones as well as any; also where no record fits any
// version, since such pages say nothing against it.
bool CatalogueFits(const char* inputPath, uint16_t pageSize, const OdsVersion& ods, uint64_t endPage);

// Firebird's versions before 3 and InterBase's, whose pages carry the fixed
// checksum where later ones carry their numbers.
bool IsOlderStructure(const OdsVersion& ods);
