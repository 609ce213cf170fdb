// The decoding rules that need no file: run-length unpacking, built-in record
// layouts by version, SQL types, header entries, page lists and formats.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/system_relation.h"
#include "fixture_builder.h"
#include "pages/header_page.h"
#include "pages/page_list.h"
#include "pages/transaction_inventory.h"
#include "records/field_type.h"
#include "records/record_format.h"
#include "records/record_unpack.h"

namespace {

using fixture::Bytes;

constexpr OdsVersion kInterBase10{0x00, 10, 0};
constexpr OdsVersion kInterBase11{0x00, 11, 0};
constexpr OdsVersion kFirebird11{0x80, 11, 1};
constexpr OdsVersion kFirebird112{0x80, 11, 2};
constexpr OdsVersion kFirebird12{0x80, 12, 0};

ByteView ViewOf(const Bytes& bytes) { return ByteView(bytes.data(), bytes.size()); }

Bytes Cat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes Unpack(const Bytes& packed, size_t room) {
  Bytes output(room + 1, 0xEE);
  const size_t produced = UnpackRecord(ViewOf(packed), output.data(), room);
  EXPECT_EQ(output[room], 0xEE) << "wrote past the room it was given";
  output.resize(produced);
  return output;
}

// Every multi-byte value on disk is little-endian, whatever the machine.
TEST(LayoutTest, ValuesReadLittleEndianAndNeverPastTheirWindow) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x80};
  const ByteView view = ViewOf(bytes);
  EXPECT_EQ(view.U16(0), 0x0201u);
  EXPECT_EQ(view.U16(6), 0x8007u);
  EXPECT_EQ(view.U32(1), 0x05040302u);
  EXPECT_EQ(view.U64(0), 0x8007060504030201u);
  EXPECT_EQ(view.I16(6), -32761);
  EXPECT_EQ(view.I32(4), -2147023355);
  EXPECT_EQ(view.I64(0), static_cast<int64_t>(0x8007060504030201u));
  const Bytes one = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xBF};
  EXPECT_EQ(ViewOf(one).F32(0), 1.0f);
  EXPECT_EQ(ViewOf(one).F64(4), -1.0);
  // Reads that would end past the window, one byte or far.
  for (const auto& [offset, width] : {std::pair<size_t, size_t>{7, 2}, {5, 4}, {1, 8}, {8, 2}, {SIZE_MAX, 4}}) {
    EXPECT_THROW(width == 2 ? view.U16(offset) : width == 4 ? view.U32(offset) : view.U64(offset), EngineError)
        << width << " bytes at " << offset;
  }
}

