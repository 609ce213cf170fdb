// The SQL dialect the rebuilt database is made in, and its scripts run in:
// the original's, so that its NUMERIC columns keep their storage and its
// procedure and trigger sources mean what they meant.
#pragma once

#include <optional>

#include "catalogue/catalogue.h"

class Logger;

// The header's dialect; where the header is lost, 1 when a domain is a
// DOUBLE PRECISION with a scale, which only dialect 1 makes, else 3. A
// dialect not read from the header is logged with where it came from.
int RebuildDialect(const std::optional<int>& headerDialect, const Catalogue& catalogue, Logger& log);
