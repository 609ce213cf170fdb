// A user table's record format laid out from its columns, for when the
// catalogue's own copy of the format is lost. The server lays out a format
// the same way from the same columns; a record of that format decodes to
// exactly the derived length, which is how the reader tells whether the
// derivation fits a record at all.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/field_descriptor.h"
#include "records/record_format.h"

RecordFormat DeriveRecordFormat(const std::vector<FieldDescriptor>& fields, uint16_t number);
