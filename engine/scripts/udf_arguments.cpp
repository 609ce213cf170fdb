#include "scripts/udf_arguments.h"

#include "logger/logger.h"
#include "scripts/type_declaration.h"

namespace {

constexpr int kSlots = 10;

struct ArgumentSlot {
  std::string type;
  int16_t mechanism = 100;
};

// A text argument keeps its character set: without one it takes the
// database's, whose wider characters can take a long CSTRING of NONE past
// the server's limit, and the function with it.
std::string ArgumentType(const Catalogue& catalogue, const CRdbFUNCTION_ARGUMENTS& row) {
  DeclaredType type;
  type.fieldType = static_cast<uint16_t>(row.RDB$FIELD_TYPE);
  type.subType = row.RDB$FIELD_SUB_TYPE;
  type.scale = row.RDB$FIELD_SCALE;
  type.precision = row.RDB$FIELD_PRECISION;
  type.characters = static_cast<uint16_t>(row.RDB$CHARACTER_LENGTH > 0 ? row.RDB$CHARACTER_LENGTH : 0);
  type.bytes = static_cast<uint16_t>(row.RDB$FIELD_LENGTH);
  type.characterSetId = row.RDB$CHARACTER_SET_ID;
  return TypeDeclaration(catalogue, type, DeclarationUse::kExternalArgument);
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
