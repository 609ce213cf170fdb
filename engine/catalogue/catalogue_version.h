// The version a file older than Firebird 3 was written in, where its header
// page is lost. Those versions carry no page numbers in their page headers,
// but each lays out the records of its system relations its own way (name
// widths, fields added from one version to the next), and a record always
// decodes to exactly its layout's length.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/cancel_flag.h"
#include "pages/ods_version.h"

class PageReader;

struct CatalogueVersion {
  OdsVersion ods;
  // The primary records of system relations whose length fits that
  // version's layout of their relation; 0 when none fits any version.
  size_t fittingRecords = 0;
  // The other candidates the same records fit: versions that lay out these
  // relations alike, which the records cannot tell apart.
  std::vector<OdsVersion> alike;
};

// Of the candidates, the one whose layouts the most system records on the
// pages before endPage fit; among equally good ones the first, so
// candidates go newest first. Throws when cancelled.
CatalogueVersion ChooseCatalogueVersion(const PageReader& pages, const std::vector<OdsVersion>& candidates,
                                        const CancelFlag& cancel, uint64_t endPage = uint64_t{1} << 32);
