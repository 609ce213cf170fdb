#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestrune::test {

// The test process's environment with the overrides added or replacing, as
// NAME=value texts for a child.
std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& overrides);

// The texts as the null-terminated array exec and posix_spawn take; valid
// while the texts live and are not changed.
std::vector<char*> PointerArray(std::vector<std::string>& texts);

}  // namespace kestrune::test
