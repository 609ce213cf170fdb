// The layout a system relation has in this very file, as the file's own
// RDB$RELATION_FIELDS and RDB$FIELDS describe it. Newer versions add fields
// that the built-in layouts do not know, and relations the engine has no
// layout for at all (RDB$PACKAGES).
#pragma once

#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "records/record_format.h"

class Logger;

// The relation's fields in field id order. Empty when the catalogue does not
// describe a layout the record reader can place: field ids missing or twice,
// a domain missing or of a type without a known width.
std::vector<LayoutField> CatalogueLayout(const Catalogue& catalogue, std::string_view relationName, Logger& log);

// The built-in layout with the fields the catalogue lists after the
// built-in ones. The built-in fields keep their places; nothing is added
// when the catalogue's first fields are not the built-in ones.
std::vector<LayoutField> ExtendedLayout(const std::vector<LayoutField>& builtIn,
                                        const std::vector<LayoutField>& catalogue, std::string_view relationName,
                                        Logger& log);