TEST(LayoutTest, UnpacksLiteralAndRunGroups) {
  struct Case {
    Bytes packed;
    size_t room;
    Bytes expected;
  };
  const Case cases[] = {
      {{0x03, 'a', 'b', 'c', 0xFD, 'x'}, 100, {'a', 'b', 'c', 'x', 'x', 'x'}},
      {{0x81, 'y'}, 200, Bytes(127, 'y')},
      {{0x80, 'z'}, 200, Bytes(128, 'z')},
      // Firebird 5's long repeats: 0xFF with a 16-bit count, 0xFE with a
      // 32-bit one, little-endian. No older encoder writes either byte as a
      // control byte.
      {{0xFF, 0x2C, 0x01, 'w', 0x01, 'e'}, 400, Cat(Bytes(300, 'w'), {'e'})},
      {{0xFE, 0x70, 0x11, 0x01, 0x00, 0x00}, 70000, Bytes(70000, 0x00)},
      // One that reaches past the room fills it; its bytes are known.
      {{0x01, 'a', 0xFF, 0x00, 0x10, 'v', 0x01, 'b'}, 50, Cat({'a'}, Bytes(49, 'v'))},
      // A count or byte the piece ends inside ends the decoding.
      {{0x01, 'a', 0xFF, 0x10}, 100, {'a'}},
      {{0x01, 'a', 0xFE, 0x10, 0x00, 0x00, 0x00}, 100, {'a'}},
      {{0x00}, 100, {}},
      // Zero control bytes are empty groups, however many there are and
      // wherever they end: a zeroed stretch of a page decodes to nothing.
      {Cat(Bytes(13, 0x00), {0x02, 'a', 'b'}), 100, {'a', 'b'}},
      {Cat(Bytes(16, 0x00), {0xFD, 'x'}), 100, {'x', 'x', 'x'}},
      {Cat({0x01, 'a'}, Bytes(4093, 0x00)), 100, {'a'}},
      {Cat(Bytes(7, 0x00), {0x01, 0x00}), 100, {0x00}},
      // A literal that runs past the piece ends the decoding.
      {{0x02, 'a', 'b', 0x05, 'c'}, 100, {'a', 'b'}},
      // A run without its byte ends it too.
      {{0x01, 'a', 0xFD}, 100, {'a'}},
      // The first group that does not fit is dropped, not cut.
      {{0x02, 'a', 'b', 0xFC, 'q', 0x01, 'r'}, 5, {'a', 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Unpack(c.packed, c.room), c.expected);
}

TEST(LayoutTest, PackedRecordsOfTheFixtureUnpackToTheirData) {
  Bytes data(70000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 7 == 0 ? 'a' : (i / 300) % 3);
  EXPECT_EQ(Unpack(fixture::Pack(data), data.size()), data);
}

// Offsets count from the start of the decoded record: four fields, or three,
// leave one 32-bit word of null flags before the first value.
TEST(LayoutTest, BuiltInOffsetsFollowAlignmentRules) {
  const auto items = LayOutFields({{"A", field_type::kSmallint},
                                   {"B", field_type::kInteger},
                                   {"C", field_type::kChar, 0, 31},
                                   {"D", field_type::kSmallint}},
                                  kInterBase10);
  ASSERT_EQ(items.size(), 4u);
  const uint8_t types[] = {item_type::kShort, item_type::kLong, item_type::kText, item_type::kShort};
  const uint16_t lengths[] = {2, 4, 31, 2};
  const uint32_t offsets[] = {4, 8, 12, 44};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].dataType, types[i]) << i;
    EXPECT_EQ(items[i].length, lengths[i]) << i;
    EXPECT_EQ(items[i].offset, offsets[i]) << i;
  }

  const auto varying = LayOutFields({{"V", field_type::kVarchar, 0, 10}, {"I", field_type::kInteger}}, kInterBase10);
  EXPECT_EQ(varying[0].dataType, item_type::kVarying);
  EXPECT_EQ(varying[0].length, 12) << "the length word is part of the item";
  EXPECT_EQ(varying[1].offset, 16u);
  EXPECT_EQ(NullFlagBytes(31), 4u);
  EXPECT_EQ(NullFlagBytes(32), 8u) << "room for one more field than there are";
}

// A format lost from the catalogue is looked for among the first fields of
// a newer one: the fewest whose layout ends where the record does, null
// flags growing every 32 fields and 8-byte values keeping their alignment.
TEST(LayoutTest, AnOlderFormatIsFoundAmongTheFirstFieldsOfANewerOne) {
  std::vector<LayoutField> fields;
  const uint16_t types[] = {field_type::kInteger, field_type::kSmallint, field_type::kChar, field_type::kDouble,
                            field_type::kInt64, field_type::kVarchar};
  for (size_t i = 0; i < 75; ++i) fields.push_back({"F" + std::to_string(i), types[i % 6], 0, 3});
  RecordFormat newer;
  newer.number = 9;
  newer.items = LayOutFields(fields, kFirebird12);
  for (size_t k = 1; k < newer.items.size(); ++k) {
    const RecordFormat older = FirstFieldsFormat(newer, k, 3, kFirebird12);
    ASSERT_EQ(older.items.size(), k);
    EXPECT_EQ(older.items[0].offset, NullFlagBytes(k)) << k;
    EXPECT_EQ(FirstFieldsOfLength(newer, older.length, kFirebird12), std::optional<size_t>(k)) << k;
  }
  EXPECT_EQ(FirstFieldsOfLength(newer, 3, kFirebird12), std::nullopt);

  // Damage can make a format of tens of thousands of fields; a record that
  // fits none of its prefixes must not cost time in the square of them.
  RecordFormat wide;
  wide.items = LayOutFields(std::vector<LayoutField>(60000, {"B", field_type::kFirebirdBoolean}), kFirebird12);
  EXPECT_EQ(FirstFieldsOfLength(wide, 2, kFirebird12), std::nullopt);
}

