/*
 * Turns written and failed counts into a rating word and code.
 */
#include "scripts/pass_rating.h"

Rating RatePass(int32_t written, int32_t failed) {
  // Nothing counted gives 0, hence Poor; 7 of 10 gives Average.
  const double ratio = written + failed > 0 ? static_cast<double>(written) / (written + failed) : 0.0;
  if (ratio > 0.7) return {"Good", "3"};
  if (ratio > 0.3) return {"Average", "2"};
  return {"Poor", "1"};
}

const char* PassRating(int32_t written, int32_t failed) { return RatePass(written, failed).word; }
