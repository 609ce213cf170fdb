// The transaction inventory pages found by their page type, for when
// RDB$PAGES no longer names them: each names the next, so the one no other
// names is the first, and the chain gives every page its sequence.
#pragma once

#include <cstdint>
#include <map>

#include "pages/cancel_flag.h"
#include "pages/ods_version.h"

class PageReader;

// Inventory pages by sequence number along the chain from its first page;
// empty when the pages found make no single chain. Reads the whole file and
// takes only this database's pages. Throws when cancelled.
std::map<uint32_t, uint32_t> ScanInventoryPages(const PageReader& reader, const OdsVersion& ods,
                                                const CancelFlag& cancel);
