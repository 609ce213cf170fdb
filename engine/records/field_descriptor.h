// One column of a user table as the catalogue describes it: its name, its
// domain's type and where its values lie in the record formats.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One dimension's subscripts of an array column.
struct ArrayBound {
  int32_t lower = 0;
  int32_t upper = 0;
};

struct FieldDescriptor {
  std::string name;
  std::string source;  // the domain
  uint16_t sqlType = 0;
  uint16_t fieldType = 0;
  int16_t subType = 0;
  uint16_t length = 0;  // bytes; a BLOB's segment length
  int16_t precision = 0;
  int16_t scale = 0;
  uint16_t fieldId = 0;
  uint16_t position = 0;
  bool computed = false;
  uint16_t characterLength = 0;
  bool notNull = false;
  std::string defaultSource;
  // The BLR the server keeps beside the default's source.
  std::string defaultBlr;
  bool isArray = false;
  // The bounds of an array column typed from its stored values, whose
  // domain is lost; empty where the domain's dimensions hold them.
  std::vector<ArrayBound> arrayBounds;
  // A collation the column names itself, over its domain's.
  std::optional<int16_t> collationId;
  // The character set of a column typed from its record format, whose
  // domain is lost: the format item names it.
  std::optional<int16_t> characterSetId;
  // The sequence of an identity column; empty for any other.
  std::string identitySequence;
  // GENERATED ALWAYS: rows keep their stored values only by overriding it.
  bool identityAlways = false;
};
