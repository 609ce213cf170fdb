/*
 * Checks on sample strings that PrintableText turns each control character, whether one byte or a
 * UTF-8 pair, into a single question mark and keeps other text.
 */
#include "printable_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableText, NoByteOfTheFileReachesTheTerminalAsAControl) {
  // Splitting a literal after \x9b keeps the digits 31 out of the hex escape; the explicit length
  // 9 carries the string past its zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"EMPLOYEE", "EMPLOYEE"},
      {"tab\there", "tab?here"},
      {"two\nlines\r", "two?lines?"},
      {"\x1b]0;owned\x07title", "?]0;owned?title"},
      {"\x1b[2J", "?[2J"},
      {"del\x7f", "del?"},
      {"\xc2\x9b" "31m", "?31m"},           // CSI as UTF-8
      {"\x9b" "31m", "?31m"},               // CSI as one byte
      {"caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d", "caf\xc3\xa9 \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d"},
      {"\xf0\x9f\x90\xa6", "\xf0\x9f\x90\xa6"},  // four bytes
      {"latin \xe9t\xe9", "latin \xe9t\xe9"},   // another character set's bytes stay
      {"cut \xe2\x82", "cut \xe2?"},
      {std::string("zero\0byte", 9), "zero?byte"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(PrintableText(text), shown) << text;
}
