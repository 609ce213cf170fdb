// The function library as the database server runs it: recovered folders
// rebuilt through isql with the embedded engine, loading blob data files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "blob_fetch.h"
#include "firebird_root.h"
#include "isql.h"
#include "isql_list_output.h"
#include "rebuild.h"
#include "recovered_folder.h"
#include "scripts/array_rows.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune::test;

std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

// The standard fixes the output of mt19937 for a given seed, so the same size and seed give the
// same bytes on each run, and a failure can be repeated. Only the low eight bits of each draw are
// used.
std::string PseudoRandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

// Blob contents can be megabytes: describe a mismatch instead of dumping it.
::testing::AssertionResult SameBlob(const std::optional<std::string>& actual,
                                    const std::optional<std::string>& expected) {
  // Past this check both sides are NULL or both hold a value, so testing actual alone on the next
  // step is enough before either is dereferenced.
  if (actual.has_value() != expected.has_value())
    return ::testing::AssertionFailure() << (actual ? "got a value, expected NULL" : "got NULL");
  if (!actual) return ::testing::AssertionSuccess();
  // Equal sizes are settled first because the loop below indexes both strings by the length of
  // actual.
  if (actual->size() != expected->size())
    return ::testing::AssertionFailure()
           << "length " << actual->size() << ", expected " << expected->size();
  for (std::size_t i = 0; i < actual->size(); ++i)
    if ((*actual)[i] != (*expected)[i])
      return ::testing::AssertionFailure() << "first difference at byte " << i;
  return ::testing::AssertionSuccess();
}

// A recovered folder whose only script is database.sql: the target database
// with the four functions declared.
class DeclaredFunctions : public ::testing::Test {
 protected:
  // The fatal assertions inside Rebuild() return only from Rebuild() itself. The wrapper passes
  // such a failure on, here and in the tests that call it again.
  void SetUp() override {
    folder_.emplace(temp_.path() / "recovered");
    ASSERT_NO_FATAL_FAILURE(Rebuild());
  }

  // The scripts never replace a database, so a second rebuild starts from
  // no database, as a new folder's would.
  void Rebuild() {
    // On the first call there is no database yet; fs::remove then just returns false, so SetUp
    // needs no special case.
    fs::remove(folder_->Database());
    folder_->Write();
    const RebuildResult rebuild = RebuildFromFolder(folder_->Folder(), root_);
    ASSERT_TRUE(rebuild.Completed()) << rebuild.ErrorOutput();
    ASSERT_EQ(rebuild.ErrorOutput(), "");
  }

  // Runs the text as one isql session and returns one record per result row, each a list of column
  // name and value. LIST ON is what prints a column per line, the form ParseListOutput takes. The
  // checks are EXPECTs because gtest's ASSERTs need a function that returns void; callers
  // therefore check the number of records before they index them.
  std::vector<ListRecord> Select(const std::string& sql) {
    IsqlOptions options;
    options.database = folder_->Database();
    const ProcessResult result = RunIsqlText(root_, "SET LIST ON;\n" + sql, options);
    EXPECT_TRUE(result.Succeeded()) << result.err;
    EXPECT_EQ(result.err, "");
    return ParseListOutput(result.out);
  }

  // Members are destroyed in reverse order, so folder_ and root_ are gone before the temporary
  // directory that holds the recovered folder.
  TempDir temp_{"kestrune-udf"};
  FirebirdRoot root_;
  std::optional<RecoveredFolder> folder_;
};

