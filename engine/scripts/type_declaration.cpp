#include "scripts/type_declaration.h"

#include <algorithm>

#include "catalogue/character_set_ids.h"
#include "records/field_type.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"
#include "scripts/sql_name.h"

namespace {

// "[lower:upper, ...]"; empty for a type that is no array.
std::string BoundsList(const std::vector<ArrayBound>& bounds) {
  if (bounds.empty()) return {};
  std::string list = "[";
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (i > 0) list += ", ";
    list += std::to_string(bounds[i].lower) + ":" + std::to_string(bounds[i].upper);
  }
  return list + "]";
}

// A text's length in characters; where the row kept only bytes, as many
// characters as its character set fits in them.
int Characters(const DeclaredType& type, const CRdbCHARACTER_SETS* set) {
  if (type.characters > 0) return type.characters;
  const int bytesPerCharacter = set != nullptr && set->RDB$BYTES_PER_CHARACTER > 0 ? set->RDB$BYTES_PER_CHARACTER : 1;
  return std::max(1, type.bytes / bytesPerCharacter);
}

// The name of a text's character set; NONE has the same id in every server.
std::string CharacterSetName(const CRdbCHARACTER_SETS* set, std::optional<int16_t> id) {
  if (set != nullptr) return set->RDB$CHARACTER_SET_NAME;
  return id == character_set::kNone ? "NONE" : "";
}

bool TakesLength(uint16_t fieldType) {
  return fieldType == field_type::kChar || fieldType == field_type::kVarchar || fieldType == field_type::kCstring;
}

}  // namespace

std::string TypeDeclaration(const Catalogue& catalogue, const DeclaredType& type, DeclarationUse use) {
  const bool argument = use == DeclarationUse::kExternalArgument;
  const CRdbCHARACTER_SETS* set = type.characterSetId ? catalogue.CharacterSet(*type.characterSetId) : nullptr;
  const bool binary = IsBinaryString(type.fieldType, type.subType, type.characterSetId.value_or(0));
  std::string text;
  if (auto exact = ExactNumericType(static_cast<int16_t>(type.fieldType), type.subType, type.scale, type.precision)) {
    text = *exact;
  } else if (type.fieldType == field_type::kBlob && argument) {
    return "BLOB";
  } else if (type.fieldType == field_type::kBlob) {
    text = "BLOB SUB_TYPE " + std::to_string(type.subType) + " SEGMENT SIZE " + std::to_string(type.segmentLength);
  } else if (TakesLength(type.fieldType)) {
    text = binary ? BinaryStringName(type.fieldType) : FieldTypeName(type.fieldType, type.subType);
    text += "(" + std::to_string(Characters(type, set)) + ")";
  } else {
    text = FieldTypeName(type.fieldType, type.subType);
  }
  if (!argument) text += BoundsList(type.bounds);
  const bool textual = IsTextualType(type.fieldType, type.subType) || type.fieldType == field_type::kCstring;
  const std::string characterSet = CharacterSetName(set, type.characterSetId);
  if (textual && !binary && !characterSet.empty()) text += " CHARACTER SET " + SqlName(characterSet);
  return text;
}

std::vector<ArrayBound> DomainBounds(const Catalogue& catalogue, const std::string& domainName, int16_t dimensions) {
  if (dimensions <= 0) return {};
  std::vector<std::optional<ArrayBound>> found(static_cast<size_t>(dimensions));
  for (const CRdbFIELD_DIMENSIONS* row : catalogue.Dimensions(domainName)) {
    if (row->RDB$DIMENSION < 0 || row->RDB$DIMENSION >= dimensions) continue;
    // A damaged row with the bounds the wrong way round keeps its upper one.
    const int32_t lower = row->RDB$LOWER_BOUND <= row->RDB$UPPER_BOUND ? row->RDB$LOWER_BOUND : 1;
    found[static_cast<size_t>(row->RDB$DIMENSION)] = ArrayBound{lower, row->RDB$UPPER_BOUND};
  }
  std::vector<ArrayBound> bounds;
  for (const std::optional<ArrayBound>& bound : found) {
    if (!bound) return {};
    bounds.push_back(*bound);
  }
  return bounds;
}