TEST(LayoutTest, EightByteValuesAreAlignedFromTheRecordStartInFirebirdOds11) {
  struct Case {
    OdsVersion ods;
    uint16_t fieldType;
    uint32_t expected;
  };
  const Case cases[] = {
      {kInterBase10, field_type::kBlob, 12},     {kFirebird11, field_type::kBlob, 16},
      {kInterBase11, field_type::kBlob, 12},     {kFirebird11, field_type::kDouble, 16},
      {kFirebird11, field_type::kTimestamp, 16}, {kFirebird11, field_type::kInt64, 16},
      {{0x80, 10, 0}, field_type::kDouble, 12},
  };
  for (const Case& c : cases) {
    const auto items =
        LayOutFields({{"H", field_type::kInteger}, {"I", field_type::kInteger}, {"X", c.fieldType}}, c.ods);
    EXPECT_EQ(items[2].offset, c.expected) << "type " << c.fieldType << " ods " << int(c.ods.major);
    EXPECT_EQ(items[2].length, 8) << "type " << c.fieldType;
  }
}

struct PlacedField {
  uint16_t declaredLength;
  uint32_t offset;
};

// A field of a system relation's built-in layout in one version, with the
// place its value has in a decoded record.
template <typename Row>
PlacedField BuiltInField(const SystemRelation<Row>& relation, const OdsVersion& ods, const std::string& name) {
  const std::vector<LayoutField> fields = BuiltInLayout(relation, ods);
  const std::vector<FormatItem> items = LayOutFields(fields, ods);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return {fields[i].length, items[i].offset};
  }
  throw std::runtime_error("no field " + name);
}

TEST(LayoutTest, SystemFieldWidthsFollowTheVersion) {
  struct Case {
    OdsVersion ods;
    uint32_t nameOffsets[3];
    uint16_t editStringLength;
    uint16_t externalFileLength;
    uint16_t messageLength;
  };
  const Case cases[] = {
      {kInterBase10, {4, 35, 66}, 125, 253, 78},  {kInterBase11, {4, 71, 138}, 125, 253, 78},
      {kFirebird11, {4, 35, 66}, 125, 253, 1021}, {kFirebird112, {4, 35, 66}, 127, 255, 1023},
      {kFirebird12, {4, 35, 66}, 127, 255, 1023},
  };
  for (const Case& c : cases) {
    const auto items = LayOutFields(BuiltInLayout(RdbRelationFields(), c.ods), c.ods);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(items[i].offset, c.nameOffsets[i]) << int(c.ods.major) << " " << i;
    EXPECT_EQ(BuiltInField(RdbRelationFields(), c.ods, "RDB$EDIT_STRING").declaredLength, c.editStringLength);
    EXPECT_EQ(BuiltInField(RdbRelations(), c.ods, "RDB$EXTERNAL_FILE").declaredLength, c.externalFileLength);
    EXPECT_EQ(BuiltInField(RdbExceptions(), c.ods, "RDB$MESSAGE").declaredLength, c.messageLength);
  }
  EXPECT_EQ(BuiltInField(RdbRelationFields(), kInterBase10, "RDB$EDIT_STRING").offset, 160u);
  EXPECT_EQ(MetadataNameLength(kInterBase11), 67);
  EXPECT_EQ(MetadataNameLength(kFirebird12), 31);
}

TEST(LayoutTest, FieldsAfterTheWidenedOnesMoveByTwoBytes) {
  for (const char* name : {"RDB$DIMENSIONS", "RDB$NULL_FLAG", "RDB$CHARACTER_LENGTH", "RDB$COLLATION_ID",
                           "RDB$CHARACTER_SET_ID", "RDB$FIELD_PRECISION"}) {
    EXPECT_EQ(BuiltInField(RdbFields(), kFirebird112, name).offset,
              BuiltInField(RdbFields(), kFirebird11, name).offset + 2)
        << name;
  }
}

