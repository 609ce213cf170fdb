/*
 * Holds the one run state, built at the first call.
 */
#include "run/run_state.h"

RunState& TheRunState() {
  static RunState state;
  return state;
}
