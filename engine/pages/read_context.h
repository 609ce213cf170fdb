// What every reader of the damaged file is handed: the file's version, the
// host's cancel byte and the log. Readers take it as an argument; none of
// them looks for it elsewhere.
#pragma once

#include "pages/cancel_flag.h"
#include "pages/ods_version.h"

class Logger;

struct ReadContext {
  OdsVersion ods;
  CancelFlag cancel;
  Logger& log;
};
