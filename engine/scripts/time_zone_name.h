// The names of the server's time zone ids, as its time zone literals take
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// "+hh:mm" or "-hh:mm" of an offset zone, the region's name (e.g.
// "Europe/Berlin") of a region zone; nothing for an id that names no zone
// the server accepts.
std::optional<std::string> TimeZoneName(uint16_t zone);

// The minutes an offset zone is ahead of UTC; nothing for a region zone or
// an offset the server does not accept.
std::optional<int32_t> TimeZoneOffset(uint16_t zone);
