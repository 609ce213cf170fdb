// The column list of an index from RDB$INDEX_SEGMENTS.
#pragma once

#include <string>

#include "catalogue/catalogue.h"

struct IndexColumns {
  std::string list;  // "A, B" in position order
  int segments = 0;  // rows found
};

IndexColumns ColumnsOfIndex(const Catalogue& catalogue, const std::string& indexName);
