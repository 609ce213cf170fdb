#include "scripts/constraint_names.h"

namespace {

// The first bytes of name, at most length of them, not ending inside a
// multi-byte character.
std::string Cut(const std::string& name, size_t length) {
  if (name.size() <= length) return name;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return name.substr(0, length);
}

}  // namespace

ConstraintNames::ConstraintNames(std::set<std::string> taken, size_t limit) : taken_(std::move(taken)), limit_(limit) {}

std::string ConstraintNames::Rename(const std::string& constraintName) {
  for (size_t number = 1;; ++number) {
    const std::string suffix = "_" + std::to_string(number);
    const std::string candidate = Cut(constraintName, limit_ > suffix.size() ? limit_ - suffix.size() : 0) + suffix;
    if (taken_.insert(candidate).second) return candidate;
  }
}
