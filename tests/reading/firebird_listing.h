// What Firebird's own isql reports of a database, in the shape of the
// listings of catalogue_listing.h.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "firebird_root.h"

namespace reading_test {

std::vector<std::string> FirebirdColumnListing(const kestrune::test::FirebirdRoot& root,
                                               const std::filesystem::path& database);
// "<relation> <rows>" for each relation named.
std::vector<std::string> FirebirdRowCounts(const kestrune::test::FirebirdRoot& root,
                                           const std::filesystem::path& database,
                                           const std::vector<std::string>& relations);
// A root that needs no function library.
kestrune::test::FirebirdRoot::Options PlainRoot();

}  // namespace reading_test
