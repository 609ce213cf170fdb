// Damaged copies of a real file: every one ends in the logged lines and
// result codes of a normal run, never in a crash or a hang.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

#include "catalogue/database.h"
#include "catalogue/system_relation.h"
#include "fixture_builder.h"
#include "logger/logger.h"
#include "pages/page_layout.h"
#include "reading_test_support.h"

namespace {

using fixture::Bytes;
using reading_test::CorpusDir;
using reading_test::LogCapture;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

// The page size of the sample that DamageTest damages: page n covers the bytes from n * 4096 up
// to, but not including, (n + 1) * 4096. Another sample there would need this value changed with
// it.
constexpr uint32_t kPageSize = 4096;

// The stream iterator reads raw bytes and skips no whitespace. A file that cannot be opened gives
// an empty result, not an error.
Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncation matters because the tests write copies of different lengths under one name; without
// it a shorter copy would keep the tail of a longer one. The stream closes on return, so the bytes
// are on file before a database opens it.
void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <typename... Relations>
size_t TotalRows(const Relations&... relations) {
  // Folding + over an empty pack does not compile, so at least one relation must be passed.
  return (relations.size() + ...);
}

// The rows of every system relation that the open could read whole.
size_t SystemRows(const Catalogue& c) {
  return TotalRows(c.m_RDB$PAGES, c.m_RDB$DATABASE, c.m_RDB$FIELDS, c.m_RDB$INDEX_SEGMENTS, c.m_RDB$INDICES,
                   c.m_RDB$RELATION_FIELDS, c.m_RDB$RELATIONS, c.m_RDB$VIEW_RELATIONS, c.m_RDB$FORMATS,
                   c.m_RDB$SECURITY_CLASSES, c.m_RDB$FILES, c.m_RDB$TYPES, c.m_RDB$TRIGGERS, c.m_RDB$DEPENDENCIES,
                   c.m_RDB$FUNCTIONS, c.m_RDB$FUNCTION_ARGUMENTS, c.m_RDB$FILTERS, c.m_RDB$TRIGGER_MESSAGES,
                   c.m_RDB$USER_PRIVILEGES, c.m_RDB$TRANSACTIONS, c.m_RDB$GENERATORS, c.m_RDB$FIELD_DIMENSIONS,
                   c.m_RDB$RELATION_CONSTRAINTS, c.m_RDB$REF_CONSTRAINTS, c.m_RDB$CHECK_CONSTRAINTS,
                   c.m_RDB$LOG_FILES, c.m_RDB$PROCEDURES, c.m_RDB$PROCEDURE_PARAMETERS, c.m_RDB$CHARACTER_SETS,
                   c.m_RDB$COLLATIONS, c.m_RDB$EXCEPTIONS, c.m_RDB$ROLES, c.m_RDB$PACKAGES);
}

// Reads every row of every user table, every value and every blob; the
// system tables' rows were read when the database opened. Answers the rows.
size_t ReadEverything(const CDatabase& database) {
  // The count starts with the catalogue's rows and the loop adds those of each relation that
  // OpenTable accepts. When damage leaves RDB$RELATIONS empty, the result is the catalogue's rows
  // alone.
  size_t rows = SystemRows(database.catalogue());
  for (const CRdbRELATIONS& relation : database.catalogue().m_RDB$RELATIONS) {
    auto table = database.OpenTable(static_cast<uint16_t>(relation.RDB$RELATION_ID));
    if (!table) continue;
    for (bool more = table->MoveFirst(); more; more = table->MoveNext()) {
      ++rows;
      for (const FieldDescriptor& field : table->Info().fields) {
        const auto value = table->FieldValue(field);
        // The blob's contents are dropped: what counts is that decoding a damaged value or
        // following a damaged blob comes to an end.
        if (value && value->kind == Value::Kind::kBlob) table->ReadBlob(value->blob);
      }
    }
  }
  return rows;
}

// The pointer pages RDB$PAGES names for a relation, in the order it names them.
std::vector<uint32_t> PointerPagesOf(const CDatabase& database, uint16_t relationId) {
  std::vector<uint32_t> pages;
  for (const CRdbPAGES* row : database.catalogue().Pages(static_cast<int16_t>(relationId))) {
    // RDB$PAGES also names pages of other types for a relation, and zeroing one of those would
    // test something else.
    if (row->RDB$PAGE_TYPE == layout::kPointerPageType) pages.push_back(static_cast<uint32_t>(row->RDB$PAGE_NUMBER));
  }
  return pages;
}

// A user table's rows, one line each: its record number, then every value,
// blobs by their contents. Record numbers and blobs prove that every page
// kept its place in the relation's page sequence.
std::vector<std::string> RowsOf(const CDatabase& database, uint16_t relationId) {
  // A table that does not open gives the same empty list as a table without rows, so a caller that
  // compares two results must first make sure that one of them holds rows.
  std::vector<std::string> rows;
  auto table = database.OpenTable(relationId);
  if (!table) return rows;
  for (bool more = table->MoveFirst(); more; more = table->MoveNext()) {
    std::string row = std::to_string(table->CurrentRecordNumber());
    for (const FieldDescriptor& field : table->Info().fields) {
      const auto value = table->FieldValue(field);
      row += "|";
      // An absent value leaves a bare "|", whereas an empty text still writes its kind and the
      // colons, so the two never look alike.
      if (!value) continue;
      // Every member is written whatever the kind is, so a difference in any of them shows up in
      // the line.
      row += std::to_string(static_cast<int>(value->kind)) + ":" + std::string(value->text) + ":" +
             std::to_string(value->integer) + ":" + std::to_string(value->real) + ":" + std::to_string(value->day) +
             ":" + std::to_string(value->ticks);
      // The marker keeps a blob that cannot be read apart from one that is empty.
      if (value->kind == Value::Kind::kBlob) row += ":" + table->ReadBlob(value->blob).value_or("<unreadable>");
    }
    rows.push_back(row);
  }
  return rows;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one character further on, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// GoogleTest builds a new fixture for each test, so original_ holds the sample's bytes afresh.
// Tests damage a copy of it and pass that to Write, which reuses one file name; a database opened
// on an earlier copy should be gone before the next call.
class DamageTest : public ::testing::Test {
 protected:
  DamageTest() : original_(ReadFile(CorpusDir() / "fb25_test_ods11_2.fdb")) {}
  std::filesystem::path Write(const Bytes& bytes) {
    const auto file = folder_ / "damaged.fdb";
    WriteFile(file, bytes);
    return file;
  }
  void SetPageSize(Bytes& bytes, uint16_t size) {
    // The header holds the page size in bytes 16 and 17, low byte first: 1536 is 0x0600 and is
    // stored as 0x00, 0x06.
    bytes[16] = static_cast<uint8_t>(size);
    bytes[17] = static_cast<uint8_t>(size >> 8);
  }

  ScratchFolder folder_;
  Bytes original_;
};

TEST_F(DamageTest, UnusablePageSizesAreInferredFromTheOtherPages) {
  for (uint16_t size : {0, 1000, 1536, 3072}) {
    Bytes bytes = original_;
    SetPageSize(bytes, size);
    LogCapture log(folder_ / "log.txt");
    bool opened = false;
    auto database = OpenDatabase(Write(bytes), &opened);
    EXPECT_TRUE(opened) << size;
    EXPECT_EQ(database->Pages().PageSize(), kPageSize) << size;
    EXPECT_TRUE(log.Contains("Page size not valid: " + std::to_string(size))) << size;
    EXPECT_TRUE(log.Contains("page size " + std::to_string(kPageSize) + " inferred")) << size;
  }
  // No page of any size carries its number: nothing to open.
  Bytes zeros(original_.size(), 0);
  bool zerosOpened = true;
  OpenDatabase(Write(zeros), &zerosOpened);
  EXPECT_FALSE(zerosOpened);
  // A size the server writes passes the page reader's own check, whatever
  // the pages then hold; a run checks it against the pages first.
  Bytes bytes = original_;
  SetPageSize(bytes, 16384);
  bool opened = false;
  auto database = OpenDatabase(Write(bytes), &opened);
  EXPECT_TRUE(opened);
  ReadEverything(*database);
}

TEST_F(DamageTest, MissingFileFailsWithItsLine) {
  LogCapture log(folder_ / "log.txt");
  bool opened = true;
  OpenDatabase(folder_ / "missing.fdb", &opened);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(log.Contains("can`t open file " + portable_test::PathText(folder_ / "missing.fdb")));
}

TEST_F(DamageTest, TruncatedCopiesOpenWithWhatIsLeft) {
  // 10 bytes end before the page size field, 100 bytes end inside the header page, 4 and 20 pages
  // end on a page boundary, and the last size cuts 1000 bytes off the end.
  for (size_t size : {size_t{10}, size_t{100}, size_t{kPageSize * 4}, size_t{kPageSize * 20}, original_.size() / 2,
                      original_.size() - 1000}) {
    Bytes bytes(original_.begin(), original_.begin() + static_cast<long>(size));
    bool opened = false;
    auto database = OpenDatabase(Write(bytes), &opened);
    // Too short to hold a page size.
    EXPECT_EQ(opened, size >= 18) << size;
    // This also runs for the 10-byte copy that failed to open, so a database in that state must
    // still offer a catalogue that can be walked.
    ReadEverything(*database);
  }
}

TEST_F(DamageTest, ALostCataloguePointerPageIsReportedAndItsDataPagesScannedFor) {
  // Zero the pointer page of RDB$RELATIONS: the log names it, the page scan
  // finds its data pages, and every relation is still read.
  bool opened = false;
  // The undamaged copy supplies the count to expect. Its database is a temporary that ends with
  // this statement, before the damaged copy takes over the same file name.
  const size_t relations = OpenDatabase(Write(original_), &opened)->catalogue().m_RDB$RELATIONS.size();
  ASSERT_GT(relations, 0u);
  Bytes bytes = original_;
  const uint32_t pointerPage = RdbRelations().firstPointerPage;
  std::fill(bytes.begin() + pointerPage * kPageSize, bytes.begin() + (pointerPage + 1) * kPageSize, 0);
  LogCapture log(folder_ / "log.txt");
  auto database = OpenDatabase(Write(bytes), &opened);
  EXPECT_TRUE(opened);
  // An equal count shows that the scan neither missed a data page nor added rows twice.
  EXPECT_EQ(database->catalogue().m_RDB$RELATIONS.size(), relations);
  EXPECT_TRUE(log.Contains("RDB$RELATIONS: page " + std::to_string(pointerPage) + " is not its pointer page"));
  EXPECT_TRUE(log.Contains("pointer page " + std::to_string(pointerPage) + " (sequence 0) is lost"));
  EXPECT_TRUE(log.Contains("OpenAllSystemTables() done!"));
  // Firebird numbers user relations from 128, so this opens the first user table through the
  // catalogue that was recovered.
  EXPECT_TRUE(database->OpenTable(128));
}

TEST_F(DamageTest, ACatalogueTableWithNoPageLeftIsReportedAndPassedOver) {
  // Zero the pointer page of RDB$ROLES and every data page that carries its
  // id: its rows are lost, all others are still read.
  Bytes bytes = original_;
  const uint32_t pointerPage = RdbRoles().firstPointerPage;
  for (size_t page = 0; page < bytes.size() / kPageSize; ++page) {
    const uint8_t* at = bytes.data() + page * kPageSize;
    // The relation id is read low byte first, so the bytes 0x81, 0x00 give 129. The type is tested
    // as well, because on a page of another type these two bytes mean something else.
    const bool rolesData = at[layout::kPageTypeOffset] == layout::kDataPageType &&
                           (at[layout::kDataRelationOffset] | at[layout::kDataRelationOffset + 1] << 8) ==
                               RdbRoles().relationId;
    if (page == pointerPage || rolesData) std::fill(bytes.begin() + page * kPageSize, bytes.begin() + (page + 1) * kPageSize, 0);
  }
  LogCapture log(folder_ / "log.txt");
  bool opened = false;
  auto database = OpenDatabase(Write(bytes), &opened);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(database->catalogue().m_RDB$ROLES.empty());
  EXPECT_FALSE(database->catalogue().m_RDB$RELATIONS.empty());
  EXPECT_TRUE(log.Contains("pointer page " + std::to_string(pointerPage) + " (sequence 0) is lost"));
  EXPECT_TRUE(log.Contains("RDB$ROLES has no data pages"));
  EXPECT_TRUE(log.Contains("OpenAllSystemTables() done!"));
  EXPECT_TRUE(database->OpenTable(128));
}

TEST_F(DamageTest, ZeroedAndRandomPagesEndCleanly) {
  // The fixed seed, with a generator whose sequence the C++ standard defines, gives the same
  // damage on each run, so a failure can be repeated.
  std::mt19937 random(7);
  const size_t pages = original_.size() / kPageSize;
  for (int round = 0; round < 6; ++round) {
    Bytes bytes = original_;
    // Page 0 stays whole: the header has to survive for the open to be expected to succeed.
    for (size_t page = 1; page < pages; ++page) {
      if (random() % 3 != 0) continue;
      for (size_t i = 0; i < kPageSize; ++i) {
        // Even rounds fill the chosen pages with zeros, odd rounds with noise. About one page in
        // three is hit, so intact pages keep referring to ruined ones.
        bytes[page * kPageSize + i] = round % 2 == 0 ? 0 : static_cast<uint8_t>(random());
      }
    }
    bool opened = false;
    auto database = OpenDatabase(Write(bytes), &opened);
    EXPECT_TRUE(opened);
    ReadEverything(*database);
  }
}

TEST_F(DamageTest, RandomBytesInsidePagesEndCleanly) {
  std::mt19937 random(11);
  for (int round = 0; round < 8; ++round) {
    Bytes bytes = original_;
    // The index runs from 4096 to the last byte, so the header page is not touched. Unlike whole
    // ruined pages, these keep most of their structure, and wrong lengths and offsets get further
    // into the decoding.
    for (int flip = 0; flip < 3000; ++flip) bytes[kPageSize + random() % (bytes.size() - kPageSize)] = static_cast<uint8_t>(random());
    auto database = OpenDatabase(Write(bytes));
    ReadEverything(*database);
  }
}

TEST_F(DamageTest, PointerPageNamingItselfEndsTheChain) {
  Bytes bytes = original_;
  const uint32_t pointerPage = RdbPages().firstPointerPage;
  const size_t next = pointerPage * kPageSize + layout::kPointerNextOffset;
  // Writes the page's own number as its successor, low byte first. Only the low byte carries a
  // value, so the pointer page has to lie below page 256 for the link to lead back to itself.
  bytes[next] = static_cast<uint8_t>(pointerPage);
  bytes[next + 1] = 0;
  bytes[next + 2] = 0;
  bytes[next + 3] = 0;
  bool opened = false;
  auto database = OpenDatabase(Write(bytes), &opened);
  EXPECT_TRUE(opened);
  // RDB$PAGES locates the other relations, so losing its rows along with the chain would leave far
  // fewer than this. The bound shows that the page's own entries were still used.
  EXPECT_GT(ReadEverything(*database), 1000u);
}

// Cancelling ends the open at once, wherever it stands: while the files open
// and while the catalogue is read.
TEST_F(DamageTest, CancelledOpenEndsAtOnce) {
  const auto file = CorpusDir() / "fb25_test_ods11_2.fdb";
  // Sets the cancel byte before the step and clears it afterwards, so the next step starts
  // uncancelled. The answer is true only for an EngineError that reports itself as a cancel; a
  // step that finishes, or fails for another reason, gives false.
  const auto cancelled = [](const auto& step) {
    reading_test::CancelByte() = 1;
    bool stopped = false;
    try {
      step();
    } catch (const EngineError& error) {
      stopped = error.IsCancel();
    }
    reading_test::CancelByte() = 0;
    return stopped;
  };
  EXPECT_TRUE(cancelled([&] { OpenDatabase(file); }));
  // OpenDatabase would already stop while opening the files. Here the files open with the byte
  // still clear, so the second cancel can be noticed only by ReadCatalogue itself.
  CDatabase database(ReadContext{reading_test::OdsOf(file), CancelFlag(&reading_test::CancelByte()), Log()});
  ASSERT_TRUE(database.OpenFiles(portable_test::PathText(file)));
  EXPECT_TRUE(cancelled([&] { database.ReadCatalogue(false); }));
}

TEST_F(DamageTest, NothingIsWrittenToTheInput) {
  const auto file = Write(original_);
  // Replaces the whole mode, which leaves no write permission: code that asks for write access
  // would normally be refused here.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  bool opened = false;
  auto database = OpenDatabase(file, &opened);
  ASSERT_TRUE(opened);
  ReadEverything(*database);
  // The database is closed before the file is compared, so that anything written on closing would
  // show as well.
  database.reset();
  EXPECT_EQ(ReadFile(file), original_);
}

// A user table whose pointer page is lost keeps every row without low-level
// recovery: the file scan, run once, fills in the pages that page listed.
class LostPointerPageTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LostPointerPageTest, EveryUserTableKeepsEveryRow) {
  const auto original = CorpusDir() / GetParam();
  ScratchFolder folder;
  const auto file = folder / "damaged.fdb";
  const Bytes bytes = ReadFile(original);
  LogCapture cleanLog(folder / "clean.txt");
  auto clean = OpenDatabase(original);
  std::map<uint16_t, std::vector<std::string>> rowsOf;
  Bytes allLost = bytes;
  // Taken from the opened file and not from kPageSize, as the parameter files need not share one
  // page size.
  const uint32_t pageSize = clean->Pages().PageSize();
  const auto zero = [&](Bytes& damaged, uint32_t page) {
    std::fill(damaged.begin() + page * pageSize, damaged.begin() + (page + 1) * pageSize, 0);
  };
  for (const CRdbRELATIONS& relation : clean->catalogue().m_RDB$RELATIONS) {
    const auto id = static_cast<uint16_t>(relation.RDB$RELATION_ID);
    if (relation.RDB$SYSTEM_FLAG != 0) continue;
    std::vector<std::string> rows = RowsOf(*clean, id);
    // An empty list would prove nothing, since RowsOf gives the same for a table that fails to
    // open.
    if (rows.empty()) continue;
    const std::vector<uint32_t> pointerPages = PointerPagesOf(*clean, id);
    // Just the first pointer page is zeroed and the log is expected to name sequence 0, so a table
    // with more of them would not lose its whole list.
    ASSERT_EQ(pointerPages.size(), 1u) << relation.RDB$RELATION_NAME;
    // Starts again from the intact bytes, so one table is damaged at a time, while allLost gathers
    // the damage of all of them for the last part.
    Bytes damaged = bytes;
    zero(damaged, pointerPages[0]);
    zero(allLost, pointerPages[0]);
    WriteFile(file, damaged);
    LogCapture log(folder / ("log" + std::to_string(id) + ".txt"));
    EXPECT_EQ(RowsOf(*OpenDatabase(file), id), rows) << relation.RDB$RELATION_NAME;
    EXPECT_TRUE(log.Contains("Table " + relation.RDB$RELATION_NAME + ": pointer page " +
                             std::to_string(pointerPages[0]) + " (sequence 0) is lost, it is not a pointer page"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Table " + relation.RDB$RELATION_NAME + ": the page scan filled in ")) << log.Text();
    rowsOf[id] = std::move(rows);
  }
  // Guards against a loop that skipped nearly every table and so compared little.
  EXPECT_GE(rowsOf.size(), 9u);
  // Nothing lost, nothing scanned.
  EXPECT_FALSE(cleanLog.Contains("BuildDataPageIndex")) << cleanLog.Text();
  // Every table lost its pointer page: the file is still scanned only once.
  WriteFile(file, allLost);
  LogCapture log(folder / "all.txt");
  auto database = OpenDatabase(file);
  // One database serves all the tables: the first that needs the scan sets it off and the others
  // must reuse its result, which the count of log lines below confirms.
  for (const auto& [id, rows] : rowsOf) EXPECT_EQ(RowsOf(*database, id), rows) << id;
  EXPECT_EQ(Occurrences(log.Text(), "CDatabase::BuildDataPageIndex: in"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Corpus, LostPointerPageTest,
                         ::testing::Values("employee_ods11_1.gdb", "fb30_test_ods12_1.fdb"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

}  // namespace
