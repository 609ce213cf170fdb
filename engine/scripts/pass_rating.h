// The rating of a pass's result row from its written and failed counts.
#pragma once

#include <cstdint>

struct Rating {
  const char* word;
  const char* code;  // what the File row takes from the table pass
};

// "Good" (3) above 0.7 of the objects written, "Average" (2) above 0.3, else "Poor" (1).
Rating RatePass(int32_t written, int32_t failed);
const char* PassRating(int32_t written, int32_t failed);
