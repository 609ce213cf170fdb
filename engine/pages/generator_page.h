// Generator pages: the current values of the generators, one 64-bit value
// per generator id, kept outside the catalogue. RDB$PAGES names the pages by
// their sequence number.
#pragma once

#include <cstdint>
#include <optional>

#include "pages/byte_view.h"
#include "pages/ods_version.h"

// Values one generator page holds; 0 for a page size too small for any.
uint32_t GeneratorsPerPage(uint32_t pageSize, const OdsVersion& ods);

// The value at index on a page that must be the generator page of that
// sequence number; nothing when it is not.
std::optional<int64_t> GeneratorValueOnPage(const ByteView& page, uint32_t sequence, uint32_t index,
                                            const OdsVersion& ods);
