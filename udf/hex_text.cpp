/*
 * Checks hex text and decodes it piecewise into a caller's buffer. DecodeHexPairs doesn't test
 * digits, so the text must pass IsHexText first.
 */
#include "hex_text.h"

#include <algorithm>

namespace vorl_udf {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool IsHexText(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return HexDigitValue(c) >= 0; });
}

std::size_t DecodeHexPairs(std::string_view text, std::size_t firstPair,
                           std::span<std::uint8_t> out) {
  const std::size_t pairs = text.size() / 2;
  if (firstPair >= pairs) return 0;
  // Ten digits are 5 pairs: a 4-byte buffer gets 4 from pair 0, then 1 from pair 4, then 0, which
  // ends the caller's loop.
  const std::size_t count = std::min(out.size(), pairs - firstPair);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = (firstPair + i) * 2;
    out[i] = static_cast<std::uint8_t>(HexDigitValue(text[at]) * 16 +
                                       HexDigitValue(text[at + 1]));
  }
  return count;
}

}  // namespace vorl_udf
