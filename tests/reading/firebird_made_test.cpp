// Databases that Firebird 3 makes while the tests run: the EMPLOYEE sample,
// and a database of two files with long rows and big blobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "catalogue_listing.h"
#include "firebird_listing.h"
#include "fixture_builder.h"
#include "isql.h"
#include "pages/page_layout.h"
#include "reading_test_support.h"

namespace {

using reading_test::OpenDatabase;

std::vector<std::string> Sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Cuts at the last space, which precedes the count: "MANY 20000" gives "MANY", and a relation name
// that itself contains a space stays whole.
std::vector<std::string> Names(const std::vector<std::string>& rowCounts) {
  std::vector<std::string> names;
  for (const std::string& row : rowCounts) names.push_back(row.substr(0, row.rfind(' ')));
  return names;
}

// The value of the named column in the table's current row; nothing when
// the row's format does not hold the column.
std::optional<Value> ColumnValue(const CTable& table, const std::string& column) {
  for (const FieldDescriptor& field : table.Info().fields) {
    if (field.name == column) return table.FieldValue(field);
  }
  // A column that the table does not have is a mistake in the test, so it throws instead of
  // passing for a value that is absent.
  throw std::invalid_argument("no column " + column + " in " + table.Name());
}

// Compares one file with Firebird in three steps: the built-in layouts, the columns, and the row
// counts. The rows are counted here first, because their names tell Firebird which relations to
// count. The expectations do not stop the test, so one run can report all three differences.
void ExpectSameAsFirebird(const kestrune::test::FirebirdRoot& root, const std::filesystem::path& file) {
  auto database = OpenDatabase(file);
  EXPECT_EQ(reading_test::LayoutMismatches(*database), std::vector<std::string>{});
  const auto rows = reading_test::UserRowCounts(*database);
  EXPECT_EQ(Sorted(reading_test::UserColumnListing(*database)), Sorted(reading_test::FirebirdColumnListing(root, file)));
  EXPECT_EQ(Sorted(rows), Sorted(reading_test::FirebirdRowCounts(root, file, Names(rows))));
}

TEST(FirebirdMadeTest, EmployeeSampleReadsAsFirebirdReportsIt) {
  kestrune::test::FirebirdRoot root(reading_test::PlainRoot());
  kestrune::test::IsqlOptions options;
  // The test looks for employee.fdb in the work folder, so the script has to run there.
  options.workingDirectory = root.WorkFolder();
  const auto made = kestrune::test::RunIsqlScript(root, KESTRUNE_EMPLOYEE_SCRIPT, options);
  ASSERT_TRUE(made.Succeeded()) << made.err;
  ExpectSameAsFirebird(root, root.WorkFolder() / "employee.fdb");
}

// The text the script below puts into a row: the numbers 1 to 3000, ten
// digits each.
std::string Chunk() {
  std::string chunk;
  for (int i = 1; i <= 3000; ++i) {
    const std::string number = std::to_string(i);
    // Must give the same text as LPAD(i, 10, '0') in the script: 1 becomes nine zeros and a 1.
    // 3000 numbers of ten digits make 30000 characters, exactly what VARCHAR(30000) holds.
    chunk += std::string(10 - number.size(), '0') + number;
  }
  return chunk;
}

TEST(FirebirdMadeTest, TwoFileDatabaseWithLongRowsAndBigBlobs) {
  kestrune::test::FirebirdRoot root(reading_test::PlainRoot());
  const auto first = root.WorkFolder() / "multi1.fdb";
  const auto second = root.WorkFolder() / "multi2.fdb";
  // Pages 0 to 299 lie in the first file and the rest in the second. The script first fills a blob
  // from one chunk, then doubles it six times, then joins four copies of that; the 20000 short
  // rows give the database many small records as well.
  const std::string script =
      "CREATE DATABASE '" + first.string() + "' PAGE_SIZE 4096 FILE '" + second.string() +
      "' STARTING AT PAGE 300;\n"
      "CREATE TABLE BIG (ID INTEGER, B BLOB SUB_TYPE 0, S VARCHAR(30000));\n"
      "CREATE TABLE MANY (ID INTEGER, NAME VARCHAR(40));\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "  DECLARE i INTEGER = 0;\n"
      "  DECLARE chunk VARCHAR(30000) = '';\n"
      "  DECLARE b BLOB SUB_TYPE 0;\n"
      "BEGIN\n"
      "  WHILE (i < 3000) DO BEGIN i = i + 1; chunk = chunk || LPAD(i, 10, '0'); END\n"
      "  INSERT INTO BIG VALUES (1, :chunk, :chunk);\n"
      "  b = chunk; i = 0;\n"
      "  WHILE (i < 6) DO BEGIN i = i + 1; b = b || b; END\n"
      "  INSERT INTO BIG VALUES (2, :b, NULL);\n"
      "  b = b || b || b || b;\n"
      "  INSERT INTO BIG VALUES (3, :b, NULL);\n"
      "  i = 0;\n"
      "  WHILE (i < 20000) DO BEGIN i = i + 1; INSERT INTO MANY VALUES (:i, 'row ' || :i); END\n"
      "END^\n"
      "SET TERM ;^\n"
      "COMMIT;\n";
  const auto made = kestrune::test::RunIsqlText(root, script);
  ASSERT_TRUE(made.Succeeded()) << made.err;

  bool opened = false;
  auto database = OpenDatabase(first, &opened);
  ASSERT_TRUE(opened);
  // Has to stop the test on failure, since the next line indexes the second file.
  ASSERT_EQ(database->Pages().Files().size(), 2u);
  EXPECT_EQ(database->Pages().Files()[1].firstPage, 300u);
  EXPECT_TRUE(database->Pages().IsMultiFileMapped());
  ExpectSameAsFirebird(root, first);

  database = OpenDatabase(first);
  // BIG is the first table the script creates, and Firebird gives the first user relation the id
  // 128.
  auto big = database->OpenTable(128);
  ASSERT_TRUE(big);
  const std::string chunk = Chunk();
  std::vector<size_t> blobLengths;
  for (bool more = big->MoveFirst(); more; more = big->MoveNext()) {
    const auto id = ColumnValue(*big, "ID");
    ASSERT_TRUE(id);
    const auto blobId = ColumnValue(*big, "B");
    ASSERT_TRUE(blobId) << "row " << id->integer;
    const auto blob = big->ReadBlob(blobId->blob);
    ASSERT_TRUE(blob) << "row " << id->integer;
    blobLengths.push_back(blob->size());
    for (size_t at = 0; at < blob->size(); at += chunk.size()) {
      // Checks the blob one chunk at a time, so a page out of place is reported near its offset. A
      // tail shorter than a chunk fails too, because compare then sees strings of unequal length.
      ASSERT_EQ(blob->compare(at, chunk.size(), chunk), 0) << "row " << id->integer << " at " << at;
    }
    // Only row 1 has a value in S; the other two were inserted with NULL.
    if (id->integer == 1) {
      // The row is longer than a page: its pieces are spread over pages.
      const auto text = ColumnValue(*big, "S");
      ASSERT_TRUE(text);
      EXPECT_EQ(text->text, chunk);
    }
  }
  // The rows come back in the order of insertion: one chunk, then 2^6 = 64 chunks or 1920000
  // bytes, then four times that, 256 chunks or 7680000 bytes.
  EXPECT_EQ(blobLengths, (std::vector<size_t>{30000, 30000 * 64, 30000 * 256}));
}

TEST(FirebirdMadeTest, BlobsOfRowsPastTheFirstPointerPageAreFound) {
  // Rows of about 1 KiB fill more data pages than one pointer page lists;
  // a blob's record number counts pages across pointer pages.
  kestrune::test::FirebirdRoot root(reading_test::PlainRoot());
  const auto file = root.WorkFolder() / "wide.fdb";
  const std::string script =
      "CREATE DATABASE '" + file.string() + "' PAGE_SIZE 4096;\n"
      "CREATE TABLE W (ID INTEGER, S VARCHAR(1000), B BLOB SUB_TYPE 1);\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
      "  WHILE (i < 4000) DO BEGIN i = i + 1;\n"
      "    INSERT INTO W VALUES (:i, RPAD(:i, 1000, 'abcdefghijklmnopqrstuvwxyz'), 'blob ' || :i); END\n"
      "END^\n"
      "SET TERM ;^\n"
      "COMMIT;\n";
  const auto made = kestrune::test::RunIsqlText(root, script);
  ASSERT_TRUE(made.Succeeded()) << made.err;
  auto database = OpenDatabase(file);
  auto table = database->OpenTable(128);
  ASSERT_TRUE(table);
  // At most four rows of about 1000 bytes fit into a page of 4096, so 4000 rows need some 1000
  // data pages. Falling below the bound would mean that the table no longer reaches its second
  // pointer page.
  EXPECT_GT(table->Info().pages.size(), 900u);
  size_t rows = 0;
  for (bool more = table->MoveFirst(); more; more = table->MoveNext()) {
    const auto id = ColumnValue(*table, "ID");
    ASSERT_TRUE(id);
    const auto blobId = ColumnValue(*table, "B");
    ASSERT_TRUE(blobId) << "row " << id->integer;
    const auto blob = table->ReadBlob(blobId->blob);
    ASSERT_TRUE(blob) << "row " << id->integer;
    // Each blob names its own row, so one fetched through a wrongly counted page would show
    // another row's number.
    ASSERT_EQ(*blob, "blob " + std::to_string(id->integer));
    ++rows;
  }
  EXPECT_EQ(rows, 4000u);
}

// The rows of the one user table W with their record numbers and blobs.
std::vector<std::string> RowsOfW(const std::filesystem::path& file) {
  // Values that cannot be read become -1 or "<no blob>", so damage shows as a differing line in
  // the comparison and does not end the walk early.
  std::vector<std::string> rows;
  auto database = OpenDatabase(file);
  auto table = database->OpenTable(128);
  if (!table) return rows;
  for (bool more = table->MoveFirst(); more; more = table->MoveNext()) {
    const auto id = ColumnValue(*table, "ID");
    const auto blobId = ColumnValue(*table, "B");
    const auto blob = blobId ? table->ReadBlob(blobId->blob) : std::nullopt;
    rows.push_back(std::to_string(table->CurrentRecordNumber()) + " " + std::to_string(id ? id->integer : -1) + " " +
                   blob.value_or("<no blob>"));
  }
  return rows;
}

// A table of several pointer pages: what one of them lost comes back from the
// file scan, and only that. A stale copy of a data page that the first
// pointer page lists (as a freed page left on disk) must not add its rows
// while that page survives.
TEST(FirebirdMadeTest, RowsOfALostPointerPageComeBackFromTheScan) {
  kestrune::test::FirebirdRoot root(reading_test::PlainRoot());
  const auto made = root.WorkFolder() / "two.fdb";
  const std::string script =
      "CREATE DATABASE '" + made.string() + "' PAGE_SIZE 4096;\n"
      "CREATE TABLE W (ID INTEGER, S VARCHAR(400), B BLOB SUB_TYPE 1);\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN\n"
      "  WHILE (i < 12000) DO BEGIN i = i + 1;\n"
      "    INSERT INTO W VALUES (:i, RPAD(:i, 400, 'abcdefghijklmnopqrstuvwxyz'), 'blob ' || :i); END\n"
      "END^\n"
      "SET TERM ;^\n"
      "COMMIT;\n";
  const auto run = kestrune::test::RunIsqlText(root, script);
  ASSERT_TRUE(run.Succeeded()) << run.err;
  // Taken from the undamaged file; each case below must give exactly these lines again, record
  // numbers included.
  const std::vector<std::string> rows = RowsOfW(made);
  ASSERT_EQ(rows.size(), 12000u);
  std::vector<uint32_t> pointerPages;
  uint32_t staleSource = 0;
  {
    auto database = OpenDatabase(made);
    for (const CRdbPAGES* row : database->catalogue().Pages(128)) {
      if (row->RDB$PAGE_TYPE == layout::kPointerPageType) pointerPages.push_back(static_cast<uint32_t>(row->RDB$PAGE_NUMBER));
    }
    // The first data page in the table's list, and therefore one that the first pointer page
    // names. Its contents serve as the stale copy.
    staleSource = database->OpenTable(128)->Info().pages.front().page;
  }
  // Three: a lost one in the middle ends where the next surviving one starts.
  ASSERT_EQ(pointerPages.size(), 3u);

  struct Case {
    const char* name;
    size_t lost;            // which pointer page
    uint32_t offset;        // where it is damaged; past the page: zeroed
    uint32_t value;
    const char* fault;
    bool staleCopy;
  };
  const uint32_t pageSize = 4096;
  // An offset equal to the page size selects zeroing, and the value is then unused. The other
  // cases change one field and leave the page type intact, so each check on a pointer page gets
  // its own message. The last case sets no stale copy: there the page that lists the original is
  // itself lost, and nothing would tell original and copy apart.
  const std::vector<Case> cases = {
      {"second zeroed", 1, pageSize, 0, "it is not a pointer page", true},
      {"second of another relation", 1, layout::kPointerRelationOffset, 129,
       "it is a pointer page of another relation", true},
      {"second with a wrong sequence", 1, layout::kPointerSequenceOffset, 7, "it has the wrong sequence", true},
      {"first zeroed", 0, pageSize, 0, "it is not a pointer page", false},
  };
  for (const Case& c : cases) {
    std::ifstream in(made, std::ios::binary);
    // Reads the undamaged file anew, so damage from one case does not carry over into the next.
    fixture::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    uint8_t* page = bytes.data() + static_cast<size_t>(pointerPages[c.lost]) * pageSize;
    if (c.offset >= pageSize) {
      std::fill(page, page + pageSize, 0);
    } else {
      // Writes the value low byte first over four bytes: 129 becomes 0x81 and three zeros.
      for (int i = 0; i < 4; ++i) page[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
    }
    if (c.staleCopy) {
      const auto source = bytes.begin() + static_cast<long>(staleSource) * pageSize;
      bytes.insert(bytes.end(), source, source + pageSize);
    }
    const auto file = root.WorkFolder() / "damaged.fdb";
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // RowsOfW opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    reading_test::LogCapture log(root.WorkFolder() / "log.txt");
    EXPECT_EQ(RowsOfW(file), rows) << c.name;
    // The index into pointerPages doubles as the sequence number in the log line, which relies on
    // RDB$PAGES naming the pointer pages in sequence order.
    EXPECT_TRUE(log.Contains("Table W: pointer page " + std::to_string(pointerPages[c.lost]) + " (sequence " +
                             std::to_string(c.lost) + ") is lost, " + c.fault))
        << c.name << log.Text();
    EXPECT_TRUE(log.Contains("Table W: the page scan filled in ")) << c.name;
  }
}

}  // namespace
