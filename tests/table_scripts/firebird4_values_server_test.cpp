// Firebird 4 stores values of its own types from texts it is given; the
// literals the row scripts write for what it stored, run through its isql
// into a table declared with the scripts' type words, must store the very
// same bytes. Both tables are read straight from the database file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pages/byte_view.h"
#include "pages/page_layout.h"
#include "records/data_page.h"
#include "records/field_type.h"
#include "records/record_format.h"
#include "records/record_header.h"
#include "records/record_unpack.h"
#include "records/value.h"
#include "scripts/exact_numeric_type.h"
#include "scripts/field_type_name.h"
#include "scripts/time_zone_name.h"
#include "scripts/value_literal.h"

namespace fs = std::filesystem;

namespace {

// Checks against a live server that a stored value survives being written as a literal and stored
// again. One isql run creates a database with the tables ORIG and COPY and fills ORIG from texts;
// the test then decodes ORIG's records from the raw pages, writes their literals into a second
// script and compares the bytes COPY ends up with. kColumns drives the table definitions, the
// record layout and the order of the texts, so these must change together. The file may be read
// only after the isql run that wrote the rows has ended, and the ID ties a copy to its original.
constexpr OdsVersion kFirebird4 = {OdsVersion::kFirebirdFlag, 13, 0};

// Firebird 4's isql: in the folder KESTRUNE_FIREBIRD4_BIN names in the
// environment, else in the one the build was configured with. Empty when
// neither holds one.
fs::path Firebird4Isql() {
  // A variable set to an empty string counts as unset. The folder is settled before the names are
  // tried, so a set folder without an isql does not fall back to the configured one.
  const char* folder = std::getenv("KESTRUNE_FIREBIRD4_BIN");
  const fs::path bin = folder != nullptr && *folder != '\0' ? fs::path(folder) : fs::path(KESTRUNE_FIREBIRD4_BIN);
  for (const char* name : {"isql4", "isql-fb"}) {
    if (fs::exists(bin / name)) return bin / name;
  }
  return {};
}

// The process id in the name keeps test processes running at the same time apart. As a local
// object of the test, the folder is removed even when an ASSERT returns early.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("kestrune-fb4-values-" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
    // The embedded server may run as another user than the test.
    fs::permissions(path, fs::perms::all);
  }
  ~Folder() { fs::remove_all(path); }
};