TEST(LayoutTest, FirstPointerPagesAreBuiltIn) {
  EXPECT_EQ(BuiltInRelationOf(0, kFirebird11)->firstPointerPage, 3u);
  EXPECT_EQ(BuiltInRelationOf(1, kFirebird11)->firstPointerPage, 6u);
  for (uint16_t id = 2; id < 32; ++id) {
    const auto relation = BuiltInRelationOf(id, kFirebird11);
    ASSERT_TRUE(relation) << id;
    EXPECT_EQ(relation->relationId, id);
    EXPECT_EQ(relation->firstPointerPage, 2u * id + 4) << relation->name;
  }
  EXPECT_FALSE(BuiltInRelationOf(32, kFirebird11));
}

TEST(LayoutTest, SqlTypesFromFieldTypes) {
  struct Case {
    uint8_t odsType;
    uint16_t fieldType;
    int16_t subType;
    uint16_t expected;
  };
  const Case cases[] = {
      {0x80, 14, 0, SQL_CHAR},     {0x80, 7, 0, SQL_SMALLINT},  {0x80, 7, 1, SQL_NUMERIC},
      {0x80, 8, 2, SQL_DECIMAL},   {0x80, 8, 0, SQL_INTEGER},   {0x80, 10, 0, SQL_FLOAT},
      {0x80, 27, 0, SQL_DOUBLE},   {0x80, 16, 0, SQL_BIGINT},   {0x00, 16, 0, SQL_NUMERIC},
      {0x80, 16, 1, SQL_NUMERIC},  {0x80, 16, 3, SQL_UNKNOWN},  {0x80, 12, 0, SQL_DATE},
      {0x80, 13, 0, SQL_TIME},     {0x80, 35, 0, SQL_TIMESTAMP}, {0x80, 37, 0, SQL_VARCHAR},
      {0x80, 261, 1, SQL_BLOB},    {0x80, 17, 0, SQL_BOOLEAN},  {0x80, 40, 0, SQL_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SqlTypeOf(c.fieldType, c.subType, OdsVersion{c.odsType, 11, 0}), c.expected)
        << c.fieldType << "/" << c.subType;
  }
  EXPECT_STREQ(SqlTypeName(SQL_DOUBLE), "DOUBLE PRECISION");
  EXPECT_STREQ(SqlTypeName(99), "UNKNOWN");
}

// The facts each stored type has in one row: the field type that stores
// it, its bytes in a record (a text's its declared 5, a VARCHAR's with the
// length word) and its alignment before and from Firebird's ODS 11. A value
// decodes only at its type's width.
TEST(LayoutTest, EveryStoredTypeOnce) {
  struct Case {
    uint8_t itemType;
    uint16_t fieldType;
    uint16_t length;
    uint32_t alignedBefore11;
    uint32_t alignedFrom11;
    bool element;
  };
  using namespace item_type;
  const Case cases[] = {
      {kText, 14, 5, 1, 1, true},          {kVarying, 37, 7, 2, 2, true},        {kShort, 7, 2, 2, 2, true},
      {kLong, 8, 4, 4, 4, true},           {kQuad, 9, 8, 4, 4, true},            {kReal, 10, 4, 4, 4, true},
      {kDouble, 27, 8, 4, 8, true},        {kSqlDate, 12, 4, 4, 4, true},        {kSqlTime, 13, 4, 4, 4, true},
      {kTimestamp, 35, 8, 4, 8, true},     {kBlob, 261, 8, 4, 8, false},         {kArray, 0, 8, 4, 8, false},
      {kInt64, 16, 8, 4, 8, true},         {kBoolean, 23, 1, 1, 1, true},        {kDecimal64, 24, 8, 8, 8, true},
      {kDecimal128, 25, 16, 8, 8, true},   {kInt128, 26, 16, 8, 8, true},        {kSqlTimeWithZone, 28, 8, 4, 4, true},
      {kTimestampWithZone, 29, 12, 4, 4, true},
  };
  const OdsVersion firebird10{0x80, 10, 1};
  const OdsVersion firebird11{0x80, 11, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.itemType));
    EXPECT_EQ(FieldTypeOfItem(c.itemType, firebird11), c.fieldType);
    if (c.fieldType != 0) {
      EXPECT_EQ(ItemTypeOf(c.fieldType), c.itemType);
    }
    EXPECT_EQ(ItemLength(c.itemType, 5), c.length);
    EXPECT_EQ(ItemAlignment(c.itemType, firebird10), c.alignedBefore11);
    EXPECT_EQ(ItemAlignment(c.itemType, firebird11), c.alignedFrom11);
    const StoredType* type = StoredTypeOfItem(c.itemType);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->arrayElement, c.element);
    if (type->length == 0 || c.itemType == kQuad) continue;
    const Bytes record(c.length + 1, 0);
    const ByteView view(record.data(), record.size());
    EXPECT_TRUE(DecodeValue(view, FormatItem{c.itemType, 0, c.length, 0, 0, 0}).has_value());
    EXPECT_FALSE(DecodeValue(view, FormatItem{c.itemType, 0, static_cast<uint16_t>(c.length + 1), 0, 0, 0}));
  }
  // InterBase keeps its BOOLEAN under 17; a CSTRING is no record's.
  EXPECT_EQ(FieldTypeOfItem(kBoolean, OdsVersion{0x00, 11, 0}), 17);
  EXPECT_EQ(ItemTypeOf(17), kBoolean);
  EXPECT_EQ(ItemTypeOf(40), kNone);
  EXPECT_EQ(StoredTypeOfItem(kNone), nullptr);
  EXPECT_EQ(FieldTypeOfItem(2, firebird11), 0);
  EXPECT_EQ(ItemLength(99, 5), 4);
}

