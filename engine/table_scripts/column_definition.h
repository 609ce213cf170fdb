// The declaration of one column in a table's definition script.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/field_descriptor.h"

class CDatabase;

// What the column's domain row in RDB$FIELDS adds to its descriptor.
struct DomainDetails {
  bool found = false;
  int16_t dimensions = 0;
  int16_t characterSetId = 0;
  int16_t storedPrecision = 0;
  std::string computedSource;
};

// Finds the domain row of the column and reads what the definition needs.
// Throws on a fault in the damaged catalogue.
DomainDetails ReadDomainDetails(CDatabase& database, const FieldDescriptor& field);

// The column's text, e.g. "NAME" VARCHAR(20) CHARACTER SET UTF8 DEFAULT '' NOT NULL.
// Marks the descriptor as an array when its domain has dimensions.
std::string ColumnDefinition(CDatabase& database, FieldDescriptor& field);
