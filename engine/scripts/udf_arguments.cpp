/*
 * Sorts the catalogue rows of one function into an array indexed by argument position, then writes
 * the clause text from that array, so the rows need not arrive in order. Slot 0 describes a
 * directly returned value and the later slots the declared arguments.
 */
#include "scripts/udf_arguments.h"

#include "logger/logger.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"

namespace {

constexpr int kSlots = 10;

struct ArgumentSlot {
  std::string type;
  int16_t mechanism = 100;
};

std::string ArgumentType(const CRdbFUNCTION_ARGUMENTS& row) {
  // Exact numerics are tried first, because the plain type word below carries neither precision
  // nor scale.
  if (auto exact = ExactNumericType(row.RDB$FIELD_TYPE, row.RDB$FIELD_SUB_TYPE, row.RDB$FIELD_SCALE,
                                    row.RDB$FIELD_PRECISION)) {
    return *exact;
  }
  const std::string word = FieldTypeName(row.RDB$FIELD_TYPE, row.RDB$FIELD_SUB_TYPE);
  switch (row.RDB$FIELD_TYPE) {
    case 14:
    case 37:
    case 40:
      // These types need their length: the word CSTRING with length 10 gives CSTRING(10).
      return word + "(" + std::to_string(row.RDB$FIELD_LENGTH) + ")";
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
    // The array has positions 0 to 9 only, so this check must come before the indexing below.
    if (position < 0 || position >= kSlots) continue;
    slots[position].mechanism = row->RDB$MECHANISM;
    slots[position].type = ArgumentType(*row);
    // Position 0 never raises this, so a function with only a return row gets an empty argument
    // list.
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
