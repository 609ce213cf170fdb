// What the catalogue says each column's values may be, and whether a value
// found suspect may become NULL there: a NULL in a NOT NULL column, or in a
// primary key, would cost the whole row at rebuild, so those keep it.
#pragma once

#include <set>
#include <string>

#include "catalogue/catalogue.h"
#include "records/field_descriptor.h"
#include "records/suspect_value.h"

struct ColumnValueRules {
  ValueLimits limits;
  bool mayBeNull = true;
};

// The columns of the relation's primary key.
std::set<std::string> PrimaryKeyColumns(const Catalogue& catalogue, const std::string& relation);

ColumnValueRules RulesOf(const Catalogue& catalogue, const FieldDescriptor& field,
                         const std::set<std::string>& primaryKey);
