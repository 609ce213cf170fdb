#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "firebird_root.h"

namespace kestrune::test {

struct FetchedBlobs {
  std::string error;  // isql's error output, empty on success
  // One entry per row of the query, in its order; nullopt for NULL.
  std::vector<std::optional<std::string>> values;
};

// Runs `selectOneBlob`, a SELECT with exactly one BLOB column, and returns
// every blob's bytes exactly (fetched as hexadecimal octets in pieces).
FetchedBlobs FetchBlobs(const FirebirdRoot& root, const std::filesystem::path& database,
                        const std::string& selectOneBlob);

}  // namespace kestrune::test
