// The SQL dialect the rebuilt database is made in, and its scripts run in:
// the original's, so that its NUMERIC columns keep their storage and its
// procedure and trigger sources mean what they meant.
#pragma once

#include <optional>

#include "catalogue/catalogue.h"

class Logger;

// The header's dialect, unless it says 1 of a database whose own domains
// hold a type dialect 1 cannot make (BIGINT or a NUMERIC stored in 64 bits,
// DATE, TIME): one flipped bit of the header's flags would otherwise lose
// those tables. Where the header is lost, 1 when a domain is a DOUBLE
// PRECISION with a scale, which only dialect 1 makes, else 3. A dialect not
// taken from the header is logged with where it came from.
int RebuildDialect(const std::optional<int>& headerDialect, const Catalogue& catalogue, Logger& log);
