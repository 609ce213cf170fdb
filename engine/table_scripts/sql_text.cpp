/*
 * Turns names and values into the spellings SQL needs: quoted identifiers, string literals and hex
 * literals. A delivered name goes through StoredName before QuoteIdentifier, while the Append
 * functions add to the end of the caller's string.
 */
#include "table_scripts/sql_text.h"

std::string StoredName(std::string_view deliveredName) {
  std::string name;
  name.reserve(deliveredName.size());
  for (size_t i = 0; i < deliveredName.size(); ++i) {
    name.push_back(deliveredName[i]);
    // Skips the second quote of a pair: O''NEIL becomes O'NEIL, and three quotes in a row become
    // two.
    if (deliveredName[i] == '\'' && i + 1 < deliveredName.size() && deliveredName[i + 1] == '\'') ++i;
  }
  return name;
}

std::string QuoteIdentifier(std::string_view storedName) {
  std::string quoted;
  quoted.reserve(storedName.size() + 2);
  quoted.push_back('"');
  for (char c : storedName) {
    quoted.push_back(c);
    if (c == '"') quoted.push_back('"');
  }
  quoted.push_back('"');
  return quoted;
}

void AppendStringLiteral(std::string& out, std::string_view text) {
  out.push_back('\'');
  for (char c : text) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
}

void AppendHexLiteral(std::string& out, std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += "x'";
  for (char c : bytes) {
    // As a signed char, 0xC3 would be negative and index before the digits; unsigned, it gives C3.
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  out.push_back('\'');
}

bool NeedsHexLiteral(std::string_view text) { return text.find('\0') != std::string_view::npos; }
