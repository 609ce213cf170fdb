// Views of a database's catalogue that the tests compare with what Firebird
// itself reports, and the proof that the built-in layouts fit the file.
#pragma once

#include <string>
#include <vector>

#include "catalogue/database.h"

namespace reading_test {

// One line per column of every user relation, by relation id and column
// position: "<id> <relation> <column> <type>/<sub type> len <length> scale <scale>"
// (for a BLOB the length is its segment length).
std::vector<std::string> UserColumnListing(const CDatabase& database);

// "<relation> <rows>" for every user relation that opens as a table.
std::vector<std::string> UserRowCounts(const CDatabase& database);

// Where the built-in layout of a system table differs from the layout that
// the file's own catalogue gives that relation, and decoded records whose
// length differs from the catalogue's layout. Empty when the layouts fit.
std::vector<std::string> LayoutMismatches(const CDatabase& database);

}  // namespace reading_test
