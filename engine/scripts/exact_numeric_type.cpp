#include "scripts/exact_numeric_type.h"

#include <algorithm>

#include "records/field_type.h"
#include "scripts/script_dialect.h"

namespace {

// Dialect 1 stores a NUMERIC or DECIMAL of 10 to 18 digits as a DOUBLE
// PRECISION with its scale, and leaves the precision unset; only those digits
// make it so again. Dialect 3 (a dialect 1 database turned dialect 3 keeps
// such columns) would store them as integers, rounding the values: there the
// column stays a DOUBLE PRECISION, its values whole and its scale lost.
std::optional<std::string> ScaledDoubleType(int16_t subType, int16_t scale, int16_t precision) {
  if (scale >= 0 || !ScriptsForDialect1()) return std::nullopt;
  constexpr int kFewestDigits = 10;
  constexpr int kDefaultDigits = 15;
  constexpr int kMostDigits = 18;
  const int declared = precision > 0 ? static_cast<int>(precision) : kDefaultDigits;
  const int digits = std::clamp(declared, kFewestDigits, kMostDigits);
  const int places = std::min(-static_cast<int>(scale), digits);
  const char* word = subType == 2 ? "DECIMAL" : "NUMERIC";
  return std::string(word) + "(" + std::to_string(digits) + ", " + std::to_string(places) + ")";
}

}  // namespace

std::optional<std::string> ExactNumericType(int16_t fieldType, int16_t subType, int16_t scale,
                                            int16_t precision) {
  if (fieldType == field_type::kDouble) return ScaledDoubleType(subType, scale, precision);
  const StoredType* storage = StoredTypeOfField(static_cast<uint16_t>(fieldType));
  if (storage == nullptr || storage->exactDigits == 0) return std::nullopt;
  const int maxPrecision = storage->exactDigits;
  const bool exact = subType == 1 || subType == 2 || scale != 0;
  if (!exact) {
    // The narrow integers are declared by the words of their field types.
    if (storage->length <= 4) return std::nullopt;
    return std::string(storage->sqlName);
  }
  // Files of old versions leave the precision 0: the storage's widest then.
  int digits = precision > 0 ? precision : maxPrecision;
  digits = std::clamp(std::max(digits, -static_cast<int>(scale)), 1, std::max(maxPrecision, 18));
  const int places = std::clamp(-static_cast<int>(scale), 0, digits);
  const char* word = subType == 2 ? "DECIMAL" : "NUMERIC";
  return std::string(word) + "(" + std::to_string(digits) + ", " + std::to_string(places) + ")";
}
