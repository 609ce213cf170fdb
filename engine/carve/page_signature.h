// The test, at one 512-byte step of an image, for "a database page starts
// here": a few comparisons of the fields every page of its type must hold.
// From Firebird 3 on a page carries its own number; before, the fixed
// checksum 12345 marks every page, and its number is its place in its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "carve/found_page.h"
#include "pages/byte_view.h"

namespace carve {

// The bytes of a step the test reads.
constexpr size_t kSignatureBytes = 128;

// A page of any page size, judged by its first kSignatureBytes.
std::optional<FoundPage> RecognisePage(const ByteView& bytes, uint64_t offset);

// The header page fields, when the step holds a header page.
std::optional<FoundHeader> RecogniseHeader(const ByteView& bytes, uint64_t offset);

// The deeper test once the database's page size is known: the page's own
// lengths and counts fit in a page of that size.
bool FitsPageSize(const ByteView& page, uint32_t pageSize);

}  // namespace carve
