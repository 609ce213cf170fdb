/*
 * Builds names that fit a byte limit and are not yet taken, shortening the base so that the ending
 * stays whole.
 */
#include "scripts/generated_name.h"

std::string CutName(const std::string& name, size_t length) {
  if (name.size() <= length) return name;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return name.substr(0, length);
}

std::string UniqueName(const std::string& base, const std::string& suffix, size_t limit, std::set<std::string>& taken) {
  for (size_t number = 0;; ++number) {
    const std::string ending = suffix + (number == 0 ? "" : "_" + std::to_string(number));
    // With limit 8, CUSTOMER and _X give CUSTOM_X; if that is taken, CUST_X_1.
    const std::string candidate = CutName(base, limit > ending.size() ? limit - ending.size() : 0) + ending;
    if (taken.insert(candidate).second) return candidate;
  }
}
