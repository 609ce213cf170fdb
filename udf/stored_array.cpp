#include "stored_array.h"

#include <ibase.h>

#include <algorithm>
#include <limits>

#include "stored_array/array_layout.h"

namespace vorl_udf {
namespace {

using array_layout::kHeadBytes;
// The descriptor length is a 16-bit field.
constexpr std::uint64_t kLongestDescriptor = 0xffff;
// The server keeps an array's total length in a signed 32-bit field.
constexpr std::uint64_t kLargestArray = std::numeric_limits<std::int32_t>::max();

// RDB$FIELD_TYPE codes of element types; the slice description uses the same
// codes for its element types.
enum FieldType : std::int32_t {
  kShort = 7,
  kLong = 8,
  kQuad = 9,
  kFloat = 10,
  kDate = 12,
  kTime = 13,
  kText = 14,
  kInt64 = 16,
  kBoolean = 23,
  kDouble = 27,
  kTimestamp = 35,
  kVarying = 37,
};

// Bytes 2c 01 read with width 2 give 300. There is no range check here, so callers must first make
// sure that at + width lies inside the span.
std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

void AppendWord(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The length goes into one byte before the name, hence the limit of 255 bytes; an empty name is
// refused too.
void AppendName(std::vector<std::uint8_t>& out, std::uint8_t code, const std::string& name) {
  if (name.empty() || name.size() > 0xff) throw ArrayDataError("the name " + name + " cannot be described");
  out.push_back(code);
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
}

// The cast keeps the two's complement bits, so a lower bound of -1 is written as ff ff ff ff.
void AppendLongLiteral(std::vector<std::uint8_t>& out, std::int32_t value) {
  out.push_back(isc_sdl_long_integer);
  AppendWord(out, static_cast<std::uint32_t>(value), 4);
}

void AppendElementType(std::vector<std::uint8_t>& out, const ArrayColumn& column) {
  switch (column.fieldType) {
    case kShort:
    case kLong:
    case kQuad:
    case kInt64:
      out.push_back(static_cast<std::uint8_t>(column.fieldType));
      // The scale is a signed byte: -2 becomes fe.
      out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(column.scale)));
      return;
    case kText:
    case kVarying:
      // With the column's character set the server copies the bytes as
      // they are instead of converting them.
      out.push_back(column.fieldType == kText ? blr_text2 : blr_varying2);
      AppendWord(out, static_cast<std::uint32_t>(column.characterSet), 2);
      // This is the declared character length even for VARCHAR, without the two bytes
      // StoredElementSize adds.
      AppendWord(out, static_cast<std::uint32_t>(column.length), 2);
      return;
    default:
      out.push_back(static_cast<std::uint8_t>(column.fieldType));
      return;
  }
}

std::string ColumnName(const ArrayColumn& column) { return column.relation + "." + column.field; }

}  // namespace

std::optional<std::uint32_t> StoredElementSize(const ArrayColumn& column) {
  switch (column.fieldType) {
    case kBoolean: return 1;
    case kShort: return 2;
    case kLong:
    case kFloat:
    case kDate:
    case kTime: return 4;
    case kQuad:
    case kInt64:
    case kDouble:
    case kTimestamp: return 8;
    case kText:
      if (column.length <= 0 || column.length > 0xffff) return std::nullopt;
      return static_cast<std::uint32_t>(column.length);
    case kVarying:
      // A 16-bit length, then the characters.
      if (column.length <= 0 || column.length > 0xffff - 2) return std::nullopt;
      // The limit keeps the sum within the descriptor's 16-bit element length: 65533 characters'
      // bytes plus 2 make 65535.
      return static_cast<std::uint32_t>(column.length) + 2;
    default: return std::nullopt;
  }
}

std::optional<std::uint64_t> ElementCount(const ArrayColumn& column) {
  if (column.bounds.empty() || column.bounds.size() > array_layout::kMostDimensions) return std::nullopt;
  std::uint64_t count = 1;
  for (const ArrayBounds& bounds : column.bounds) {
    if (bounds.upper < bounds.lower) return std::nullopt;
    count *= static_cast<std::uint64_t>(static_cast<std::int64_t>(bounds.upper) - bounds.lower + 1);
    if (count > kLargestArray) return std::nullopt;
  }
  return count;
}

std::vector<std::uint8_t> WholeArraySlice(const ArrayColumn& column) {
  if (!StoredElementSize(column)) {
    throw ArrayDataError("column " + ColumnName(column) + " has an element type (" +
                         std::to_string(column.fieldType) + ") that cannot be loaded");
  }
  // Both checks come before any byte is written, because the narrowing casts for text lengths and
  // dimension numbers rely on them.
  if (!ElementCount(column)) throw ArrayDataError("column " + ColumnName(column) + " has unusable bounds");
  std::vector<std::uint8_t> sdl = {isc_sdl_version1, isc_sdl_struct, 1};
  AppendElementType(sdl, column);
  AppendName(sdl, isc_sdl_relation, column.relation);
  AppendName(sdl, isc_sdl_field, column.field);
  // One loop per dimension, nested in dimension order, then the element
  // subscripted by every loop variable.
  for (std::size_t dimension = 0; dimension < column.bounds.size(); ++dimension) {
    // Each loop names its variable by dimension number and carries both bounds. For 1:3 and 0:4,
    // variable 0 runs from 1 to 3 and, inside it, variable 1 from 0 to 4.
    sdl.push_back(isc_sdl_do2);
    sdl.push_back(static_cast<std::uint8_t>(dimension));
    AppendLongLiteral(sdl, column.bounds[dimension].lower);
    AppendLongLiteral(sdl, column.bounds[dimension].upper);
  }
  sdl.insert(sdl.end(), {isc_sdl_element, 1, isc_sdl_scalar, 0});
  sdl.push_back(static_cast<std::uint8_t>(column.bounds.size()));
  for (std::size_t dimension = 0; dimension < column.bounds.size(); ++dimension) {
    sdl.push_back(isc_sdl_variable);
    sdl.push_back(static_cast<std::uint8_t>(dimension));
  }
  sdl.push_back(isc_sdl_eoc);
  return sdl;
}

