// Saved array values checked against their column and turned into a slice,
// without a server.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <ibase.h>

#include "stored_array.h"

namespace {

using namespace vorl_udf;

// Both bounds are inclusive, so this is 2 × 3 = 6 elements of 4 bytes, the 24 bytes of element
// data used in the tests below.
ArrayColumn IntegerMatrix() {
  ArrayColumn column;
  column.relation = "T";
  column.field = "A";
  column.fieldType = 8;  // INTEGER
  column.bounds = {{1, 2}, {0, 2}};
  return column;
}

ArrayColumn ShortTexts() {
  ArrayColumn column;
  column.relation = "T";
  column.field = "V";
  column.fieldType = 37;  // VARCHAR(3)
  column.length = 3;
  column.characterSet = 4;
  column.bounds = {{1, 2}};
  return column;
}

// Writes the lowest `width` bytes of the value, low byte first. The vector must already reach `at
// + width`, since nothing is grown here.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A saved value as a server writes it: the descriptor head, one entry per
// dimension of entryBytes (24 from a 32-bit server, 32 from a 64-bit one),
// then the elements.
std::vector<std::uint8_t> Saved(std::uint8_t dimensions, std::uint16_t elementLength, std::uint32_t count,
                                std::size_t entryBytes, const std::vector<std::uint8_t>& elements) {
  // Two dimensions give 16 + 2 × 24 = 64 bytes, or 80 with entries of 32. The entries keep the
  // 0xcc filler, so an accepted value shows that their contents were not relied on.
  const std::size_t descriptor = 16 + dimensions * entryBytes;
  std::vector<std::uint8_t> bytes(descriptor, 0xcc);
  bytes[0] = 1;
  bytes[1] = dimensions;
  PutWord(bytes, 2, 1, 2);
  PutWord(bytes, 4, elementLength, 2);
  PutWord(bytes, 6, static_cast<std::uint32_t>(descriptor), 2);
  PutWord(bytes, 8, count, 4);
  PutWord(bytes, 12, count * elementLength, 4);
  bytes.insert(bytes.end(), elements.begin(), elements.end());
  return bytes;
}

// Neighbouring bytes differ and start at 1, so elements taken from a shifted position cannot
// compare equal.
std::vector<std::uint8_t> Sequence(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  return bytes;
}

TEST(StoredArray, DescribesTheWholeArrayFirstDimensionOutermost) {
  // Names are preceded by their length. Each do2 opens a loop over one dimension, with its lower
  // and upper bound as four-byte integers, low byte first. The element then takes loop variables 0
  // and 1 as its two subscripts, so the last dimension varies fastest.
  const std::vector<std::uint8_t> expected = {
      isc_sdl_version1, isc_sdl_struct, 1, blr_long, 0,
      isc_sdl_relation, 1, 'T', isc_sdl_field, 1, 'A',
      isc_sdl_do2, 0, isc_sdl_long_integer, 1, 0, 0, 0, isc_sdl_long_integer, 2, 0, 0, 0,
      isc_sdl_do2, 1, isc_sdl_long_integer, 0, 0, 0, 0, isc_sdl_long_integer, 2, 0, 0, 0,
      isc_sdl_element, 1, isc_sdl_scalar, 0, 2, isc_sdl_variable, 0, isc_sdl_variable, 1,
      isc_sdl_eoc};
  EXPECT_EQ(WholeArraySlice(IntegerMatrix()), expected);

  // Texts carry the column's character set, so the server copies them as they are.
  const std::vector<std::uint8_t> texts = WholeArraySlice(ShortTexts());
  // The element type starts after the version, the struct verb and its count. It is followed by
  // the character set 4 and the length 3, each as two bytes with the low one first.
  EXPECT_EQ(std::vector<std::uint8_t>(texts.begin() + 3, texts.begin() + 8),
            (std::vector<std::uint8_t>{blr_varying2, 4, 0, 3, 0}));

  ArrayColumn scaled = IntegerMatrix();
  scaled.fieldType = 16;  // NUMERIC(18,2)
  scaled.scale = -2;
  // The scale is a single signed byte, so -2 appears as 0xfe.
  EXPECT_EQ(WholeArraySlice(scaled)[4], 0xfe);

  ArrayColumn blob = IntegerMatrix();
  blob.fieldType = 261;
  EXPECT_THROW(WholeArraySlice(blob), ArrayDataError);
}

TEST(StoredArray, CountsElementsWithinWhatAServerHolds) {
  ArrayColumn column = IntegerMatrix();
  EXPECT_EQ(ElementCount(column), 6u);
  column.bounds = {{-5, -5}};
  EXPECT_EQ(ElementCount(column), 1u);
  // Reversed bounds, a span of 2^32 elements and a column without dimensions have no usable count.
  // The full int32 span also needs wider arithmetic, because upper minus lower does not fit an
  // int32.
  column.bounds = {{2, 1}};
  EXPECT_EQ(ElementCount(column), std::nullopt);
  column.bounds = {{INT32_MIN, INT32_MAX}};
  EXPECT_EQ(ElementCount(column), std::nullopt);
  column.bounds = {};
  EXPECT_EQ(ElementCount(column), std::nullopt);
}

TEST(StoredArray, TakesTheElementsOnlyWhenTheDescriptorFitsTheColumn) {
  const ArrayColumn column = IntegerMatrix();
  const std::vector<std::uint8_t> elements = Sequence(24);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> saved;
    bool taken;
  };
  // The expected head is 4 bytes per element and 6 elements, and each refused case departs from
  // that in one respect. Extra bytes at the end are tolerated and left out of the result, but one
  // missing byte is not.
  std::vector<Case> cases = {
      {"from a 32-bit server", Saved(2, 4, 6, 24, elements), true},
      {"from a 64-bit server", Saved(2, 4, 6, 32, elements), true},
      {"with bytes after the elements", Saved(2, 4, 6, 24, Sequence(30)), true},
      {"empty", {}, false},
      {"shorter than the head", std::vector<std::uint8_t>(15, 1), false},
      {"elements cut short", Saved(2, 4, 6, 24, Sequence(23)), false},
      {"another element length", Saved(2, 2, 6, 24, elements), false},
      {"another element count", Saved(2, 4, 5, 24, elements), false},
      {"another number of dimensions", Saved(1, 4, 6, 24, elements), false},
  };
  // Saved writes a consistent head, so these cases are damaged afterwards, through the copy
  // already in the list.
  cases.push_back({"unknown version", Saved(2, 4, 6, 24, elements), false});
  cases.back().saved[0] = 2;
  cases.push_back({"descriptor longer than the value", Saved(2, 4, 6, 24, elements), false});
  // 0xfff0 is 65520, far beyond the 88 bytes of this value, while the 8 in the next case would put
  // the elements inside the 16-byte head.
  PutWord(cases.back().saved, 6, 0xfff0, 2);
  cases.push_back({"descriptor shorter than its head", Saved(2, 4, 6, 24, elements), false});
  PutWord(cases.back().saved, 6, 8, 2);
  cases.push_back({"total length beside the count", Saved(2, 4, 6, 24, elements), false});
  // 25 contradicts 6 elements of 4 bytes, even though count and element length are right on their
  // own.
  PutWord(cases.back().saved, 12, 25, 4);

