/*
 * Builds quoted names, string literals and hexadecimal literals from stored bytes. The quoted
 * forms double their own delimiter inside the text; the hexadecimal form needs no doubling, since
 * it holds digits alone.
 */
#include "scripts/sql_text.h"

#include "scripts/script_dialect.h"

std::string QuoteIdentifier(std::string_view storedName) {
  if (ScriptsForDialect1() && HasBareNameCharacters(storedName)) return std::string(storedName);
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

// Runs between quotes go in whole: a row's texts are most of its bytes.
void AppendStringLiteral(std::string& out, std::string_view text) {
  out.push_back('\'');
  for (size_t quote = text.find('\''); quote != std::string_view::npos; quote = text.find('\'')) {
    // The apostrophe goes out with the run before it, then once more: O'Brien appends O' and ',
    // leaving Brien for the final append, which gives 'O''Brien'.
    out.append(text.data(), quote + 1);
    out.push_back('\'');
    text.remove_prefix(quote + 1);
  }
  out.append(text);
  out.push_back('\'');
}

std::string StringLiteral(std::string_view text) {
  std::string literal;
  literal.reserve(text.size() + 2);
  AppendStringLiteral(literal, text);
  return literal;
}

void AppendHexLiteral(std::string& out, std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += "x'";
  for (char c : bytes) {
    // Plain char may be signed, and byte E9 would then be negative and index outside kDigits.
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  out.push_back('\'');
}

bool NeedsHexLiteral(std::string_view text) { return text.find('\0') != std::string_view::npos; }