Bytes HeaderWith(const OdsVersion& ods, const std::vector<std::pair<uint8_t, Bytes>>& entries) {
  fixture::Image image(1024);
  image.WriteHeader(ods, entries);
  return image.bytes();
}

TEST(LayoutTest, NextFileIsTheFileEntryWhereverItStands) {
  const Bytes sweep = {0x20, 0x4e, 0, 0};
  const Bytes name = fixture::Text("/data/second.fdb");
  const Bytes last = {0x2b, 0x01, 0, 0};
  struct Case {
    OdsVersion ods;
    std::vector<std::pair<uint8_t, Bytes>> entries;
    std::optional<std::string> next;
    std::optional<uint32_t> lastPage;
  };
  const Case cases[] = {
      {kFirebird11, {}, std::nullopt, std::nullopt},
      {kFirebird11, {{6, sweep}}, std::nullopt, std::nullopt},
      {kFirebird11, {{6, sweep}, {3, name}, {4, last}}, "/data/second.fdb", 299},
      {kFirebird12, {{7, Bytes(16, 1)}, {2, name}, {3, last}}, "/data/second.fdb", 299},
      // Type 3 is the last page, not a file name, from ODS 12 on.
      {kFirebird12, {{3, last}}, std::nullopt, 299},
      {kInterBase10, {{3, name}}, "/data/second.fdb", std::nullopt},
  };
  for (const Case& c : cases) {
    const Bytes header = HeaderWith(c.ods, c.entries);
    EXPECT_EQ(NextFileName(ViewOf(header), c.ods), c.next);
    EXPECT_EQ(LastPageOfFile(ViewOf(header), c.ods), c.lastPage);
  }
  // An entry that claims more bytes than the page has ends the list.
  Bytes broken = HeaderWith(kFirebird11, {});
  broken.resize(100);
  broken[96] = 3;
  broken[97] = 200;
  EXPECT_EQ(NextFileName(ViewOf(broken), kFirebird11), std::nullopt);
}

// The tail of a header page as Firebird 4 wrote it for a database of two
// files: its entries start four bytes earlier than Firebird 3's, right after
// the high words of the transaction counters.
TEST(LayoutTest, Firebird4HeaderEntriesFollowTheCounters) {
  const OdsVersion firebird4{0x80, 13, 0};
  Bytes header = HeaderWith(firebird4, {});
  const Bytes tail = {0x0a, 0x10, 0x51, 0x08, 0x1f, 0xe8, 0xe2, 0xed, 0x99, 0x4e, 0xb3, 0x63, 0x63, 0xcb, 0x0d, 0xc3,
                      0xc1, 0x70, 0x02, 0x10, '/',  't',  'm',  'p',  '/',  'f',  'b',  '4',  't',  '/',  'm',  '2',
                      '.',  'f',  'd',  'b',  0x03, 0x04, 0x2b, 0x01, 0x00, 0x00, 0x00};
  std::copy(tail.begin(), tail.end(), header.begin() + 128);
  EXPECT_EQ(NextFileName(ViewOf(header), firebird4), "/tmp/fb4t/m2.fdb");
  EXPECT_EQ(LastPageOfFile(ViewOf(header), firebird4), 299u);
}

