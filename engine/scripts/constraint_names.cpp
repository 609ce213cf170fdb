/*
 * Finds a free constraint name by counting up from 1 until the set of taken names accepts the
 * candidate.
 */
#include "scripts/constraint_names.h"

#include "scripts/generated_name.h"

ConstraintNames::ConstraintNames(std::set<std::string> taken, size_t limit) : taken_(std::move(taken)), limit_(limit) {}

std::string ConstraintNames::Rename(const std::string& constraintName) {
  for (size_t number = 1;; ++number) {
    const std::string suffix = "_" + std::to_string(number);
    // The suffix's length comes off the limit first: with 31 bytes and "_1", the old name is cut
    // to 29.
    const std::string candidate = CutName(constraintName, limit_ > suffix.size() ? limit_ - suffix.size() : 0) + suffix;
    // The insert both tests the name and reserves it for later calls.
    if (taken_.insert(candidate).second) return candidate;
  }
}
