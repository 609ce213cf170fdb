// A file's whole content read or written in one call, byte for byte.
#pragma once

#include <filesystem>
#include <string>

namespace portable_test {

// Empty when the file cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Makes the file's folder first when it is missing.
void WriteWholeFile(const std::filesystem::path& path, const std::string& content);

}  // namespace portable_test
