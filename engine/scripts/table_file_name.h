// The file name a table's scripts and blob folder are named after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The stored table name itself when it is a safe, unique file name stem:
// upper-case letters, digits, '_' and '$' only, and not a name that another
// file of the script set or a device could take (row scripts end in _0002
// and so on, scripts of other versions in _versions). Any other name has each
// byte other than those and lower-case letters replaced by '_' and
// "-<relation id>" appended, so it stays
// inside the recovered folder and differs from every other table's stem
// (plain stems never hold '-'), also on file systems that ignore case.
std::string TableFileStem(std::string_view storedName, uint16_t relationId);
