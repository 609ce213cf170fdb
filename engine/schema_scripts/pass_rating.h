// The rating word of a pass's result row from its written and failed counts.
#pragma once

#include <cstdint>

// "Good" above 0.7 of the objects written, "Average" above 0.3, else "Poor".
const char* PassRating(int32_t written, int32_t failed);
