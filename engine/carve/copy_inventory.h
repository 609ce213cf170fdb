// What a carved copy's own page inventory pages say of its pages: which are
// free (never written, or freed: zeros in the file, no loss when not found)
// and where the pages in use end (a page numbered past that is not the
// copy's, whatever it says).
#pragma once

#include <cstdint>
#include <optional>

#include "carve/carve_plan.h"

namespace carve {

// The copy's pages must be in number order.
bool InventoryHasFree(const CarvedCopy& copy, uint32_t number, const ImageBytes& image);

// One past the last page in use, or none when the copy lacks its first
// inventory page.
std::optional<uint64_t> InventoryEnd(const CarvedCopy& copy, const ImageBytes& image);

}  // namespace carve
