// An integer's decimal digits appended in place to the text being written:
// the row scripts write millions of them, and a string of its own for each
// would cost an allocation nothing needs.
#pragma once

#include <charconv>
#include <string>
#include <type_traits>

template <typename Integer>
void AppendNumber(std::string& out, Integer value) {
  static_assert(std::is_integral_v<Integer>);
  char digits[24];  // the longest 64-bit integer and its sign
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

// At least `width` digits, zeros in front.
template <typename Integer>
void AppendPadded(std::string& out, Integer value, size_t width) {
  static_assert(std::is_unsigned_v<Integer>);
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  const auto length = static_cast<size_t>(written.ptr - digits);
  if (length < width) out.append(width - length, '0');
  out.append(digits, written.ptr);
}
