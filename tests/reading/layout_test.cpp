// The decoding rules that need no file: run-length unpacking, built-in record
// layouts by version, SQL types, header entries, page lists and formats.
#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/system_tables.h"
#include "database/header_page.h"
#include "fixture_builder.h"
#include "reading_test_support.h"
#include "records/page_list.h"
#include "records/record_format.h"
#include "records/sql_type.h"
#include "records/table.h"

namespace {

using fixture::Bytes;

constexpr OdsVersion kInterBase10{0x00, 10, 0};
constexpr OdsVersion kInterBase11{0x00, 11, 0};
constexpr OdsVersion kFirebird11{0x80, 11, 1};
constexpr OdsVersion kFirebird112{0x80, 11, 2};
constexpr OdsVersion kFirebird12{0x80, 12, 0};

class LayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { TheRunState().OdsVersion = {}; }
};

Bytes Unpack(const Bytes& packed, size_t room, int32_t* result = nullptr) {
  Bytes output(room + 1, 0xEE);
  size_t produced = 0;
  const int32_t status = CTable::UnpackRecord(ByteView(packed.data(), packed.size()), output.data(), room, produced);
  if (result != nullptr) *result = status;
  EXPECT_EQ(output[room], 0xEE) << "wrote past the room it was given";
  output.resize(produced);
  return output;
}

