#pragma once

#include <filesystem>
#include <string>

namespace kestrune::test {

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadWhole(const std::filesystem::path& file);

}  // namespace kestrune::test