// What isql printed for the script, errors included.
std::string RunIsql(const fs::path& isql, const Folder& folder, const std::string& name, const std::string& sql,
                    const fs::path& database = {}) {
  const fs::path script = folder.path / (name + ".sql");
  const fs::path output = folder.path / (name + ".out");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before isql opens it.
  std::ofstream(script) << sql;
  std::string command = "'" + isql.string() + "' -user SYSDBA -q -i '" + script.string() + "'";
  if (!database.empty()) command += " '" + database.string() + "'";
  // Errors are sent to the file after standard output has been, so both land in the text the test
  // searches for SQLSTATE.
  command += " > '" + output.string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << name;
  std::ifstream in(output);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ID INTEGER and the Firebird 4 columns, in field id order.
struct Column {
  const char* name;
  uint16_t fieldType;
  int16_t subType;
  // Power of ten of the stored integer: at -4 the value 1.5 is kept as 15000.
  int8_t scale;
  int16_t precision;
  const char* declared;  // as the original table declares it, by hand
};
// ID stays first: ReadRows takes a row's key from the first field, and the loops over values start
// at index 1. The text for column i is entry i - 1 of a row in OriginalRows.
const Column kColumns[] = {
    {"ID", field_type::kInteger, 0, 0, 0, "INTEGER"},
    {"I", field_type::kInt128, 0, 0, 0, "INT128"},
    {"N", field_type::kInt128, 1, -4, 38, "NUMERIC(38,4)"},
    {"Z", field_type::kInt128, 1, -38, 38, "NUMERIC(38,38)"},
    {"W", field_type::kInt128, 2, -2, 20, "DECIMAL(20,2)"},
    {"D16", field_type::kDecfloat16, 0, 0, 16, "DECFLOAT(16)"},
    {"D34", field_type::kDecfloat34, 0, 0, 34, "DECFLOAT"},
    {"T", field_type::kTimeWithZone, 0, 0, 0, "TIME WITH TIME ZONE"},
    {"TS", field_type::kTimestampWithZone, 0, 0, 0, "TIMESTAMP WITH TIME ZONE"},
};

// The column's type as the scripts declare it.
std::string ScriptTypeWord(const Column& column) {
  // Asked first because NUMERIC and DECIMAL need precision and scale in their word; a type it has
  // no answer for gets its plain name below. Column W, with subtype 2, scale -2 and precision 20,
  // becomes DECIMAL(20, 2).
  if (auto exact = ExactNumericType(static_cast<int16_t>(column.fieldType), column.subType, column.scale,
                                    column.precision)) {
    return *exact;
  }
  return FieldTypeName(static_cast<int16_t>(column.fieldType), column.subType);
}

std::vector<FormatItem> Layout() {
  std::vector<LayoutField> fields;
  for (const Column& column : kColumns) fields.push_back({column.name, column.fieldType, column.subType, 0, column.scale});
  return LayOutFields(fields, kFirebird4);
}

// The bytes of an item that hold its value: not the padding after a zone id.
size_t ValueBytes(const FormatItem& item) {
  if (item.dataType == item_type::kSqlTimeWithZone) return 6;
  // Four bytes of date, four of time and two of zone id, out of twelve. The rest carries no value
  // and may differ between records of equal values.
  if (item.dataType == item_type::kTimestampWithZone) return 10;
  return item.length;
}

// The decoded primary records of a relation, by the value of their first
// field.
std::map<int32_t, std::vector<uint8_t>> ReadRows(const fs::path& database, uint16_t relationId, uint32_t length) {
  std::ifstream in(database, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<int32_t, std::vector<uint8_t>> rows;
  const ByteView whole(file.data(), file.size());
  if (!whole.Contains(0, 20)) return rows;
  const size_t pageSize = whole.U16(layout::kHeaderPageSizeOffset);
  // A zero step would keep the page loop from ever advancing.
  if (pageSize == 0) return rows;
  for (size_t at = 0; whole.Contains(at, pageSize); at += pageSize) {
    const ByteView page = whole.Sub(at, pageSize);
    if (page.U8(layout::kPageTypeOffset) != layout::kDataPageType) continue;
    if (page.U16(layout::kDataRelationOffset) != relationId) continue;
    for (uint32_t i = 0; i < SlotCount(page); ++i) {
      const ByteView slot = SlotBytes(page, SlotAt(page, i));
      const auto header = ReadRecordHeader(slot, kFirebird4);
      // Back versions, deleted records and records marked incomplete are passed over. A row lost
      // this way lowers the count that the test compares with the number of originals.
      if (!header || !layout::IsPrimaryVersion(header->flags) || header->IsDeleted() || header->IsIncomplete()) continue;
      std::vector<uint8_t> record(length + 64);
      const size_t size = UnpackRecord(slot.Sub(header->dataOffset, slot.Size() - header->dataOffset), record.data(),
                                       record.size());
      record.resize(size);
      // The null flags and their padding fill bytes 0 to 3 and ID bytes 4 to 7, so eight bytes are
      // the least that hold the key. A repeated ID would overwrite the earlier row and show up as
      // a smaller map.
      if (size >= 8) rows[ByteView(record.data(), size).I32(4)] = record;
    }
  }
  return rows;
}

std::string RandomDigits(std::mt19937_64& random, size_t count) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string digits;
  for (size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + digit(random));
  return digits;
}

// A decimal float text of up to `digits` digits and an exponent anywhere in
// the format's range.
std::string RandomDecimal(std::mt19937_64& random, size_t digits, int lowest, int highest) {
  // The digits form a whole number and the exponent applies to its last digit. With 16 digits and
  // 369 the largest text is 9999999999999999E369, or 9.999999999999999E+384, the format's maximum,
  // so the server has nothing to round.
  std::uniform_int_distribution<size_t> count(1, digits);
  std::uniform_int_distribution<int> exponent(lowest, highest);
  std::string text = random() % 2 ? "-" : "";
  return text + RandomDigits(random, count(random)) + "E" + std::to_string(exponent(random));
}

// A wall time and a zone: a region of the server's list or an offset.
std::string RandomZone(std::mt19937_64& random, size_t row) {
  // Every third row gets an offset. Its id is 1439 plus the minutes, so the draw stays within 599
  // (-14:00) and 2279 (+14:00), where TimeZoneName has an answer to dereference. For the other
  // rows, row % 637 keeps the id between 65535 and 64899, the ids of the listed regions.
  if (row % 3 == 2) {
    std::uniform_int_distribution<int> minutes(-14 * 60, 14 * 60);
    return *TimeZoneName(static_cast<uint16_t>(1439 + minutes(random)));
  }
  // Every region of the list in turn, so that the server checks each name.
  return *TimeZoneName(static_cast<uint16_t>(65535 - row % 637));
}

std::string RandomClock(std::mt19937_64& random) {
  std::uniform_int_distribution<int> hour(0, 23), minute(0, 59), fraction(0, 9999);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%04d", hour(random), minute(random), minute(random),
                fraction(random));
  return text;
}

