// The fields of a database file's header page that the engine reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

constexpr size_t kHeaderPageSizeOffset = 16;
// The bytes of a header page that hold every field read here.
constexpr size_t kHeaderReadSize = 1024;

// The name of the next file of the chain, from the entries of a header page
// of a database of the given ODS major version; none when the header names
// no next file.
std::optional<std::string> NextFileName(const uint8_t* header, size_t length, uint8_t odsMajor);

// The last database page that the file of this header holds, when the header
// records it (files that continue in another file do).
std::optional<uint32_t> LastPageOfFile(const uint8_t* header, size_t length, uint8_t odsMajor);
