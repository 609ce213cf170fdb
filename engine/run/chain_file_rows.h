// The results' rows that name the files a database's chain continues in.
#pragma once

#include <cstdint>

class PageReader;

// One row per file a header named as the next of the chain: where it was
// read from, or why its pages are lost. Returns how many were not read.
uint64_t AddChainFileRows(const PageReader& pages);