// SetUp has already rebuilt the bare database; this test adds a table script and rebuilds again,
// then compares each stored blob with the bytes that went into the data files.
TEST_F(DeclaredFunctions, RebuildLoadsBlobDataFilesByteForByte) {
  const std::vector<std::optional<std::string>> blobs = {
      std::string(),                            // empty
      std::string("abc"),                       // a few bytes
      AllByteValues(),                          // every byte value
      PseudoRandomBytes(5 * 1024 * 1024 + 7, 1),  // many segments
      std::nullopt,                             // NULL, written without a load
      std::string("second file"),
  };
  std::string inserts;
  // The index doubles as the row's ID. Rows 0 to 3 go into data file 0, row 4 stays a literal
  // NULL, and row 5, the last, goes into data file 1, so loads from two files meet in one table.
  for (std::size_t i = 0; i < blobs.size(); ++i) {
    std::string value = "NULL";
    if (blobs[i]) {
      const unsigned file = i + 1 == blobs.size() ? 1 : 0;
      // AppendBlob returns the offset of the record it added, and the load expression needs that
      // offset with the same table and file number to find the record again.
      value = folder_->LoadExpression("BLOBS", file, folder_->AppendBlob("BLOBS", file, *blobs[i]));
    }
    inserts += "INSERT INTO BLOBS (ID, DATA) VALUES (" + std::to_string(i) + ", " + value + ");\n";
  }
  // The first COMMIT makes the new table available to the INSERTs, the second one keeps the rows
  // for the separate connection that fetches them.
  folder_->AddScript("BLOBS.sql",
                     "CREATE TABLE BLOBS (ID INTEGER, DATA BLOB SUB_TYPE 0 SEGMENT SIZE 80);\n"
                     "COMMIT;\n" + inserts + "COMMIT;\n");
  ASSERT_NO_FATAL_FAILURE(Rebuild());

  // Sorting by ID puts row i at index i, which the comparison with blobs[i] relies on.
  const FetchedBlobs fetched =
      FetchBlobs(root_, folder_->Database(), "SELECT DATA FROM BLOBS ORDER BY ID");
  ASSERT_EQ(fetched.error, "");
  ASSERT_EQ(fetched.values.size(), blobs.size());
  for (std::size_t i = 0; i < blobs.size(); ++i)
    EXPECT_TRUE(SameBlob(fetched.values[i], blobs[i])) << "row " << i;
}

// The text holds single bytes above 0x7f that are not valid UTF-8, quotes and a CR LF pair. A
// character set conversion, a quoting slip or a newline translation on the way into the text blob
// would each change the result.
TEST_F(DeclaredFunctions, TextBlobsKeepTheirBytes) {
  const std::string text = "line one\nline two \xe4\xf6\xfc 'quoted'\r\n";
  folder_->AddScript("NOTES.sql",
                     "CREATE TABLE NOTES (NOTE BLOB SUB_TYPE 1 SEGMENT SIZE 80);\nCOMMIT;\n"
                     "INSERT INTO NOTES (NOTE) VALUES (" +
                         folder_->LoadExpression("NOTES", 0, folder_->AppendBlob("NOTES", 0, text)) +
                         ");\nCOMMIT;\n");
  ASSERT_NO_FATAL_FAILURE(Rebuild());
  const FetchedBlobs fetched = FetchBlobs(root_, folder_->Database(), "SELECT NOTE FROM NOTES");
  ASSERT_EQ(fetched.error, "");
  ASSERT_EQ(fetched.values.size(), 1u);
  EXPECT_EQ(fetched.values[0], text);
}