std::string RandomDate(std::mt19937_64& random) {
  // Clear of year 1's first and year 9999's last day: a zone's offset
  // could move the instant out of the years a literal holds.
  std::uniform_int_distribution<int> year(1, 9999), month(1, 12), day(1, 28);
  int y = year(random), m = month(random), d = day(random);
  // 0001-01-01 becomes 0001-01-02: midnight at +14:00 is 10:00 UTC of the day before, which would
  // fall ahead of year 1.
  if (y == 1 && m == 1) d = std::max(d, 2);
  if (y == 9999 && m == 12) d = std::min(d, 27);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

// The originals, each column's text converted by the server itself.
std::vector<std::vector<std::string>> OriginalRows() {
  // The texts keep their SQL quotes because they are pasted into the INSERT as they are. The fixed
  // rows cover limits of the types, signed zeros, infinities, NaNs with and without payload, and
  // trailing zeros as in 1.000, which a decimal float keeps. They also hold wall times around
  // clock changes: in Berlin 2024-03-31 02:30 did not exist and 2024-10-27 02:30 came twice.
  std::vector<std::vector<std::string>> rows = {
      {"'170141183460469231731687303715884105727'", "'-17014118346046923173168730371588410.5728'",
       "'-1.70141183460469231731687303715884105728'", "'-999999999999999999.99'", "'9.999999999999999E+384'",
       "'-9.999999999999999999999999999999999E+6144'", "'23:59:59.9999 +14:00'", "'9999-12-31 23:59:59.9999 +14:00'"},
      {"'-170141183460469231731687303715884105728'", "'17014118346046923173168730371588410.5727'",
       "'1.70141183460469231731687303715884105727'", "'0.01'", "'1E-398'", "'1E-6176'", "'00:00:00 -14:00'",
       "'0001-01-01 00:00:00 -14:00'"},
      {"'0'", "'0'", "'0'", "'-0.01'", "'-0'", "'-0'", "'00:00:00 UTC'", "'0001-01-02 00:00:00 UTC'"},
      {"'-1'", "'-0.0001'", "'0.00000000000000000000000000000000000001'", "'0'", "'0E+369'", "'0E-6176'",
       "'12:00:00 GMT'", "'2024-03-31 02:30:00 Europe/Berlin'"},
      {"'1'", "'0.0001'", "'-0.00000000000000000000000000000000000001'", "'1'", "'Infinity'", "'-Infinity'",
       "'12:00:00 +00:00'", "'2024-10-27 02:30:00 Europe/Berlin'"},
      {"'2'", "'2'", "'0.1'", "'2'", "'NaN'", "'sNaN'", "'10:11:12.3456 Europe/Berlin'",
       "'2024-07-05 10:11:12.3456 America/New_York'"},
      {"'3'", "'3'", "'0.2'", "'3'", "'-NaN'", "'-sNaN'", "'10:11:12 Asia/Kolkata'", "'1582-10-15 00:00:00 UTC'"},
      {"'4'", "'4'", "'0.3'", "'4'", "'NaN123456789012345'", "'-NaN999999999999999999999999999999999'",
       "'01:00:00 Pacific/Kiritimati'", "'1858-11-17 00:00:00 -00:01'"},
      {"'5'", "'5'", "'0.4'", "'5'", "'1.000'", "'1.000000000000000000000000000000000'", "'23:00:00 Pacific/Pago_Pago'",
       "'2000-02-29 12:00:00 Australia/Lord_Howe'"},
      {"'6'", "'6'", "'0.5'", "'6'", "'1234567890123456'", "'1234567890123456789012345678901234'",
       "'12:34:56.7891 America/St_Johns'", "'1900-01-01 00:00:00 Europe/Amsterdam'"},
      {"'7'", "'7'", "'0.6'", "'7'", "'-9999999999999999E-398'", "'9999999999999999999999999999999999E+6111'",
       "'00:00:00.0001 Asia/Kathmandu'", "'1970-01-01 00:00:00.0001 Asia/Kathmandu'"},
  };
  std::mt19937_64 random(20240405);
  for (size_t row = 0; row < 700; ++row) {
    // Digit counts are limited so that a value fits its column: 34 whole digits and 4 decimals
    // make the 38 of N, 18 and 2 the 20 of W, and 38 nines are still below 2^127, about 1.7E+38.
    std::uniform_int_distribution<size_t> wide(1, 38), whole(1, 34), small(1, 18);
    const std::string sign = random() % 2 ? "-" : "";
    // TIME uses the zone for this row and TIMESTAMP the one for row + 1, so the two differ: row 1
    // pairs region id 65534 with an offset.
    const std::string zone = RandomZone(random, row);
    rows.push_back({
        "'" + sign + RandomDigits(random, wide(random)) + "'",
        "'" + sign + RandomDigits(random, whole(random)) + "." + RandomDigits(random, 4) + "'",
        "'" + sign + "0." + RandomDigits(random, 38) + "'",
        "'" + sign + RandomDigits(random, small(random)) + "." + RandomDigits(random, 2) + "'",
        "'" + RandomDecimal(random, 16, -398, 369) + "'",
        "'" + RandomDecimal(random, 34, -6176, 6111) + "'",
        "'" + RandomClock(random) + " " + zone + "'",
        "'" + RandomDate(random) + " " + RandomClock(random) + " " + RandomZone(random, row + 1) + "'",
    });
  }
  return rows;
}

std::string TableDefinition(const std::string& name, bool scriptWords) {
  std::string sql = "CREATE TABLE " + name + " (";
  for (const Column& column : kColumns) {
    // Comparing addresses finds the first column, which works because the loop variable refers to
    // the array element and is not a copy.
    if (&column != kColumns) sql += ", ";
    sql += std::string(column.name) + " " + (scriptWords ? ScriptTypeWord(column) : std::string(column.declared));
  }
  return sql + ");\n";
}

TEST(Firebird4ValuesOnTheServer, LiteralsStoreTheBytesTheServerStored) {
  const fs::path isql = Firebird4Isql();
  ASSERT_FALSE(isql.empty()) << "Firebird 4's isql was not found: set KESTRUNE_FIREBIRD4_BIN to its bin folder";
  Folder folder;
  const fs::path database = folder.path / "values.fdb";

  // CREATE DATABASE also connects, so this run gets no database argument. The COMMIT comes before
  // the inserts because Firebird takes rows into a new table once its creation is committed.
  std::string sql = "CREATE DATABASE '" + database.string() + "' PAGE_SIZE 8192;\n" + TableDefinition("ORIG", false) +
                    TableDefinition("COPY", true) + "COMMIT;\n";
  const std::vector<std::vector<std::string>> originals = OriginalRows();
  for (size_t row = 0; row < originals.size(); ++row) {
    sql += "INSERT INTO ORIG VALUES (" + std::to_string(row + 1);
    for (const std::string& text : originals[row]) sql += ", " + text;
    sql += ");\n";
  }
  sql += "COMMIT;\nSET HEADING OFF;\n"
         "SELECT 'RELATION ' || TRIM(RDB$RELATION_NAME) || ' ' || RDB$RELATION_ID FROM RDB$RELATIONS"
         " WHERE RDB$RELATION_NAME IN ('ORIG', 'COPY');\n";
  const std::string created = RunIsql(isql, folder, "originals", sql);
  ASSERT_EQ(created.find("SQLSTATE"), std::string::npos) << created;
  std::map<std::string, uint16_t> relationIds;
  std::istringstream lines(created);
  for (std::string word, name; lines >> word;) {
    unsigned id = 0;
    if (word == "RELATION" && lines >> name >> id) relationIds[name] = static_cast<uint16_t>(id);
  }
  // Needed before the ids are used: operator[] on a missing name would insert 0, and ReadRows
  // would look for the wrong relation.
  ASSERT_EQ(relationIds.size(), 2u) << created;

  const std::vector<FormatItem> items = Layout();
  const uint32_t length = RecordLength(items);
  const auto stored = ReadRows(database, relationIds["ORIG"], length);
  // Equal sizes also show that no ID was repeated and no row dropped by the filters in ReadRows.
  ASSERT_EQ(stored.size(), originals.size());

  // The copies go in under another session zone: no literal may lean on it.
  std::string copies = "SET TIME ZONE 'Asia/Tokyo';\n";
  for (const auto& [id, record] : stored) {
    const ByteView bytes(record.data(), record.size());
    copies += "INSERT INTO COPY VALUES (" + std::to_string(id);
    // Null flags are not consulted here, since no original text is NULL.
    for (size_t i = 1; i < items.size(); ++i) {
      FieldDescriptor column;
      column.sqlType = SqlTypeOf(kColumns[i].fieldType, kColumns[i].subType, kFirebird4);
      column.scale = kColumns[i].scale;
      const auto value = DecodeValue(bytes, items[i]);
      ASSERT_TRUE(value) << id << " " << kColumns[i].name;
      copies += ", ";
      ASSERT_TRUE(AppendColumnLiteral(*value, column, false, copies)) << id << " " << kColumns[i].name;
    }
    copies += ");\n";
  }
  // The type query prints a line for a column that differs and nothing when the types agree.
  // Subtype and precision may be NULL, and <> with a NULL would hide a difference, hence IS
  // DISTINCT FROM.
  copies += "COMMIT;\nSET HEADING OFF;\n"
            // The scripts' type words declare what the hand-written ones do.
            "SELECT 'DIFFERENT TYPE ' || TRIM(A.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS A"
            " JOIN RDB$FIELDS FA ON FA.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE"
            " JOIN RDB$RELATION_FIELDS B ON B.RDB$RELATION_NAME = 'COPY' AND B.RDB$FIELD_NAME = A.RDB$FIELD_NAME"
            " JOIN RDB$FIELDS FB ON FB.RDB$FIELD_NAME = B.RDB$FIELD_SOURCE"
            " WHERE A.RDB$RELATION_NAME = 'ORIG' AND (FA.RDB$FIELD_TYPE <> FB.RDB$FIELD_TYPE"
            " OR FA.RDB$FIELD_SUB_TYPE IS DISTINCT FROM FB.RDB$FIELD_SUB_TYPE"
            " OR FA.RDB$FIELD_LENGTH <> FB.RDB$FIELD_LENGTH OR FA.RDB$FIELD_SCALE <> FB.RDB$FIELD_SCALE"
            " OR FA.RDB$FIELD_PRECISION IS DISTINCT FROM FB.RDB$FIELD_PRECISION);\n"
            "SELECT 'COPIED ' || COUNT(*) FROM COPY;\n";
  const std::string copied = RunIsql(isql, folder, "copies", copies, database);
  EXPECT_EQ(copied.find("SQLSTATE"), std::string::npos) << copied;
  EXPECT_EQ(copied.find("DIFFERENT TYPE"), std::string::npos) << copied;
  EXPECT_NE(copied.find("COPIED " + std::to_string(originals.size())), std::string::npos) << copied;

  const auto copiedRows = ReadRows(database, relationIds["COPY"], length);
  ASSERT_EQ(copiedRows.size(), stored.size());
  int compared = 0;
  for (const auto& [id, record] : stored) {
    const auto copy = copiedRows.find(id);
    ASSERT_NE(copy, copiedRows.end()) << id;
    // Both records must reach the full layout length, or the iterator ranges below would run past
    // their ends.
    ASSERT_GE(record.size(), length) << id;
    ASSERT_GE(copy->second.size(), length) << id;
    for (size_t i = 1; i < items.size(); ++i) {
      const auto begin = static_cast<std::ptrdiff_t>(items[i].offset);
      const auto end = begin + static_cast<std::ptrdiff_t>(ValueBytes(items[i]));
      const std::vector<uint8_t> original(record.begin() + begin, record.begin() + end);
      const std::vector<uint8_t> again(copy->second.begin() + begin, copy->second.begin() + end);
      EXPECT_EQ(again, original) << "row " << id << " column " << kColumns[i].name << ": "
                                 << originals[static_cast<size_t>(id - 1)][i - 1];
      ++compared;
    }
  }
  // Guards against loops that compared nothing: 711 rows of 8 columns make 5688 comparisons.
  EXPECT_EQ(compared, static_cast<int>(originals.size() * (items.size() - 1)));
}

}  // namespace
