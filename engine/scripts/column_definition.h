// The declaration of one column in a table's definition script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "records/field_descriptor.h"
#include "scripts/left_out_parts.h"

// What the column's domain row in RDB$FIELDS adds to its descriptor.
struct DomainDetails {
  bool found = false;
  int16_t dimensions = 0;
  int16_t characterSetId = 0;
  int16_t collationId = 0;
  int16_t storedPrecision = 0;
  std::string computedSource;
  std::string computedBlr;
};

DomainDetails ReadDomainDetails(const Catalogue& catalogue, const FieldDescriptor& field);

// The column's type where no domain carries it: type word and size, array
// bounds, character set.
std::string ColumnType(const Catalogue& catalogue, const FieldDescriptor& field);

// Whether the column's definition rests on what the rebuilding server may
// lack or refuse: a domain of its own, a default, a collation other than its
// character set's, or a character set outside those built into every server
// (NONE, OCTETS, ASCII, UNICODE_FSS, UTF8).
bool MayFailOnServer(const Catalogue& catalogue, const FieldDescriptor& field);

// A type every server takes and that holds every value the column's row
// scripts give it: its built-in type and array bounds, text in character set
// NONE at its length in bytes.
std::string StandInType(const Catalogue& catalogue, const FieldDescriptor& field);

class Logger;

// The column's text, e.g. "NAME" VARCHAR(20) CHARACTER SET UTF8 DEFAULT '' NOT NULL.
// A default that is not one piece (see UsableStoredText) is left out and
// the column kept; a computed column whose source is not one piece gives
// nothing: it holds no data, and the table is written without it. Either is
// counted in leftOut. The log names the column as "<table>, column <name>".
std::optional<std::string> ColumnDefinition(const Catalogue& catalogue, Logger& log, std::string_view table,
                                            const FieldDescriptor& field, LeftOutParts& leftOut);