// Sends good and bad arguments to both functions through one connection. A bad one must yield NULL
// rather than an error or a crash, and the closing query shows that the connection still works.
TEST_F(DeclaredFunctions, BadArgumentsGiveNullAndTheServerCarriesOn) {
  const std::string good = "good content";
  const std::uint64_t goodOffset = folder_->AppendBlob("T", 0, std::string(5, 'x'));
  // A record is a four-byte length followed by its content. The five filler bytes take 4 + 5 = 9
  // bytes from offset 0, so the good record starts at 9, the offset used throughout the cases.
  // goodOffset is the start of the filler record, not of this one.
  ASSERT_EQ(folder_->AppendBlob("T", 0, good), 9u);
  const fs::path valid = folder_->BlobDataFile("T", 0);
  const fs::path folder = valid.parent_path();
  // With 12 bytes of good content the file is 9 + 4 + 12 = 25 bytes long. No Write() has run at
  // this point, so the test depends on AppendBlob putting its records on disk by itself.
  const std::uint64_t fileSize = fs::file_size(valid);

  // A record that claims more bytes than the file holds.
  {
    std::ofstream out(folder / "blob_data1.dat", std::ios::binary);
    // The length field reads 0x000003e8, 1000 in little-endian order, but only ten bytes follow.
    // The literal is split so that the digits don't become part of the last hex escape, and the
    // size 14 is given because the zero bytes would end a C string.
    out.write("\xe8\x03\x00\x00" "0123456789", 14);
  }
  // These copies have the same content as the valid file, so a NULL from one of them can only come
  // from its name.
  for (const char* copy : {"data.bin", "blob_data0.dat.bak", "BLOB_DATA0.DAT"})
    fs::copy_file(valid, folder / copy);
  // The folder has to exist for "sub/.." to lead back to the real data file; the refusal then
  // rests on the form of the path and not on a missing file.
  fs::create_directories(folder / "sub");
  // The folder and the link carry names of the accepted pattern, which leaves the kind of entry as
  // the reason to refuse them.
  fs::create_directory(folder / "blob_data8.dat");
  fs::create_symlink(valid, folder / "blob_data9.dat");

  // The offset is passed as text, which lets the cases include an empty one, a sign, a leading
  // space and trailing letters. The path goes into the SQL literal unescaped, so it must not
  // contain a single quote.
  auto call = [](const fs::path& path, const std::string& offset) {
    return "DATAFILE2BLOB('" + path.string() + "', '" + offset + "')";
  };
  struct Case {
    std::string expression;
    bool null;
  };
  // For the 25-byte file, offset 25 is exactly the end and 23 leaves two of the four length bytes.
  // 99999999999 doesn't fit in 32 bits, so a parser that wrapped around would show up here.
  const std::vector<Case> cases = {
      {call(valid, "9"), false},
      {call(valid, std::to_string(goodOffset)), false},
      {call(valid, std::to_string(fileSize)), true},
      {call(valid, "100000"), true},
      {call(valid, std::to_string(fileSize - 2)), true},  // length field cut short
      {call(folder / "blob_data1.dat", "0"), true},       // content past the end
      {call(valid, ""), true},
      {call(valid, "-4"), true},
      {call(valid, "4x"), true},
      {call(valid, " 9"), true},
      {call(valid, "99999999999"), true},
      {call(folder / "data.bin", "9"), true},
      {call(folder / "blob_data0.dat.bak", "9"), true},
      {call(folder / "BLOB_DATA0.DAT", "9"), true},
      {call(folder / "sub" / ".." / "blob_data0.dat", "9"), true},
      {call(folder / "blob_data7.dat", "0"), true},  // missing
      {call(folder / "blob_data8.dat", "0"), true},  // a folder
      {call(folder / "blob_data9.dat", "9"), true},  // a link
      {call("/etc/passwd", "0"), true},
      {call("", "0"), true},
      {"DATAFILE2BLOB(NULL, NULL)", true},
      {"DATAFILE2BLOB(NULL, '9')", true},
      {"FILE2BLOB('" + (folder / "data.bin").string() + "')", true},
      {"FILE2BLOB('" + (folder / "sub" / ".." / "blob_data0.dat").string() + "')", true},
      {"FILE2BLOB('" + (folder / "blob_data7.dat").string() + "')", true},
      {"FILE2BLOB(NULL)", true},
      {"FILE2BLOB('" + valid.string() + "')", false},
  };
  // RDB$DATABASE has a single row, so each SELECT yields one record and record i belongs to case
  // i. The query added after the loop accounts for the one extra record.
  std::string sql;
  for (std::size_t i = 0; i < cases.size(); ++i)
    sql += "SELECT " + cases[i].expression + " IS NULL AS C" + std::to_string(i) +
           " FROM RDB$DATABASE;\n";
  // After all of them the same connection still serves a good record.
  sql += "SELECT CAST(" + call(valid, "9") + " AS VARCHAR(40)) AS LAST FROM RDB$DATABASE;\n";

  const auto records = Select(sql);
  ASSERT_EQ(records.size(), cases.size() + 1);
  // The column is a boolean, which isql prints as <true> or <false>.
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(records[i].at(0).second, cases[i].null ? "<true>" : "<false>") << cases[i].expression;
  EXPECT_EQ(records.back().at(0).second, good);

  // FILE2BLOB returns the file as it is, length fields included: all 25 bytes, of which the last
  // 12 are the good content.
  const FetchedBlobs whole =
      FetchBlobs(root_, folder_->Database(), "SELECT FILE2BLOB('" + valid.string() + "') FROM RDB$DATABASE");
  ASSERT_EQ(whole.error, "");
  ASSERT_EQ(whole.values.size(), 1u);
  ASSERT_TRUE(whole.values[0].has_value());
  EXPECT_EQ(whole.values[0]->size(), fileSize);
  EXPECT_EQ(whole.values[0]->substr(whole.values[0]->size() - good.size()), good);
}