// Counters past 32 bits keep their high words where gstat of Firebird 3 and
// of Firebird 4 reads them: next, oldest interesting, oldest active.
TEST(LayoutTest, TransactionCountersTakeTheirHighWords) {
  struct Case {
    OdsVersion ods;
    uint32_t highAt;
    uint64_t high;  // the factor of 2^32 each counter gains
  };
  const Case cases[] = {
      {kFirebird112, 124, 0},  // no high words before Firebird 3
      {kFirebird12, 124, 1},
      {OdsVersion{0x80, 13, 0}, 120, 1},
  };
  for (const Case& c : cases) {
    fixture::Image image(1024);
    image.WriteHeader(c.ods, {});
    image.SetTransactionCounters(19, 20, 21);
    image.Put16(0, c.highAt, 5);
    image.Put16(0, c.highAt + 2, 6);
    image.Put16(0, c.highAt + 4, 7);
    const Bytes header = image.bytes();
    const TransactionCounters counters = ReadTransactionCounters(ViewOf(header), c.ods);
    EXPECT_EQ(counters.next, 21 + c.high * (5ull << 32)) << int(c.ods.major);
    EXPECT_EQ(counters.oldestInteresting, 19 + c.high * (6ull << 32)) << int(c.ods.major);
    EXPECT_EQ(counters.oldestActive, 20 + c.high * (7ull << 32)) << int(c.ods.major);
  }
}

TEST(LayoutTest, HeaderVersionAndPageSize) {
  // Firebird 3 moved the minor version.
  for (const OdsVersion ods : {OdsVersion{0x80, 11, 2}, OdsVersion{0x80, 12, 2}, OdsVersion{0x00, 11, 1}}) {
    const Bytes header = HeaderWith(ods, {});
    const OdsVersion read = ReadOdsVersion(ViewOf(header));
    EXPECT_EQ(read.type, ods.type);
    EXPECT_EQ(read.major, ods.major);
    EXPECT_EQ(read.minor, ods.minor) << int(ods.major);
    EXPECT_EQ(ReadPageSize(ViewOf(header)), 1024);
  }
  // A header too short to hold the version reads as zeros.
  const Bytes stub(10, 0xFF);
  const OdsVersion none = ReadOdsVersion(ViewOf(stub));
  EXPECT_EQ(none.major, 0);
  EXPECT_EQ(none.type, 0);
  EXPECT_EQ(ReadPageSize(ViewOf(stub)), 0);
}

// The server writes pages of 1 to 32 KiB; any other size in the header is
// damage, which leaves the size to be found from the other pages.
TEST(LayoutTest, PageSizesTheServerNeverWritesReadAsNone) {
  const std::pair<uint16_t, uint16_t> cases[] = {{1024, 1024}, {16384, 16384}, {32768, 32768},
                                                  {1000, 0},   {33792, 0},     {64512, 0}};
  for (const auto& [stored, read] : cases) {
    Bytes header = HeaderWith(OdsVersion{0x80, 12, 0}, {});
    header[layout::kHeaderPageSizeOffset] = static_cast<uint8_t>(stored);
    header[layout::kHeaderPageSizeOffset + 1] = static_cast<uint8_t>(stored >> 8);
    EXPECT_EQ(ReadPageSize(ViewOf(header)), read) << stored;
  }
}

std::vector<PageListEntry> ListOf(const std::vector<Bytes>& pointerPages, uint32_t pageSize) {
  PageListBuilder builder;
  for (const Bytes& page : pointerPages) builder.AppendPointerPage(ViewOf(page));
  return builder.Build(pageSize);
}

