// A property of the format that every decoded result must keep, whatever the
// input. A broken one stops the process at once, so that libFuzzer reports
// the input as a finding.
#pragma once

inline void Invariant(bool holds) {
  if (!holds) __builtin_trap();
}