// The functions read under the recovered folder they were installed for and
// nowhere else: a path outside it, a climb out of it, and a link inside it
// that leads out, at the file or at a folder on the way, all read nothing,
// as does every path once the library is told no folder.
TEST_F(DeclaredFunctions, NothingOutsideTheRecoveredFolderIsRead) {
  // The first record of a data file starts at offset 0, the offset each query in this test uses.
  ASSERT_EQ(folder_->AppendBlob("T", 0, "own"), 0u);
  const fs::path own = folder_->BlobDataFile("T", 0);
  const fs::path outside = temp_.path() / "outside";
  // The copy outside is a complete data file with an accepted name, so nothing but its place can
  // make a load return NULL. Both the direct paths and the three links lead to this copy.
  fs::create_directories(outside);
  fs::copy_file(own, outside / "blob_data0.dat");
  const fs::path blob = folder_->Folder() / "Blob";
  fs::create_symlink(outside / "blob_data0.dat", blob / "T" / "blob_data1.dat");
  fs::create_symlink(outside, blob / "OUT");
  fs::create_symlink(outside, folder_->Folder() / "ALL");

  // Asks both functions about the same path, expects them to agree, and returns true when the path
  // was read. An unexpected number of records counts as not read, which also keeps the indexing
  // below in range.
  const auto loads = [this](const std::string& path) {
    const auto records = Select("SELECT DATAFILE2BLOB('" + path + "', '0') IS NULL AS N, FILE2BLOB('" + path +
                                "') IS NULL AS W FROM RDB$DATABASE;\n");
    EXPECT_EQ(records.size(), 1u) << path;
    if (records.size() != 1) return false;
    EXPECT_EQ(records[0].at(0).second, records[0].at(1).second) << path;
    return records[0].at(0).second == "<false>";
  };
  struct Case {
    std::string path;
    bool loads;
  };
  // In the climbing path the three ".." steps go from T to Blob, to the recovered folder and to
  // the temporary directory, where "outside" lies. Relative paths are taken from the recovered
  // folder, so "../outside" reaches the same place in one step.
  const std::vector<Case> cases = {
      {own.string(), true},
      {"Blob/T/blob_data0.dat", true},  // relative to the folder
      {(outside / "blob_data0.dat").string(), false},
      {(blob / "T" / ".." / ".." / ".." / "outside" / "blob_data0.dat").string(), false},
      {"../outside/blob_data0.dat", false},
      {(blob / "T" / "blob_data1.dat").string(), false},  // a link to a file outside
      {(blob / "OUT" / "blob_data0.dat").string(), false},  // a linked folder on the way
      {(folder_->Folder() / "ALL" / "blob_data0.dat").string(), false},
      {"ALL/blob_data0.dat", false},
  };
  for (const Case& c : cases) EXPECT_EQ(loads(c.path), c.loads) << c.path;

  // This file is how the library learns its folder. With it gone even the test's own data file,
  // which loaded a moment ago, must give NULL by its absolute and its relative path.
  fs::remove(root_.UdfFolder() / "vorl_udf.folders");
  EXPECT_FALSE(loads(own.string()));
  EXPECT_FALSE(loads("Blob/T/blob_data0.dat"));
}

