// The type part of a procedure parameter or PSQL function argument as a
// declaration writes it, from what the catalogue holds about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

class Logger;

// TYPE OF COLUMN T.C, TYPE OF D, the domain D, or the type of the
// parameter's own implicit domain; then NOT NULL and the default. Empty
// type text when the implicit domain is missing from RDB$FIELDS. Nothing
// when the default, or the implicit domain's computed source, is not one
// piece: a routine without the default or type its callers count on would
// be another routine, so the caller leaves it out; the log names the
// parameter as "<routine>, parameter <name>".
std::optional<std::string> ParameterType(const Catalogue& catalogue, Logger& log, std::string_view parameterName,
                                         const ParameterSource& parameter);
