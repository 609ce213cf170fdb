// The rating of a pass's result row from what it wrote and what it lost.
#pragma once

#include <cstdint>

struct Rating {
  const char* word;
  const char* code;  // what the File row takes from the table pass
};

// "Good" (3) only when nothing was lost or guessed; "Poor" (1) when more
// than a quarter was lost; "Average" (2) for any other loss or a guess.
Rating RateLoss(double shareLost, bool lostOrGuessed);
// By the share of the pass's objects that failed; a pass that had none to
// write is Poor, as nothing of it came back.
Rating RatePass(int32_t written, int32_t failed);
const char* PassRating(int32_t written, int32_t failed);