// No second rebuild is needed: the database from SetUp already declares the functions, and the
// expressions are evaluated directly in one query.
TEST_F(DeclaredFunctions, HexTextBecomesBlobsAndBadTextBecomesNull) {
  const std::string large = PseudoRandomBytes(100000, 2);
  const std::string largeLoad =
      folder_->LoadExpression("H", 0, folder_->AppendBlob("H", 0, large));
  folder_->Write();
  // 16383 pairs make 32766 digits, the largest even number within the 32767 bytes Firebird allows
  // a CHAR.
  std::string longHex;
  for (int i = 0; i < 16383; ++i) longHex += "a5";

  struct Case {
    std::string expression;
    std::optional<std::string> expected;
  };
  // Expected strings with a zero byte give their length, since a plain literal would stop at the
  // zero, and "A" stands apart because it would extend the hex escape. Odd digit counts, other
  // characters, prefixes and white space give NULL. Appending to NULL starts a new blob, while
  // appending bad digits to a good blob gives NULL and not the unchanged blob.
  const std::vector<Case> cases = {
      {"HEX2BLOB('')", std::string()},
      {"HEX2BLOB('00ff41')", std::string("\x00\xff" "A", 3)},
      {"HEX2BLOB('4a4B')", std::string("JK")},
      {"HEX2BLOB('" + longHex + "')", std::string(16383, '\xa5')},
      {"HEX2BLOB('abc')", std::nullopt},
      {"HEX2BLOB('zz')", std::nullopt},
      {"HEX2BLOB('0x41')", std::nullopt},
      {"HEX2BLOB(' 41')", std::nullopt},
      {"HEX2BLOB('41\n')", std::nullopt},
      {"BLOB_APPEND_HEX(HEX2BLOB('4142'), '43')", std::string("ABC")},
      {"BLOB_APPEND_HEX(NULL, '41')", std::string("A")},
      {"BLOB_APPEND_HEX(HEX2BLOB('41'), '')", std::string("A")},
      {"BLOB_APPEND_HEX(HEX2BLOB(''), '')", std::string()},
      {"BLOB_APPEND_HEX(HEX2BLOB('41'), 'g0')", std::nullopt},
      {"BLOB_APPEND_HEX(" + largeLoad + ", 'ff00')", large + std::string("\xff\x00", 2)},
      {"BLOB_APPEND_HEX(CAST('text blob' AS BLOB SUB_TYPE 1), '21')", std::string("text blob!")},
  };
  // All cases become one UNION ALL query. The number N restores their order, so that value i
  // belongs to case i.
  std::string select = "SELECT B FROM (";
  for (std::size_t i = 0; i < cases.size(); ++i)
    select += (i ? " UNION ALL SELECT " : "SELECT ") + std::to_string(i) + " AS N, " +
              cases[i].expression + " AS B FROM RDB$DATABASE";
  select += ") ORDER BY N";

  const FetchedBlobs fetched = FetchBlobs(root_, folder_->Database(), select);
  ASSERT_EQ(fetched.error, "");
  ASSERT_EQ(fetched.values.size(), cases.size());
  // The expression is cut to 60 characters to keep the 32766-digit literal out of a failure
  // message.
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_TRUE(SameBlob(fetched.values[i], cases[i].expected))
        << cases[i].expression.substr(0, 60);
}

// A saved array as the old server stored it: the descriptor head, one
// 24-byte entry per dimension (left unfilled: the loader does not read
// them), then the elements.
std::string SavedArray(std::uint8_t dimensions, std::uint16_t elementLength, std::uint32_t count,
                       const std::string& elements) {
  // The head takes 16 + 24 = 40 bytes for one dimension and 64 for two.
  std::string head(16 + dimensions * 24, '\xcc');
  // Writes the low width bytes of value at the given position, lowest byte first.
  const auto put = [&head](std::size_t at, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) head[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
  };
  put(0, 1, 1);
  put(1, dimensions, 1);
  put(2, 1, 2);
  put(4, elementLength, 2);
  // The elements follow the head directly, so the head's own size is also their offset.
  put(6, static_cast<std::uint32_t>(head.size()), 2);
  put(8, count, 4);
  // The byte total comes from the declared count, not from the elements passed in. A caller can
  // thus build an array whose head promises more than it holds, as the test below does.
  put(12, count * elementLength, 4);
  return head + elements;
}

// Converting to unsigned before the shift gives the two's complement bytes: -6 becomes fa ff ff
// ff.
std::string Integers(std::initializer_list<std::int32_t> values) {
  std::string bytes;
  for (std::int32_t value : values)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i) & 0xff));
  return bytes;
}

