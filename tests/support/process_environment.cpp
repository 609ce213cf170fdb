/*
 * Prepares the environment texts and the pointer arrays that a child process is started with.
 */
#include "process_environment.h"

#include <map>

extern char** environ;

namespace kestrune::test {

std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string::npos) continue;
    // Split at the first '=' only: "A=b=c" gives the name A and the value "b=c".
    merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  // Comes after the inherited entries so that an override replaces one of the same name.
  for (const auto& [name, value] : overrides) merged[name] = value;
  std::vector<std::string> result;
  for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
  return result;
}

std::vector<char*> PointerArray(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace kestrune::test
