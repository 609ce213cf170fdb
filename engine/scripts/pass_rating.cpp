/*
 * Turns counts of written and failed objects into a share lost, and that share into one of three
 * ratings.
 */
#include "scripts/pass_rating.h"

namespace {

constexpr double kPoorShareLost = 0.25;

}  // namespace

Rating RateLoss(double shareLost, bool lostOrGuessed) {
  if (shareLost > kPoorShareLost) return {"Poor", "1"};
  if (lostOrGuessed || shareLost > 0.0) return {"Average", "2"};
  return {"Good", "3"};
}

Rating RatePass(int32_t written, int32_t failed) {
  if (written + failed <= 0) return {"Poor", "1"};
  // 1 failed of 4 gives 0.25, still Average; 2 of 5 gives 0.4, Poor.
  return RateLoss(static_cast<double>(failed) / (written + failed), failed > 0);
}

const char* PassRating(int32_t written, int32_t failed) { return RatePass(written, failed).word; }
