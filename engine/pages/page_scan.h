// The walk behind every page scan: each page of the database read once, in
// file order and in chunks, as far as the files reach when it begins. A chunk that cannot be read whole is read page
// by page, so one bad spot costs only its own pages.
#pragma once

#include <cstdint>
#include <functional>

#include "pages/byte_view.h"
#include "pages/cancel_flag.h"

class PageReader;

// Calls visit with the number and the bytes of every page read before
// endPage. Throws when cancelled.
void ForEachPage(const PageReader& reader, const CancelFlag& cancel,
                 const std::function<void(uint32_t number, const ByteView& page)>& visit,
                 uint64_t endPage = uint64_t{1} << 32);
