#include "printable_text.h"

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[i] and its code
// point, or 0 where the bytes are no such sequence.
size_t SequenceAt(std::string_view text, size_t i, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  codePoint = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(c)) return 0;
    codePoint = (codePoint << 6) | (c & 0x3F);
  }
  return length;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t codePoint = 0;
    if (const size_t length = SequenceAt(text, i, codePoint); length > 0) {
      if (codePoint <= 0x9F) {
        out += '?';
      } else {
        out.append(text.substr(i, length));
      }
      i += length;
      continue;
    }
    // Bytes of another character set: those a terminal of eight-bit
    // controls would obey go, the rest stay as stored.
    out += c <= 0x9F ? '?' : static_cast<char>(c);
    ++i;
  }
  return out;
}
