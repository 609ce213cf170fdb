// The type part of a procedure parameter or PSQL function argument as a
// declaration writes it, from what the catalogue holds about it.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/catalogue.h"

struct ParameterSource {
  std::string fieldSource;
  std::string relationName;
  std::string fieldName;
  // 1: declared TYPE OF a domain or column.
  int16_t mechanism = 0;
  int16_t nullFlag = 0;
  // "= value" or "DEFAULT value", as declared.
  std::string defaultSource;
};

// TYPE OF COLUMN T.C, TYPE OF D, the domain D, or the type of the
// parameter's own implicit domain; then NOT NULL and the default. Empty
// type text when the implicit domain is missing from RDB$FIELDS.
std::string ParameterType(const Catalogue& catalogue, const ParameterSource& parameter);
