/*
 * Rates a pass by its share of objects written; with no objects it is Poor.
 */
#include "schema_scripts/pass_rating.h"

const char* PassRating(int32_t written, int32_t failed) {
  const double ratio = written + failed > 0 ? static_cast<double>(written) / (written + failed) : 0.0;
  if (ratio > 0.7) return "Good";
  if (ratio > 0.3) return "Average";
  return "Poor";
}
