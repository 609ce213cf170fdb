/*
 * Finds for each constraint a numbered name that is not yet taken. Names are compared and cut with
 * apostrophes undoubled, so that lengths are true, and handed back doubled.
 */
#include "schema_scripts/constraint_names.h"

#include "schema_scripts/sql_name.h"

namespace {

std::string DoubledApostrophes(const std::string& name) {
  std::string text;
  for (char c : name) {
    text += c;
    if (c == '\'') text += c;
  }
  return text;
}

// The first bytes of name, at most length of them, not ending inside a
// multi-byte character.
std::string Cut(const std::string& name, size_t length) {
  // Past this line name[length] is the first byte dropped; a UTF-8 continuation byte there means
  // the cut would split a character.
  if (name.size() <= length) return name;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return name.substr(0, length);
}

}  // namespace

ConstraintNames::ConstraintNames(const std::set<std::string>& taken, size_t limit) : limit_(limit) {
  for (const std::string& name : taken) taken_.insert(UndoubledText(name));
}

std::string ConstraintNames::Rename(const std::string& constraintName) {
  const std::string name = UndoubledText(constraintName);
  for (size_t number = 1;; ++number) {
    const std::string suffix = "_" + std::to_string(number);
    // With a limit of 31, "_1" leaves 29 bytes for the name and "_10" leaves 28.
    const std::string candidate = Cut(name, limit_ > suffix.size() ? limit_ - suffix.size() : 0) + suffix;
    if (taken_.insert(candidate).second) return DoubledApostrophes(candidate);
  }
}
