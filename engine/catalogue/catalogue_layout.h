// The layout a system relation has in this very file, as the file's own
// RDB$RELATION_FIELDS and RDB$FIELDS describe it. Newer versions add fields
// that the built-in layouts do not know, and relations the engine has no
// layout for at all (RDB$PACKAGES).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;
class CSysTable;

struct CatalogueField {
  std::string name;
  uint16_t fieldType;
  int16_t subType;
  uint16_t length;
};

// The relation's fields in field id order. Empty when the catalogue does not
// describe a layout the record reader can place: field ids missing or twice,
// a domain missing or of a type without a known width, more fields than one
// word of null flags covers; also when cancelled.
std::vector<CatalogueField> CatalogueLayout(CDatabase& database, const char* relationName);

// Adds to a system table the fields the catalogue lists after its built-in
// ones. The built-in fields keep their places; nothing is added when the
// catalogue's first fields are not the built-in ones.
void ExtendBuiltInLayout(CSysTable& table, const std::vector<CatalogueField>& layout);

// The built-in tables whose newer fields the schema passes read; their
// optional row members are found afterwards. Call once the catalogue is open.
void ExtendSystemLayouts(CDatabase& database);
