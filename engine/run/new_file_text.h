// A text written whole into a new file of the user's own, every write and
// the close checked, as every file of the recovered folder is.
#pragma once

#include <optional>
#include <string>

// The failure ("<path>: <system error>") when the file cannot be made or
// written whole; a file left half written is removed.
std::optional<std::string> WriteNewFileText(const std::string& path, const std::string& text);
