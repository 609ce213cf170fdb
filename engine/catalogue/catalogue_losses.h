// What the catalogue itself lost: records of the system relations that could
// not be read, catalogue blobs (sources, formats, ...) lost, and system
// relations lost whole.
#pragma once

#include <cstdint>

struct CatalogueLosses {
  uint64_t unreadRecords = 0;
  uint64_t lostBlobs = 0;
  // System relations whose pointer page lies past the end of the files and
  // of which the scan found no data page: what they described is lost whole.
  uint64_t lostRelations = 0;
};