TEST_F(DeclaredFunctions, ArraysLoadElementForElementAndABadLoadFailsAlone) {
  // Each VARCHAR(3) element takes five bytes, a two-byte length and room for three characters.
  // "ab" leaves one byte over, filled with 0x77; if the loader ignored the length, that byte would
  // appear in the loaded text.
  const std::string texts = SavedArray(1, 5, 2, std::string("\x02\x00" "ab\x77" "\x03\x00" "xyz", 10));
  const auto load = [this](const std::string& saved) {
    return folder_->LoadExpression("ARR", 0, folder_->AppendBlob("ARR", 0, saved));
  };
  // Variables in the USER_TRANSACTION namespace last until the transaction ends, so the calls that
  // read this key stand before the script's COMMIT.
  const std::string key = "RDB$GET_CONTEXT('USER_TRANSACTION', 'VORL_ROW_KEY')";
  // The bounds 1:2 and 0:2 make 2 * 3 = 6 elements, stored with the last index running fastest: 1,
  // 2, 3 for the first row and 4, 5, -6 for the second.
  const std::string goodMatrix = load(SavedArray(2, 4, 6, Integers({1, 2, 3, 4, 5, -6})));
  const std::string script =
      "CREATE TABLE ARR (ID INTEGER, M INTEGER[1:2, 0:2], V VARCHAR(3)[1:2]);\nCOMMIT;\n" +
      std::string(kArrayLoaderDeclaration) +
      ArrayRowStatements("INSERT INTO ARR (ID, M, V) VALUES (1, NULL, NULL)", "ARR",
                         {{"M", goodMatrix}, {"V", load(texts)}}) +
      // Five elements where the column takes six: M fails, V still loads.
      ArrayRowStatements("INSERT INTO ARR (ID, M, V) VALUES (2, NULL, NULL)", "ARR",
                         {{"M", load(SavedArray(2, 4, 6, Integers({1, 2, 3, 4, 5})))}, {"V", load(texts)}}) +
      "EXECUTE PROCEDURE VORL_PUT_ARRAY('ARR', 'ID', " + key + ", " + goodMatrix + ");\n" +
      "EXECUTE PROCEDURE VORL_PUT_ARRAY('NOPE', 'M', " + key + ", " + goodMatrix + ");\n" +
      "EXECUTE PROCEDURE VORL_PUT_ARRAY('ARR', 'M', " + key + ", NULL);\n" +
      // A row whose INSERT fails leaves no key behind for its arrays.
      ArrayRowStatements("INSERT INTO ARR (ID, M, V) VALUES ('not a number', NULL, NULL)", "ARR",
                         {{"M", goodMatrix}}) +
      "COMMIT;\n" + kArrayLoaderRemoval;
  folder_->AddScript("ARR.sql", script);
  folder_->Write();
  // Rebuild() would fail the test on any error text, and here five errors are wanted, so the
  // rebuild is run directly and only has to complete.
  const RebuildResult rebuild = RebuildFromFolder(folder_->Folder(), root_);
  ASSERT_TRUE(rebuild.Completed());
  const std::string errors = rebuild.ErrorOutput();
  // One message for each bad load in the script. The 84 bytes are the 64-byte head plus five
  // four-byte elements, where six would make 88.
  for (const char* expected : {"VORL_PUT_ARRAY: the saved array for ARR.M is 84 bytes long",
                               "VORL_PUT_ARRAY: column ARR.ID is not an array",
                               "VORL_PUT_ARRAY: there is no column NOPE.M",
                               "VORL_PUT_ARRAY: the saved array for ARR.M could not be read",
                               "VORL_PUT_ARRAY: no row to load the array of ARR.M into"}) {
    EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
  }

  // The four corners of M show that both lower bounds and the order of the indexes are right. The
  // second query adds the third record, whose count of 0 proves that the loader procedure was
  // removed again despite the failed calls.
  const auto rows = Select(
      "SELECT ID, M[1, 0] AS A, M[1, 2] AS B, M[2, 0] AS C, M[2, 2] AS D, V[1] AS E, V[2] AS F FROM ARR ORDER BY ID;\n"
      "SELECT COUNT(*) AS PROCEDURES FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'VORL_PUT_ARRAY';\n");
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> first = {
      {"ID", "1"}, {"A", "1"}, {"B", "3"}, {"C", "4"}, {"D", "-6"}, {"E", "ab"}, {"F", "xyz"}};
  const std::vector<std::pair<std::string, std::string>> second = {
      {"ID", "2"}, {"A", "<null>"}, {"B", "<null>"}, {"C", "<null>"}, {"D", "<null>"}, {"E", "ab"}, {"F", "xyz"}};
  EXPECT_EQ(rows[0], first);
  EXPECT_EQ(rows[1], second);
  EXPECT_EQ(rows[2].at(0).second, "0");
}

