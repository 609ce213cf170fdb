// The SQL literal of a value taken out of a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/field_descriptor.h"
#include "records/value.h"

// Appends the literal of a column's value as the column's type writes it:
// texts of an OCTETS column, and texts with zero bytes, in hexadecimal; a
// CHAR without its padding; NUMERIC and DECIMAL with the column's scale (NULL
// for a scale no column has: positive, or more than 38 decimals).
// False (nothing appended) when the value is not of the column's type.
bool AppendColumnLiteral(const Value& value, const FieldDescriptor& column, bool octets, std::string& out);

// Appends the literal of a value as an older record format stored it, for a
// column whose type changed since; the server converts it when it loads it.
// NULL for a scale no column has, as above.
// False (nothing appended) for a blob.
bool AppendStoredLiteral(const Value& value, int8_t scale, bool hexText, std::string& out);

// The zone id of a TIME or TIMESTAMP WITH TIME ZONE that names no zone the
// server knows: its literal keeps the instant in UTC and loses the zone.
std::optional<uint16_t> UnnamedTimeZone(const Value& value);
