#include "scripts/table_file_name.h"

#include <algorithm>
#include <cctype>

namespace {

// Stems of the schema scripts, and device names that Windows refuses as
// file names whatever their extension.
const char* const kReservedStems[] = {"DATABASE", "UDFS",  "EXCEPTIONS", "GENERATORS", "DOMAINS",
                                      "INDICES",  "VIEWS", "PROCEDURES", "CONSTRAINTS", "ROLES",
                                      "GRANTS",   "TRIGGERS", "COMMENTS", "LOADFUNCTIONS", "DROPLOADFUNCTIONS",
                                      "SETTINGS", "COMPUTEDCOLUMNS", "DOMAINCHECKS", "RUNME",    "CON",      "PRN",
                                      "AUX",      "NUL",   "BLOB"};

bool IsSafeByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'; }

// Kept in a suffixed stem; alone it would clash with the upper-case name on
// file systems that ignore case.
bool IsKeptByte(char c) { return IsSafeByte(c) || (c >= 'a' && c <= 'z'); }

bool IsReserved(std::string_view stem) {
  for (const char* reserved : kReservedStems)
    if (stem == reserved) return true;
  // COM1..COM9, LPT1..LPT9.
  if (stem.size() == 4 && (stem.substr(0, 3) == "COM" || stem.substr(0, 3) == "LPT") && stem[3] >= '1' &&
      stem[3] <= '9') {
    return true;
  }
  return false;
}

// "T_0002" is the second row script of table "T", and "T_versions" the
// script of its other versions, which a file system that ignores case takes
// for "T_VERSIONS".
bool LooksLikeScriptOfAnother(std::string_view stem) {
  if (stem.ends_with("_VERSIONS")) return true;
  if (stem.size() < 6) return false;
  const std::string_view tail = stem.substr(stem.size() - 5);
  return tail[0] == '_' && std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string TableFileStem(std::string_view storedName, uint16_t relationId) {
  const bool plain = !storedName.empty() && std::all_of(storedName.begin(), storedName.end(), IsSafeByte) &&
                     !IsReserved(storedName) && !LooksLikeScriptOfAnother(storedName);
  if (plain) return std::string(storedName);
  std::string stem;
  stem.reserve(storedName.size() + 8);
  for (char c : storedName) stem.push_back(IsKeptByte(c) ? c : '_');
  return stem + "-" + std::to_string(relationId);
}
