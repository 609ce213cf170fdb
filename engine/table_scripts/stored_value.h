// Values of records written in an older record format: a column whose type
// was changed since still holds the value in the type of the record's own
// format, and the server converts it to the column's type when it loads it.
#pragma once

#include <cstdint>
#include <string>

#include "records/record_format.h"
#include "records/table.h"

// The format item of field id in the current record's format; null when the
// table has no formats or the record's format does not hold the field.
const FormatItem* RecordItem(const CTable& table, uint16_t fieldId);
// The item of field id in the table's newest format; null when none.
const FormatItem* NewestItem(const CTable& table, uint16_t fieldId);
// True when the two items store the value the same way.
bool SameStorage(const FormatItem& a, const FormatItem& b);
// Appends the literal of the value that item describes in the current
// record; false (nothing appended) for a type it does not know or a value
// outside the record.
bool AppendStoredLiteral(const CTable& table, const FormatItem& item, bool hexText, std::string& out);