// The saved array is valid for its column, two four-byte integers for INTEGER[2], so the missing
// module is the only cause of the failed load. The row must survive with a NULL array, and the
// error text must name the procedure.
TEST(FunctionLibraryInstall, WithoutTheUdrModuleRowsStayAndArrayLoadsFailVisibly) {
  FirebirdRoot root;
  fs::remove(root.UdrFolder() / "vorl_udf.dll");
  RecoveredFolder folder(root.WorkFolder() / "recovered");
  folder.AddScript("ARR.sql", "CREATE TABLE ARR (ID INTEGER, M INTEGER[2]);\nCOMMIT;\n" +
                                  std::string(kArrayLoaderDeclaration) +
                                  ArrayRowStatements("INSERT INTO ARR (ID, M) VALUES (7, NULL)", "ARR",
                                                     {{"M", folder.LoadExpression("ARR", 0, folder.AppendBlob(
                                                                "ARR", 0, SavedArray(1, 4, 2, Integers({1, 2}))))}}) +
                                  "COMMIT;\n" + kArrayLoaderRemoval);
  folder.Write();
  const RebuildResult rebuild = RebuildFromFolder(folder.Folder(), root);
  EXPECT_TRUE(rebuild.Completed());
  const std::string errors = rebuild.ErrorOutput();
  EXPECT_NE(errors.find("UDR module not loaded"), std::string::npos) << errors;
  EXPECT_NE(errors.find("VORL_PUT_ARRAY"), std::string::npos) << errors;
  IsqlOptions options;
  options.database = folder.Database();
  const ProcessResult row = RunIsqlText(root, "SET LIST ON;\nSELECT ID, M[1] AS M FROM ARR;\n", options);
  const std::vector<ListRecord> rows = ParseListOutput(row.out);
  ASSERT_EQ(rows.size(), 1u) << row.out << row.err;
  EXPECT_EQ(rows[0], (ListRecord{{"ID", "7"}, {"M", "<null>"}}));
}

TEST(FunctionLibraryInstall, ServerFindsTheLibraryUnderEachUsableName) {
  // The module name is 'vorl_udf.dll'; the server also tries it with ".so"
  // appended and with "lib" in front of that.
  for (const char* name : {"vorl_udf.dll", "vorl_udf.dll.so", "libvorl_udf.dll.so"}) {
    // Each name gets its own server root and a new database, so a library installed under an
    // earlier name can't answer for this one.
    FirebirdRoot::Options options;
    options.installedName = name;
    FirebirdRoot root(options);
    RecoveredFolder folder(root.WorkFolder() / "recovered");
    folder.Write();
    const RebuildResult rebuild = RebuildFromFolder(folder.Folder(), root);
    ASSERT_EQ(rebuild.ErrorOutput(), "") << name;
    // Calling a function is the real proof that the library was found; the digits 4f4b are the
    // bytes of "OK".
    const FetchedBlobs fetched =
        FetchBlobs(root, folder.Database(), "SELECT HEX2BLOB('4f4b') FROM RDB$DATABASE");
    EXPECT_EQ(fetched.error, "") << name;
    ASSERT_EQ(fetched.values.size(), 1u) << name;
    EXPECT_EQ(fetched.values[0], std::string("OK")) << name;
  }
}

TEST(FunctionLibraryInstall, WithoutTheLibraryTheLoadFailsVisibly) {
  FirebirdRoot::Options options;
  options.udfLibrary.clear();
  FirebirdRoot root(options);
  RecoveredFolder folder(root.WorkFolder() / "recovered");
  folder.AddScript("T.sql", "CREATE TABLE T (B BLOB);\nCOMMIT;\nINSERT INTO T (B) VALUES (" +
                                folder.LoadExpression("T", 0, folder.AppendBlob("T", 0, "x")) +
                                ");\nCOMMIT;\n");
  folder.Write();
  const RebuildResult rebuild = RebuildFromFolder(folder.Folder(), root);
  // A completed rebuild only means that the scripts ran to the end. The failed INSERT is visible
  // in the error output alone, which is why the text is checked too.
  EXPECT_TRUE(rebuild.Completed());
  EXPECT_NE(rebuild.ErrorOutput().find("module name or entrypoint could not be found"),
            std::string::npos)
      << rebuild.ErrorOutput();
}

}  // namespace
