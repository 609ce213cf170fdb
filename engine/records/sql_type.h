// Classification of fields by type code, their byte sizes and the layout of
// built-in records.
#pragma once

#include <cstdint>

#include "catalogue/field_descriptor.h"

// Bytes a value of the field takes in a record; a VARCHAR's 2-byte length
// word comes on top.
uint16_t FieldByteSize(const FieldDescriptor& field);
// Values of these field types start on an 8-byte boundary of the record in
// Firebird files from ODS 11 on; on 4 bytes elsewhere.
bool NeedsEightByteAlignment(uint16_t fieldType);
// Derives the SQL type from the field type and sub type (user columns).
void SetSqlType(FieldDescriptor& field);
// The type word the scripts write for an SQL type; "UNKNOWN" outside 1..15.
const char* SqlTypeName(uint16_t sqlType);
// Lays out a built-in record: every descriptor's offset, counted from the end
// of the 4 null-flag bytes. False when cancelled part-way.
bool ComputeFieldOffsets(FieldDescriptor* fields, uint16_t count);
