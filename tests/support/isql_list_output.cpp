/*
 * Turns the text isql prints with SET LIST ON back into rows in one pass over its lines, and
 * hexadecimal digits back into bytes. The two functions share no state.
 */
#include "isql_list_output.h"

#include <stdexcept>

namespace kestrune::test {

std::vector<ListRecord> ParseListOutput(std::string_view output) {
  std::vector<ListRecord> records;
  ListRecord current;
  std::size_t start = 0;
  // The <= allows one more pass at the very end: "A 1\n" has size 4, so start = 4 yields an empty
  // line that closes the row.
  while (start <= output.size()) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      // Several empty lines in a row add no empty rows.
      if (!current.empty()) records.push_back(std::move(current));
      current.clear();
    } else {
      const std::size_t nameEnd = line.find(' ');
      std::string name(line.substr(0, nameEnd));
      std::string value;
      if (nameEnd != std::string_view::npos) {
        const std::size_t valueStart = line.find_first_not_of(' ', nameEnd);
        if (valueStart != std::string_view::npos) {
          // Spaces on both sides go: in "NAME   abc  " the value runs from 7 to 9, three
          // characters.
          const std::size_t valueEnd = line.find_last_not_of(' ');
          value = std::string(line.substr(valueStart, valueEnd - valueStart + 1));
        }
      }
      current.emplace_back(std::move(name), std::move(value));
    }
    start = end + 1;
  }
  // Without a final line break, the last row is still open here.
  if (!current.empty()) records.push_back(std::move(current));
  return records;
}

std::string DecodeHex(std::string_view hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("not a hexadecimal digit in isql output");
  };
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd hexadecimal text in isql output");
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  // "4A" becomes 4 * 16 + 10 = 74, the byte 'J'.
  for (std::size_t i = 0; i < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  return bytes;
}

}  // namespace kestrune::test