TEST_F(LayoutTest, UnpacksLiteralAndRunGroups) {
  struct Case {
    Bytes packed;
    size_t room;
    Bytes expected;
  };
  const Case cases[] = {
      {{0x03, 'a', 'b', 'c', 0xFE, 'x'}, 100, {'a', 'b', 'c', 'x', 'x'}},
      {{0x81, 'y'}, 200, Bytes(127, 'y')},
      {{0x80, 'z'}, 200, Bytes(128, 'z')},
      {{0x00}, 100, {}},
      // A literal that runs past the piece ends the decoding.
      {{0x02, 'a', 'b', 0x05, 'c'}, 100, {'a', 'b'}},
      // A run without its byte ends it too.
      {{0x01, 'a', 0xFE}, 100, {'a'}},
      // The first group that does not fit is dropped, not cut.
      {{0x02, 'a', 'b', 0xFC, 'q', 0x01, 'r'}, 5, {'a', 'b'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Unpack(c.packed, c.room), c.expected);
}

TEST_F(LayoutTest, PackedRecordsOfTheFixtureUnpackToTheirData) {
  Bytes data(70000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 7 == 0 ? 'a' : (i / 300) % 3);
  EXPECT_EQ(Unpack(fixture::Pack(data), data.size()), data);
}

TEST_F(LayoutTest, BuiltInOffsetsFollowAlignmentRules) {
  TheRunState().OdsVersion = kInterBase10;
  FieldDescriptor fields[4];
  MakeField(fields[0], "A", SQL_SMALLINT, field_type::kSmallint, 0, 2);
  MakeField(fields[1], "B", SQL_INTEGER, field_type::kInteger, 0, 4);
  MakeField(fields[2], "C", SQL_CHAR, field_type::kChar, 0, 31);
  MakeField(fields[3], "D", SQL_SMALLINT, field_type::kSmallint, 0, 2);
  ComputeFieldOffsets(fields, 4);
  EXPECT_EQ(fields[0].offset, 0);
  EXPECT_EQ(fields[1].offset, 4);
  EXPECT_EQ(fields[2].offset, 8);
  EXPECT_EQ(fields[3].offset, 40);

  MakeField(fields[0], "V", SQL_VARCHAR, field_type::kVarchar, 0, 10);
  MakeField(fields[1], "I", SQL_INTEGER, field_type::kInteger, 0, 4);
  ComputeFieldOffsets(fields, 2);
  EXPECT_EQ(fields[1].offset, 12);
}

TEST_F(LayoutTest, EightByteValuesAreAlignedFromTheRecordStartInFirebirdOds11) {
  struct Case {
    OdsVersion ods;
    uint16_t fieldType;
    uint16_t expected;
  };
  const Case cases[] = {
      {kInterBase10, field_type::kBlob, 8},      {kFirebird11, field_type::kBlob, 12},
      {kInterBase11, field_type::kBlob, 8},      {kFirebird11, field_type::kDouble, 12},
      {kFirebird11, field_type::kTimestamp, 12}, {kFirebird11, field_type::kInt64, 12},
      {{0x80, 10, 0}, field_type::kDouble, 8},
  };
  for (const Case& c : cases) {
    TheRunState().OdsVersion = c.ods;
    FieldDescriptor fields[3];
    MakeField(fields[0], "H", SQL_INTEGER, field_type::kInteger, 0, 4);
    MakeField(fields[1], "I", SQL_INTEGER, field_type::kInteger, 0, 4);
    MakeField(fields[2], "X", 0, c.fieldType, 0, 8);
    ComputeFieldOffsets(fields, 3);
    EXPECT_EQ(fields[2].offset, c.expected) << "type " << c.fieldType << " ods " << int(c.ods.major);
  }
}

const FieldDescriptor& FieldNamed(const CSysTable& table, const char* name) {
  for (const FieldDescriptor& field : table.Info().fields) {
    if (std::strcmp(field.name, name) == 0) return field;
  }
  throw std::runtime_error(std::string("no field ") + name);
}

TEST_F(LayoutTest, SystemFieldWidthsFollowTheVersion) {
  struct Case {
    OdsVersion ods;
    uint16_t nameOffsets[3];
    uint16_t editStringLength;
    uint16_t externalFileLength;
    uint16_t messageLength;
  };
  const Case cases[] = {
      {kInterBase10, {0, 31, 62}, 125, 253, 78},  {kInterBase11, {0, 67, 134}, 125, 253, 78},
      {kFirebird11, {0, 31, 62}, 125, 253, 1021}, {kFirebird112, {0, 31, 62}, 127, 255, 1023},
      {kFirebird12, {0, 31, 62}, 127, 255, 1023},
  };
  for (const Case& c : cases) {
    TheRunState().OdsVersion = c.ods;
    CRdbRELATION_FIELDS relationFields;
    const auto& fields = relationFields.Info().fields;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fields[i].offset, c.nameOffsets[i]);
    EXPECT_EQ(FieldNamed(relationFields, "RDB$EDIT_STRING").length, c.editStringLength);
    CRdbRELATIONS relations;
    EXPECT_EQ(FieldNamed(relations, "RDB$EXTERNAL_FILE").length, c.externalFileLength);
    CRdbEXCEPTIONS exceptions;
    EXPECT_EQ(FieldNamed(exceptions, "RDB$MESSAGE").length, c.messageLength);
  }
  TheRunState().OdsVersion = kInterBase10;
  CRdbRELATION_FIELDS ods10;
  EXPECT_EQ(FieldNamed(ods10, "RDB$EDIT_STRING").offset, 156);
}

TEST_F(LayoutTest, FieldsAfterTheWidenedOnesMoveByTwoBytes) {
  TheRunState().OdsVersion = kFirebird11;
  CRdbFIELDS before;
  TheRunState().OdsVersion = kFirebird112;
  CRdbFIELDS after;
  for (const char* name : {"RDB$DIMENSIONS", "RDB$NULL_FLAG", "RDB$CHARACTER_LENGTH", "RDB$COLLATION_ID",
                           "RDB$CHARACTER_SET_ID", "RDB$FIELD_PRECISION"}) {
    EXPECT_EQ(FieldNamed(after, name).offset, FieldNamed(before, name).offset + 2) << name;
  }
}

TEST_F(LayoutTest, FirstPointerPagesAreBuiltIn) {
  TheRunState().OdsVersion = kFirebird11;
  CDatabase database;
  EXPECT_EQ(database.SystemTable(0)->Info().firstPointerPage, 3u);
  EXPECT_EQ(database.SystemTable(1)->Info().firstPointerPage, 6u);
  for (uint16_t id = 2; id < 32; ++id) EXPECT_EQ(database.SystemTable(id)->Info().firstPointerPage, 2u * id + 4);
  EXPECT_EQ(database.SystemTable(32), nullptr);
}

TEST_F(LayoutTest, SqlTypesFromFieldTypes) {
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
    TheRunState().OdsVersion = {c.odsType, 11, 0};
    FieldDescriptor field;
    MakeField(field, "F", 0, c.fieldType, c.subType, 4);
    SetSqlType(field);
    EXPECT_EQ(field.sqlType, c.expected) << c.fieldType << "/" << c.subType;
  }
  EXPECT_STREQ(SqlTypeName(SQL_DOUBLE), "DOUBLE PRECISION");
  EXPECT_STREQ(SqlTypeName(99), "UNKNOWN");
}

