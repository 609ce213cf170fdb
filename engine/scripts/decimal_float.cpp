#include "scripts/decimal_float.h"

namespace {

// The two interchange formats differ only in their widths.
struct Format {
  int totalBits;
  int exponentContinuationBits;
  int declets;
  int32_t bias;
};

constexpr Format kDecimal64 = {64, 8, 5, 398};
constexpr Format kDecimal128 = {128, 12, 11, 6176};

// count (at most 32) bits of bits, from bit `from` up, bit 0 the lowest.
uint32_t BitField(const WideBits& bits, int from, int count) {
  uint64_t field;
  if (from >= 64) {
    field = bits.high >> (from - 64);
  } else if (from + count <= 64) {
    field = bits.low >> from;
  } else {
    field = (bits.low >> from) | (bits.high << (64 - from));
  }
  return static_cast<uint32_t>(field & ((uint64_t{1} << count) - 1));
}

// The three digits of a 10-bit declet pqrstuvwxy (p the highest bit). The
// indicator bits v, w, x and s, t say which digits are large (8 or 9, kept
// in one bit) and where the small ones' bits lie.
void AppendDeclet(uint32_t declet, std::string& digits) {
  const auto bit = [declet](int position) { return (declet >> position) & 1u; };
  const uint32_t pqr = (declet >> 7) & 7, stu = (declet >> 4) & 7, wxy = declet & 7;
  const uint32_t p = bit(9), q = bit(8), r = bit(7), s = bit(6), t = bit(5), u = bit(4);
  const uint32_t v = bit(3), w = bit(2), x = bit(1), y = bit(0);
  const uint32_t pq = (p << 2) | (q << 1);
  uint32_t d1, d2, d3;
  if (v == 0) {
    d1 = pqr, d2 = stu, d3 = wxy;
  } else if (w == 0 && x == 0) {
    d1 = pqr, d2 = stu, d3 = 8 + y;
  } else if (w == 0) {
    d1 = pqr, d2 = 8 + u, d3 = (s << 2) | (t << 1) | y;
  } else if (x == 0) {
    d1 = 8 + r, d2 = stu, d3 = pq | y;
  } else if (s == 0 && t == 0) {
    d1 = 8 + r, d2 = 8 + u, d3 = pq | y;
  } else if (s == 0) {
    d1 = 8 + r, d2 = pq | u, d3 = 8 + y;
  } else if (t == 0) {
    d1 = pqr, d2 = 8 + u, d3 = 8 + y;
  } else {
    d1 = 8 + r, d2 = 8 + u, d3 = 8 + y;
  }
  digits += static_cast<char>('0' + d1);
  digits += static_cast<char>('0' + d2);
  digits += static_cast<char>('0' + d3);
}

void StripLeadingZeros(std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() : first);
}

DecimalFloat Decode(const WideBits& bits, const Format& format) {
  DecimalFloat value;
  const int top = format.totalBits - 1;
  value.negative = BitField(bits, top, 1) != 0;
  const uint32_t combination = BitField(bits, top - 5, 5);
  const int continuationAt = top - 5 - format.exponentContinuationBits;
  const uint32_t continuation = BitField(bits, continuationAt, format.exponentContinuationBits);

  std::string declets;
  for (int i = format.declets - 1; i >= 0; --i) AppendDeclet(BitField(bits, 10 * i, 10), declets);

  uint32_t exponentHigh, leadingDigit;
  if ((combination >> 3) != 3) {
    exponentHigh = combination >> 3;
    leadingDigit = combination & 7;
  } else if (((combination >> 1) & 3) != 3) {
    exponentHigh = (combination >> 1) & 3;
    leadingDigit = 8 + (combination & 1);
  } else if ((combination & 1) == 0) {
    value.kind = DecimalFloat::Class::kInfinity;
    return value;
  } else {
    // Only the declets carry a NaN's payload; its leading digit is taken
    // as zero, as decNumber takes it.
    const bool signaling = (continuation >> (format.exponentContinuationBits - 1)) != 0;
    value.kind = signaling ? DecimalFloat::Class::kSignalingNaN : DecimalFloat::Class::kQuietNaN;
    StripLeadingZeros(declets);
    value.digits = declets;
    return value;
  }
  value.exponent =
      static_cast<int32_t>((exponentHigh << format.exponentContinuationBits) | continuation) - format.bias;
  value.digits = static_cast<char>('0' + leadingDigit) + declets;
  StripLeadingZeros(value.digits);
  if (value.digits.empty()) value.digits = "0";
  return value;
}

}  // namespace

DecimalFloat DecodeDecimal64(uint64_t bits) { return Decode({bits, 0}, kDecimal64); }

DecimalFloat DecodeDecimal128(const WideBits& bits) { return Decode(bits, kDecimal128); }

std::string DecimalFloatText(const DecimalFloat& value) {
  std::string text = value.negative ? "-" : "";
  switch (value.kind) {
    case DecimalFloat::Class::kInfinity: return text + "Infinity";
    case DecimalFloat::Class::kQuietNaN: return text + "NaN" + value.digits;
    case DecimalFloat::Class::kSignalingNaN: return text + "sNaN" + value.digits;
    case DecimalFloat::Class::kFinite: break;
  }
  const std::string& digits = value.digits;
  const int64_t count = static_cast<int64_t>(digits.size());
  // Plain notation while the exponent is not positive and the value's
  // leading digit lies at most six places after the point; otherwise one
  // digit before the point and an exponent.
  int64_t before = count + value.exponent;
  int64_t shownExponent = 0;
  const bool scientific = value.exponent > 0 || before < -5;
  if (scientific) {
    shownExponent = value.exponent + count - 1;
    before = 1;
  }
  if (value.exponent == 0 && !scientific) return text + digits;
  if (before > 0) {
    text += digits.substr(0, static_cast<size_t>(before));
    if (before < count) text += "." + digits.substr(static_cast<size_t>(before));
  } else {
    text += "0." + std::string(static_cast<size_t>(-before), '0') + digits;
  }
  if (scientific) text += (shownExponent < 0 ? "E-" : "E+") + std::to_string(shownExponent < 0 ? -shownExponent : shownExponent);
  return text;
}
