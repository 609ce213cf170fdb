// The text of a source blob (view, procedure, trigger, check, default) of the
// current row of a system table.
#pragma once

#include <cstdint>
#include <string>

class CTable;

// Empty when the field is null or its blob cannot be read.
std::string ReadBlobText(CTable& table, uint32_t fieldIndex);
