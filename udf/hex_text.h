#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vorl_udf {

// Text that HEX2BLOB and BLOB_APPEND_HEX accept: pairs of hexadecimal digits
// (either case), nothing else. Odd lengths and any other character are
// refused, so a damaged literal never turns into silently shifted bytes.
bool IsHexText(std::string_view text);

// Decodes the pairs starting at byte pair `firstPair` into `out` and returns
// how many bytes were written. The text must have passed IsHexText.
std::size_t DecodeHexPairs(std::string_view text, std::size_t firstPair,
                           std::span<std::uint8_t> out);

}  // namespace vorl_udf
