// What every reader of the damaged file is handed: the file's version, the
// host's cancel byte, the log and the page size. Readers take it as an argument; none of
// them looks for it elsewhere.
#pragma once

#include <cstdint>

#include "pages/cancel_flag.h"
#include "pages/ods_version.h"

class Logger;

struct ReadContext {
  OdsVersion ods;
  CancelFlag cancel;
  Logger& log;
  // The page size the run settled on from the header and the pages; 0 takes
  // the header's.
  uint16_t pageSize = 0;
};
