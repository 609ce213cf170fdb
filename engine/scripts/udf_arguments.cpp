#include "scripts/udf_arguments.h"

#include <algorithm>

#include "logger/logger.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"
#include "scripts/sql_name.h"

namespace {

constexpr int kSlots = 10;

struct ArgumentSlot {
  std::string type;
  int16_t mechanism = 100;
};

// The declared length of a text argument counts characters, which the
// stored length counts in bytes; older versions keep no character length.
int ArgumentCharacters(const CRdbFUNCTION_ARGUMENTS& row, const CRdbCHARACTER_SETS* set) {
  if (row.RDB$CHARACTER_LENGTH > 0) return row.RDB$CHARACTER_LENGTH;
  const int bytesPerCharacter = set != nullptr && set->RDB$BYTES_PER_CHARACTER > 0 ? set->RDB$BYTES_PER_CHARACTER : 1;
  return std::max(1, row.RDB$FIELD_LENGTH / bytesPerCharacter);
}

// A text argument keeps its character set: without one it takes the
// database's, whose wider characters can take a long CSTRING of NONE past
// the server's limit, and the function with it.
std::string ArgumentType(const Catalogue& catalogue, const CRdbFUNCTION_ARGUMENTS& row) {
  if (auto exact = ExactNumericType(row.RDB$FIELD_TYPE, row.RDB$FIELD_SUB_TYPE, row.RDB$FIELD_SCALE,
                                    row.RDB$FIELD_PRECISION)) {
    return *exact;
  }
  const std::string word = FieldTypeName(row.RDB$FIELD_TYPE, row.RDB$FIELD_SUB_TYPE);
  switch (row.RDB$FIELD_TYPE) {
    case 14:
    case 37:
    case 40: {
      const CRdbCHARACTER_SETS* set = catalogue.CharacterSet(row.RDB$CHARACTER_SET_ID);
      std::string type = word + "(" + std::to_string(ArgumentCharacters(row, set)) + ")";
      if (set != nullptr && !set->RDB$CHARACTER_SET_NAME.empty()) {
        type += " CHARACTER SET " + SqlName(set->RDB$CHARACTER_SET_NAME);
      }
      return type;
    }
    default:
      return word;
  }
}

}  // namespace

std::string UdfArguments(const Catalogue& catalogue, const std::string& functionName, int16_t returnArgument,
                         Logger& log) {
  ArgumentSlot slots[kSlots];
  int highest = 0;
  for (const CRdbFUNCTION_ARGUMENTS* row : catalogue.FunctionArguments(functionName)) {
    const int position = row->RDB$ARGUMENT_POSITION;
    // A package may hold a function of the same name.
    if (!row->RDB$PACKAGE_NAME.empty()) continue;
    if (position >= kSlots) log.Error("Function can't have more than 10 parameters!");
    if (position < 0 || position >= kSlots) continue;
    slots[position].mechanism = row->RDB$MECHANISM;
    slots[position].type = ArgumentType(catalogue, *row);
    if (position > highest) highest = position;
  }
  // A function that returns through one of its arguments has no row at
  // position 0, and that argument must still be declared.
  std::string output;
  for (int i = 1; i <= highest; ++i) {
    if (i > 1) output += ", ";
    output += slots[i].type;
  }
  output += "\n\tRETURNS ";
  if (returnArgument != 0) {
    output += "PARAMETER " + std::to_string(returnArgument);
  } else {
    output += slots[0].type;
    if (slots[0].mechanism == 0) output += " BY VALUE";
    if (slots[0].mechanism == -1) output += " FREE_IT";
  }
  return output + "\n";
}
