// The argument list and RETURNS clause of an external function.
#include <cstring>
#include <string>

#include "catalogue/exact_numeric_type.h"
#include "catalogue/field_type_name.h"
#include "catalogue/system_tables.h"
#include "logger/logger.h"
#include "run/run_state.h"

namespace {

constexpr int kSlots = 10;

struct ArgumentSlot {
  std::string type;
  int16_t mechanism = 100;
};

std::string ArgumentType(const CRdbFUNCTION_ARGUMENTS& row) {
  if (auto exact = ExactNumericType(row.RDB$FIELD_TYPE, row.RDB$FIELD_SUB_TYPE, row.RDB$FIELD_SCALE,
                                    row.RDB$FIELD_PRECISION)) {
    return *exact;
  }
  const std::string word = FieldTypeName(row.RDB$FIELD_TYPE, row.RDB$FIELD_SUB_TYPE);
  switch (row.RDB$FIELD_TYPE) {
    case 14:
    case 37:
    case 40:
      return word + "(" + std::to_string(row.RDB$FIELD_LENGTH) + ")";
    default:
      return word;
  }
}

}  // namespace

int32_t CRdbFUNCTION_ARGUMENTS::GetUdfArguments(const char* functionName, int16_t returnArgument,
                                                std::string& output) {
  ArgumentSlot slots[kSlots];
  int32_t count = 0;
  int highest = 0;
  for (FirstRow(); !AtEnd(); NextRow()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    const int position = RDB$ARGUMENT_POSITION;
    // A package may hold a function of the same name.
    const bool ofFunction = std::strcmp(RDB$FUNCTION_NAME, functionName) == 0 && RDB$PACKAGE_NAME[0] == '\0';
    if (ofFunction && position >= 0 && position < kSlots) {
      ++count;
      slots[position].mechanism = RDB$MECHANISM;
      slots[position].type = ArgumentType(*this);
      if (position > highest) highest = position;
    } else if (position >= kSlots) {
      Log().Error("Function can't have more than 10 parameters!");
    }
  }
  // Every argument from position 1 to the highest one found: a function that
  // returns through one of its arguments has no row at position 0, and that
  // argument must still be declared.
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
  output += "\n";
  return count;
}
