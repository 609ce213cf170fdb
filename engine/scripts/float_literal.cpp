#include "scripts/float_literal.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "scripts/append_number.h"

namespace {

// The server reads a decimal literal's digits as an integer and scales it by
// a power of ten in one multiplication or division. Up to 15 digits and
// 10^22 both operands are exact, so the result is the correctly rounded
// value that the shortest round-trip digits are made for; past them it may be
// a unit in the last place off.
constexpr int kExactDigits = 15;
constexpr int kExactPowerOfTen = 22;
constexpr double kPowersOfTen[kExactPowerOfTen + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The server refuses fixed-point literals of more decimals than an exact
// numeric holds.
constexpr int kFixedDecimals = 18;

// value = ±digits × 10^(exponent - count + 1): the first digit stands for
// 10^exponent.
struct ShortestDigits {
  bool negative = false;
  char digits[24] = {};
  int count = 0;
  int exponent = 0;

  int LastPower() const { return exponent - count + 1; }
};

// The shortest digits that read back as value, when correctly rounded.
template <typename Number>
ShortestDigits Shortest(Number value) {
  char text[48];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  ShortestDigits shortest;
  const char* p = text;
  if (*p == '-') {
    shortest.negative = true;
    ++p;
  }
  for (; p < written.ptr && *p != 'e'; ++p)
    if (*p != '.') shortest.digits[shortest.count++] = *p;
  // "e+20" or "e-05": from_chars takes no plus sign.
  if (p + 1 < written.ptr && p[1] == '+') ++p;
  std::from_chars(p + 1, written.ptr, shortest.exponent);
  return shortest;
}

bool ServerReadsExactly(const ShortestDigits& shortest) {
  const int power = shortest.LastPower();
  return shortest.count <= kExactDigits && power >= -kExactPowerOfTen && power <= kExactPowerOfTen;
}

// What the server computes from the digits: exact operands, one rounding.
double ServerReading(const ShortestDigits& shortest) {
  double integer = 0;
  for (int i = 0; i < shortest.count; ++i) integer = integer * 10 + (shortest.digits[i] - '0');
  const int power = shortest.LastPower();
  const double magnitude = power >= 0 ? integer * kPowersOfTen[power] : integer / kPowersOfTen[-power];
  return shortest.negative ? -magnitude : magnitude;
}

// The digits without an exponent where that text is short: the integer part
// counts among the exact digits as its zeros are written out.
bool FitsFixed(const ShortestDigits& shortest) {
  const int decimals = shortest.LastPower() < 0 ? -shortest.LastPower() : 0;
  const int written = shortest.exponent >= 0 ? shortest.exponent + 1 + decimals : shortest.count;
  return decimals <= kFixedDecimals && written <= kExactDigits;
}

void AppendFixed(std::string& out, const ShortestDigits& shortest) {
  if (shortest.negative) out += '-';
  if (shortest.exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-shortest.exponent - 1), '0');
    out.append(shortest.digits, static_cast<size_t>(shortest.count));
    return;
  }
  const int whole = shortest.exponent + 1;
  if (shortest.count <= whole) {
    out.append(shortest.digits, static_cast<size_t>(shortest.count));
    out.append(static_cast<size_t>(whole - shortest.count), '0');
    return;
  }
  out.append(shortest.digits, static_cast<size_t>(whole));
  out += '.';
  out.append(shortest.digits + whole, static_cast<size_t>(shortest.count - whole));
}

// "1.5e20", "2e-25": a point only between digits, the exponent bare.
void AppendScientific(std::string& out, const ShortestDigits& shortest) {
  if (shortest.negative) out += '-';
  out += shortest.digits[0];
  if (shortest.count > 1) {
    out += '.';
    out.append(shortest.digits + 1, static_cast<size_t>(shortest.count - 1));
  }
  out += 'e';
  AppendNumber(out, shortest.exponent);
}

void AppendDecimal(std::string& out, const ShortestDigits& shortest) {
  if (FitsFixed(shortest)) {
    AppendFixed(out, shortest);
  } else {
    AppendScientific(out, shortest);
  }
}

// value as an odd integer times a power of two: both parts and their product
// are exact in double arithmetic, whatever the server's decimal parsing does.
void AppendBinaryExpression(std::string& out, double value) {
  int exponent;
  const double fraction = std::frexp(value, &exponent);
  auto mantissa = static_cast<int64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  while (mantissa != 0 && mantissa % 2 == 0) {
    mantissa /= 2;
    ++exponent;
  }
  out += '(';
  AppendNumber(out, mantissa);
  out += " * POWER(2e0, ";
  AppendNumber(out, exponent);
  out += "))";
}

}  // namespace

void AppendDoubleLiteral(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "NULL";
  } else if (value == 0) {
    out += '0';
  } else if (const ShortestDigits shortest = Shortest(value); ServerReadsExactly(shortest)) {
    AppendDecimal(out, shortest);
  } else {
    AppendBinaryExpression(out, value);
  }
}

// The server reads a float's literal as a double and narrows it: the float's
// own shortest digits serve when that double narrows back to the value,
// which the rare digits next to the halfway point between two floats do not.
void AppendFloatLiteral(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "NULL";
  } else if (value == 0) {
    out += '0';
  } else if (const ShortestDigits shortest = Shortest(value);
             ServerReadsExactly(shortest) && static_cast<float>(ServerReading(shortest)) == value) {
    AppendDecimal(out, shortest);
  } else {
    AppendBinaryExpression(out, static_cast<double>(value));
  }
}

std::string DoubleLiteral(double value) {
  std::string literal;
  AppendDoubleLiteral(literal, value);
  return literal;
}

std::string FloatLiteral(float value) {
  std::string literal;
  AppendFloatLiteral(literal, value);
  return literal;
}
