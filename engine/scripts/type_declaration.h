// The one place a type is declared from what the catalogue holds: CREATE
// DOMAIN, a column without a domain of its own, a procedure's or function's
// parameter and an external function's argument all write it here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "records/field_descriptor.h"

// What a declaration is written from, whichever catalogue row gave it.
struct DeclaredType {
  uint16_t fieldType = 0;
  int16_t subType = 0;
  int16_t scale = 0;
  // As stored; 0 where an older version kept none.
  int16_t precision = 0;
  // A text's declared length: in characters where the row keeps them (0 where
  // it does not), else in bytes.
  uint16_t characters = 0;
  uint16_t bytes = 0;
  int16_t segmentLength = 0;
  // None where the row names no character set.
  std::optional<int16_t> characterSetId;
  std::vector<ArrayBound> bounds;
};

// Where a declaration stands: an external function's argument takes a BLOB
// by that word alone, and no array.
enum class DeclarationUse { kDomainOrColumn, kExternalArgument };

// Type word and size, array bounds, character set: "VARCHAR(20)[1:4]
// CHARACTER SET WIN1252", "NUMERIC(9, 2)", "BLOB SUB_TYPE 1 SEGMENT SIZE 80".
// A text names its character set whenever the catalogue holds its row, and
// NONE always: without it the text would take the database's.
std::string TypeDeclaration(const Catalogue& catalogue, const DeclaredType& type,
                            DeclarationUse use = DeclarationUse::kDomainOrColumn);

// The bounds of a domain's dimensions in their order whatever order the rows
// are stored in; none when a dimension is missing, for a declaration of
// fewer dimensions would not hold the stored arrays.
std::vector<ArrayBound> DomainBounds(const Catalogue& catalogue, const std::string& domainName, int16_t dimensions);
