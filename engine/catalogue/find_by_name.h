// Positions a system table on the row whose first field is a given name.
#pragma once

#include <cstdint>

class CSysTable;

// The number of rows passed before the row whose field 0 equals name exactly
// (that row is then current with its row members loaded); a negative number
// when no row matches (-1 for a table without rows); kCancelled.
int32_t FindByName(CSysTable& table, const char* name);
