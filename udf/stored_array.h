// An array value as the recovery engine saved it, and the slice that loads
// it back into a column of the rebuilt database.
//
// The saved bytes are the array exactly as the old server stored it: its
// internal array descriptor, then the elements. The descriptor's fixed head
// tells where the elements start and how many there are; the rest of it (one
// entry per dimension) holds the writing server's own in-memory descriptors,
// whose size depends on that server's pointer width, so it is not read. The
// element layout comes from the target column instead, and the head must
// agree with it before a single element is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorl_udf {

// Saved bytes that do not fit the column, described for the user.
class ArrayDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArrayBounds {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
};

// A column's array type as the target database's catalogue describes it.
struct ArrayColumn {
  std::string relation;
  std::string field;
  // RDB$FIELD_TYPE, RDB$FIELD_SCALE, RDB$FIELD_LENGTH (bytes) and
  // RDB$CHARACTER_SET_ID of the column's domain.
  std::int32_t fieldType = 0;
  std::int32_t scale = 0;
  std::int32_t length = 0;
  std::int32_t characterSet = 0;
  // One per dimension, first dimension first.
  std::vector<ArrayBounds> bounds;
};

// Bytes of one element as the server stores it; nullopt for a type that is
// not loaded as an array element.
std::optional<std::uint32_t> StoredElementSize(const ArrayColumn& column);

// Elements of the whole array; nullopt when a dimension is empty or
// reversed or the array is larger than a server can hold.
std::optional<std::uint64_t> ElementCount(const ArrayColumn& column);

// The slice description (SDL) of the whole array in the stored element
// layout, first dimension outermost as the server lays elements out.
// Throws ArrayDataError for a column it cannot describe.
std::vector<std::uint8_t> WholeArraySlice(const ArrayColumn& column);

// The element bytes of a saved array value, after its descriptor head has
// been checked against the column. Throws ArrayDataError.
std::span<const std::uint8_t> StoredElements(std::span<const std::uint8_t> saved,
                                             const ArrayColumn& column);

// The elements in the layout a slice exchanges them in. The server hands
// VARCHAR elements over a slice as zero-terminated texts in slots of the
// stored size, not with their stored length word; every other type is
// exchanged as stored. Throws ArrayDataError for a VARCHAR element whose
// length word exceeds the column or whose text holds a zero byte, which a
// zero-terminated slot cannot carry.
std::vector<std::uint8_t> SliceElements(std::span<const std::uint8_t> elements, const ArrayColumn& column);

// The most saved bytes a value of this column can take: the elements and
// the longest descriptor a server writes. Reading stops there.
std::uint64_t MaximumSavedLength(const ArrayColumn& column);

}  // namespace vorl_udf
