// The log line that says what a relation's stream passed over, and why.
#pragma once

#include "records/record_stream.h"

class Logger;

// Nothing is logged for a relation that passed nothing over.
void LogPassedOver(Logger& log, const char* relation, const VersionCounts& counts);
