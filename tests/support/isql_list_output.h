#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::test {

// One row of isql's SET LIST ON output: column names and value texts.
using ListRecord = std::vector<std::pair<std::string, std::string>>;

// Splits isql list output into rows. Each line is a column name, padding and
// the value; rows are separated by empty lines. Values must not contain line
// breaks (callers select text as hexadecimal octets for that reason).
std::vector<ListRecord> ParseListOutput(std::string_view output);

// isql shows CHARACTER SET OCTETS values as hexadecimal digits.
std::string DecodeHex(std::string_view hex);

}  // namespace kestrune::test
