// DECFLOAT values as the server stores them: IEEE 754 decimal64 and
// decimal128 with the coefficient in densely packed decimal, taken apart
// into sign, digits and exponent, and written as the decimal text the
// server reads back into the same coefficient and exponent.
#pragma once

#include <cstdint>
#include <string>

#include "records/value.h"

struct DecimalFloat {
  enum class Class : uint8_t { kFinite, kInfinity, kQuietNaN, kSignalingNaN };

  Class kind = Class::kFinite;
  bool negative = false;
  // kFinite: the coefficient, "0" for a zero; a NaN: its payload, empty for
  // none. No leading zeros either way.
  std::string digits = "0";
  // kFinite: the value is digits x 10^exponent.
  int32_t exponent = 0;
};

DecimalFloat DecodeDecimal64(uint64_t bits);
DecimalFloat DecodeDecimal128(const WideBits& bits);

// The text decNumber writes for the value ("1.234E+5", "-0.00", "0E+369",
// "-Infinity", "sNaN12"): it keeps every digit of the coefficient and the
// exponent, so the server converts it back to the same encoding. Only
// non-canonical bit patterns, which no computation of the server produces,
// come back in their canonical form.
std::string DecimalFloatText(const DecimalFloat& value);