Bytes PointerPage(uint32_t pageSize, const std::vector<uint32_t>& entries, int count = -1) {
  fixture::Image image(pageSize);
  image.PointerPage(0, 6, entries);
  if (count >= 0) image.Put16(0, layout::kPointerCountOffset, static_cast<uint16_t>(count));
  return image.bytes();
}

TEST(LayoutTest, PointerPageHolesKeepThePositionsOfLaterPages) {
  const auto list = ListOf({PointerPage(4096, {71, 161, 171, 0, 279, 284})}, 4096);
  ASSERT_EQ(list.size(), 5u);
  const uint32_t pages[] = {71, 161, 171, 279, 284};
  const uint32_t firstRecords[] = {0, 239, 478, 956, 1195};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(list[i].page, pages[i]);
    EXPECT_EQ(list[i].firstRecord, firstRecords[i]);
  }
}

TEST(LayoutTest, PointerPagesListOnlyTheEntriesInUse) {
  // Bytes after the entries in use are no page list, even without a 0.
  Bytes page = PointerPage(1024, {700, 701, 702}, 2);
  EXPECT_EQ(ListOf({page}, 1024).size(), 2u);
  // A count beyond the page stops at the page's end.
  std::vector<uint32_t> full(248, 9);
  EXPECT_EQ(ListOf({PointerPage(1024, full, 60000)}, 1024).size(), 248u);
  // Positions go on across pointer pages.
  const auto list = ListOf({PointerPage(2048, {700, 0}), PointerPage(2048, {800})}, 2048);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].firstRecord, 2u * 118);
}

// A record fills its format when it is exactly as long: a damaged item that
// ends past 4 GiB must not make the length wrap around to one a record has.
TEST(LayoutTest, RecordLengthsEndAtTheLastValue) {
  const auto item = [](uint8_t type, uint16_t length, uint32_t offset) {
    FormatItem made;
    made.dataType = type;
    made.length = length;
    made.offset = offset;
    return made;
  };
  struct Case {
    std::vector<FormatItem> items;
    uint32_t length;
  };
  const Case cases[] = {
      {{item(item_type::kLong, 4, 4), item(item_type::kVarying, 12, 8)}, 20},
      // A computed column has no place; an item of no type takes none.
      {{item(item_type::kLong, 4, 4), item(item_type::kLong, 4, 0), item(item_type::kNone, 4, 40)}, 8},
      {{item(item_type::kLong, 4, 4), item(item_type::kText, 0xFFFF, 0xFFFFFFF0)}, 0xFFFFFFFF},
      {{item(0xFF, 0xFFFF, 0xFFFFFFFF)}, 0xFFFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordLength(c.items), c.length) << c.items.size();
}

TEST(LayoutTest, FormatDescriptorsByVersion) {
  Bytes items(48, 0);
  for (int i = 0; i < 4; ++i) items[12 * i + 8] = static_cast<uint8_t>(10 * (i + 1));
  const auto twelve = ParseFormatDescriptor(ViewOf(items), kFirebird11);
  ASSERT_EQ(twelve.size(), 4u);
  EXPECT_EQ(twelve[3].offset, 40u);

  Bytes wide(48, 0);
  wide[1] = 8;
  wide[4] = 4;
  wide[12] = 44;
  const auto sixteen = ParseFormatDescriptor(ViewOf(wide), kInterBase11);
  ASSERT_EQ(sixteen.size(), 3u);
  EXPECT_EQ(sixteen[0].dataType, 8);
  EXPECT_EQ(sixteen[0].length, 4);
  EXPECT_EQ(sixteen[0].offset, 44u);

  // Firebird 3 counts its items and follows them with default values.
  Bytes counted = {2, 0};
  counted.insert(counted.end(), items.begin(), items.begin() + 24);
  counted.insert(counted.end(), 30, 0x77);
  const auto firebird3 = ParseFormatDescriptor(ViewOf(counted), kFirebird12);
  ASSERT_EQ(firebird3.size(), 2u);
  EXPECT_EQ(firebird3[1].offset, 20u);
  // A count larger than the blob yields the items that are there.
  counted[0] = 200;
  EXPECT_EQ(ParseFormatDescriptor(ByteView(counted.data(), 2 + 24), kFirebird12).size(), 2u);
}

}  // namespace