std::uint64_t MaximumSavedLength(const ArrayColumn& column) {
  const auto size = StoredElementSize(column);
  const auto count = ElementCount(column);
  // A column that cannot be loaded needs no room for elements, since StoredElements throws for it
  // whatever the bytes hold.
  if (!size || !count) return kHeadBytes;
  return *size * *count + kLongestDescriptor;
}

std::span<const std::uint8_t> StoredElements(std::span<const std::uint8_t> saved, const ArrayColumn& column) {
  const auto expectedSize = StoredElementSize(column);
  const auto expectedCount = ElementCount(column);
  if (!expectedSize || !expectedCount) {
    throw ArrayDataError("column " + ColumnName(column) + " cannot take a saved array");
  }
  const std::string value = "the saved array for " + ColumnName(column);
  if (saved.size() < kHeadBytes) {
    throw ArrayDataError(value + " is " + std::to_string(saved.size()) +
                         " bytes long, shorter than an array descriptor");
  }
  const std::uint32_t version = saved[array_layout::kVersionAt];
  const std::uint32_t dimensions = saved[array_layout::kDimensionsAt];
  const std::uint32_t elementLength = ReadLittleEndian(saved, array_layout::kElementLengthAt, 2);
  const std::uint32_t descriptorLength = ReadLittleEndian(saved, array_layout::kDescriptorLengthAt, 2);
  const std::uint32_t count = ReadLittleEndian(saved, array_layout::kCountAt, 4);
  const std::uint32_t totalLength = ReadLittleEndian(saved, array_layout::kTotalLengthAt, 4);
  if (version != array_layout::kVersion) {
    throw ArrayDataError(value + " has an unknown descriptor version " + std::to_string(version));
  }
  if (dimensions != column.bounds.size() || elementLength != *expectedSize || count != *expectedCount) {
    throw ArrayDataError(value + " holds " + std::to_string(count) + " elements of " +
                         std::to_string(elementLength) + " bytes in " + std::to_string(dimensions) +
                         " dimensions; the column takes " + std::to_string(*expectedCount) + " of " +
                         std::to_string(*expectedSize) + " bytes in " + std::to_string(column.bounds.size()));
  }
  const std::uint64_t elementBytes = static_cast<std::uint64_t>(count) * elementLength;
  if (totalLength != elementBytes || descriptorLength < kHeadBytes || descriptorLength > saved.size() ||
      saved.size() - descriptorLength < elementBytes) {
    throw ArrayDataError(value + " is " + std::to_string(saved.size()) + " bytes long; its descriptor (" +
                         std::to_string(descriptorLength) + " bytes) and " + std::to_string(elementBytes) +
                         " bytes of elements do not fit in it");
  }
  return saved.subspan(descriptorLength, static_cast<std::size_t>(elementBytes));
}

std::vector<std::uint8_t> SliceElements(std::span<const std::uint8_t> elements, const ArrayColumn& column) {
  std::vector<std::uint8_t> slice(elements.begin(), elements.end());
  if (column.fieldType != kVarying) return slice;
  const auto slot = StoredElementSize(column);
  // Whole slots guarantee that each length word and its text lie inside the span.
  if (!slot || elements.size() % *slot != 0) {
    throw ArrayDataError("the saved array for " + ColumnName(column) + " does not divide into its elements");
  }
  for (std::size_t at = 0; at < slice.size(); at += *slot) {
    const std::uint32_t used = ReadLittleEndian(elements, at, 2);
    // The clamp keeps the view inside its slot even when the length word is too large, which is
    // only rejected below.
    const std::span<const std::uint8_t> text = elements.subspan(at + 2, std::min<std::size_t>(used, *slot - 2));
    const std::size_t element = at / *slot;
    if (used > static_cast<std::uint32_t>(column.length)) {
      throw ArrayDataError("element " + std::to_string(element) + " of the saved array for " + ColumnName(column) +
                           " claims " + std::to_string(used) + " bytes, more than the column's " +
                           std::to_string(column.length));
    }
    if (std::find(text.begin(), text.end(), 0) != text.end()) {
      throw ArrayDataError("element " + std::to_string(element) + " of the saved array for " + ColumnName(column) +
                           " holds a zero byte, which cannot be loaded");
    }
    // Clearing the slot removes the length word and leftover bytes. The text comes from the
    // untouched input, so overwriting the copy is harmless. At most length bytes go into length +
    // 2, so a terminator always remains: for VARCHAR(3), 02 00 41 42 7a becomes 41 42 00 00 00.
    std::fill(slice.begin() + at, slice.begin() + at + *slot, 0);
    std::copy(text.begin(), text.end(), slice.begin() + at);
  }
  return slice;
}

}  // namespace vorl_udf