  for (const Case& c : cases) {
    if (!c.taken) {
      EXPECT_THROW(StoredElements(c.saved, column), ArrayDataError) << c.name;
      continue;
    }
    const auto taken = StoredElements(c.saved, column);
    EXPECT_EQ(std::vector<std::uint8_t>(taken.begin(), taken.end()), elements) << c.name;
  }
}

TEST(StoredArray, VarcharElementsTravelAsTerminatedTexts) {
  const ArrayColumn column = ShortTexts();
  // Stored: a length word, then the characters, in slots of 3 + 2 bytes.
  const std::vector<std::uint8_t> stored = {2, 0, 'a', 'b', 0x77, 3, 0, 'x', 'y', 'z'};
  // The length word goes and the text moves to the front, with zeros filling the slot, so a slot
  // is 5 bytes before and after. The stray 0x77 lies past the stored length of 2 and must not
  // travel.
  EXPECT_EQ(SliceElements(stored, column),
            (std::vector<std::uint8_t>{'a', 'b', 0, 0, 0, 'x', 'y', 'z', 0, 0}));

  struct Case {
    const char* name;
    std::vector<std::uint8_t> stored;
  };
  // A length of 4 exceeds the 3 characters of the column. A zero inside the text would end it
  // early once it travels as a terminated text, and 4 bytes cannot be divided into slots of 5.
  const Case bad[] = {
      {"length over the column", {4, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0}},
      {"zero byte in the text", {2, 0, 'a', 0, 0, 0, 0, 0, 0, 0}},
      {"not whole slots", {0, 0, 0, 0}},
  };
  for (const Case& c : bad) EXPECT_THROW(SliceElements(c.stored, column), ArrayDataError) << c.name;

  // Every other type goes as stored.
  const std::vector<std::uint8_t> integers = Sequence(24);
  EXPECT_EQ(SliceElements(integers, IntegerMatrix()), integers);
}

}  // namespace
