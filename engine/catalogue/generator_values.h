// The current values of the generators. They are kept on generator pages,
// outside the catalogue: RDB$PAGES names those pages by sequence number.
#pragma once

#include <cstdint>
#include <map>

#include "catalogue/catalogue.h"
#include "pages/ods_version.h"
#include "pages/page_reader.h"

// The value of every generator of RDB$GENERATORS, by its id, that its page
// holds: one whose page is missing or is not a generator page has none.
std::map<int32_t, int64_t> ReadGeneratorValues(const Catalogue& catalogue, const PageReader& reader,
                                               const OdsVersion& ods);