Bytes HeaderWith(const OdsVersion& ods, const std::vector<std::pair<uint8_t, Bytes>>& entries) {
  fixture::Image image(1024);
  image.WriteHeader(ods, entries);
  return image.bytes();
}

TEST_F(LayoutTest, NextFileIsTheFileEntryWhereverItStands) {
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
    EXPECT_EQ(NextFileName(header.data(), header.size(), c.ods.major), c.next);
    EXPECT_EQ(LastPageOfFile(header.data(), header.size(), c.ods.major), c.lastPage);
  }
  // An entry that claims more bytes than the page has ends the list.
  Bytes broken = HeaderWith(kFirebird11, {});
  broken.resize(100);
  broken[96] = 3;
  broken[97] = 200;
  EXPECT_EQ(NextFileName(broken.data(), broken.size(), 11), std::nullopt);
}

std::vector<PageListEntry> ListOf(const std::vector<Bytes>& pointerPages, uint32_t pageSize) {
  PageListBuilder builder;
  for (const Bytes& page : pointerPages) builder.AppendPointerPage(ByteView(page.data(), page.size()));
  std::vector<PageListEntry> list;
  builder.BuildPageArray(pageSize, list);
  return list;
}

Bytes PointerPage(uint32_t pageSize, const std::vector<uint32_t>& entries, int count = -1) {
  fixture::Image image(pageSize);
  image.PointerPage(0, 6, entries);
  if (count >= 0) image.Put16(0, 24, static_cast<uint16_t>(count));
  return image.bytes();
}

TEST_F(LayoutTest, PointerPageHolesKeepThePositionsOfLaterPages) {
  const auto list = ListOf({PointerPage(4096, {71, 161, 171, 0, 279, 284})}, 4096);
  ASSERT_EQ(list.size(), 5u);
  const uint32_t pages[] = {71, 161, 171, 279, 284};
  const uint32_t firstRecords[] = {0, 239, 478, 956, 1195};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(list[i].page, pages[i]);
    EXPECT_EQ(list[i].firstRecord, firstRecords[i]);
  }
}

TEST_F(LayoutTest, PointerPagesListOnlyTheEntriesInUse) {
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

TEST_F(LayoutTest, FormatDescriptorsByVersion) {
  Bytes items(48, 0);
  for (int i = 0; i < 4; ++i) items[12 * i + 8] = static_cast<uint8_t>(10 * (i + 1));
  TheRunState().OdsVersion = kFirebird11;
  const auto twelve = ParseFormatDescriptor(items.data(), items.size());
  ASSERT_EQ(twelve.size(), 4u);
  EXPECT_EQ(twelve[3].offset, 40u);

  TheRunState().OdsVersion = kInterBase11;
  Bytes wide(48, 0);
  wide[1] = 8;
  wide[4] = 4;
  wide[12] = 44;
  const auto sixteen = ParseFormatDescriptor(wide.data(), wide.size());
  ASSERT_EQ(sixteen.size(), 3u);
  EXPECT_EQ(sixteen[0].dataType, 8);
  EXPECT_EQ(sixteen[0].length, 4);
  EXPECT_EQ(sixteen[0].offset, 44u);

  // Firebird 3 counts its items and follows them with default values.
  TheRunState().OdsVersion = kFirebird12;
  Bytes counted = {2, 0};
  counted.insert(counted.end(), items.begin(), items.begin() + 24);
  counted.insert(counted.end(), 30, 0x77);
  const auto firebird3 = ParseFormatDescriptor(counted.data(), counted.size());
  ASSERT_EQ(firebird3.size(), 2u);
  EXPECT_EQ(firebird3[1].offset, 20u);
  // A count larger than the blob yields the items that are there.
  counted[0] = 200;
  EXPECT_EQ(ParseFormatDescriptor(counted.data(), 2 + 24).size(), 2u);
}

}  // namespace
