// The columns of a user table as its record format stores them, where the
// catalogue lost some: RDB$FORMATS gives every stored field's id, type,
// length and scale, so a column whose RDB$RELATION_FIELDS row is lost still
// has its values, and one whose domain is lost or disagrees with the format
// still has its type.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"
#include "pages/read_context.h"
#include "records/table.h"

// The column's type as the format item stores it, character set included
// (the catalogue's character sets give a text's length in characters).
void TypeColumnFromItem(FieldDescriptor& field, const FormatItem& item, const Catalogue& catalogue,
                        const OdsVersion& ods);

// Makes every field the table's current format stores a column of the
// table: a field without a column gets the name FIELD_<field id> (made
// unique) and the type of its format item; a column whose domain is lost, or
// whose domain stores its values otherwise than the format, gets the
// format's type, character set included (the catalogue's character sets
// give a text's length in characters). Each change is logged; made-up names
// go to lostNames. An array column so made is left untyped (isArray, no SQL
// type) for TypeArrayColumnsFromValues.
void CompleteColumnsFromFormat(TableInfo& table, int16_t currentFormat, const Catalogue& catalogue,
                               const ReadContext& context);
