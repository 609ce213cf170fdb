// Record versions and transaction states on fixtures laid out page by page:
// which version of a record is its row, what the other versions are, and
// chains and inventories that damage has broken.
#include <gtest/gtest.h>

#include <optional>

#include "fixture_builder.h"
#include "pages/page_layout.h"
#include "reading_test_support.h"
#include "records/field_type.h"
#include "records/record_differences.h"
#include "records/record_header.h"

namespace {

using fixture::Bytes;
using fixture::Catalogue;
using fixture::Column;
using reading_test::LogCapture;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

constexpr OdsVersion kFirebird12{0x80, 12, 0};
constexpr OdsVersion kInterBase11{0x00, 11, 0};
constexpr uint16_t kTable = 140;
constexpr uint8_t kActive = 0;
constexpr uint8_t kLimbo = 1;
constexpr uint8_t kDead = 2;
const std::vector<Column> kColumns = {{"ID", field_type::kInteger, 4}, {"NAME", field_type::kVarchar, 20}};

// One version of a record: a name, or the stub of its deletion.
struct Version {
  uint64_t transaction;
  std::optional<std::string> name;
  bool olderAsDifferences = false;  // the next older version is stored against this one
  size_t excess = 0;                // bytes stored past the record's format
};

// Stores a record's versions, given newest first, each naming the next older
// one; answers the place of the newest.
fixture::Place AddRecord(Catalogue& catalogue, const std::vector<Version>& newestFirst) {
  std::vector<Bytes> images;
  for (const Version& version : newestFirst) {
    images.push_back(version.name ? catalogue.UserRecord(kTable, {{"ID", 1}, {"NAME", *version.name}}) : Bytes{});
    images.back().resize(images.back().size() + version.excess, 'e');
  }
  fixture::Place older{0, 0};
  for (size_t i = newestFirst.size(); i-- > 0;) {
    const Version& version = newestFirst[i];
    fixture::VersionHeader header;
    header.transaction = version.transaction;
    if (i + 1 < newestFirst.size()) {
      header.backPage = older.page;
      header.backSlot = older.slot;
    }
    header.flags = static_cast<uint16_t>((version.name ? 0 : layout::kFlagDeleted) |
                                         (i > 0 ? layout::kFlagBackVersion : 0) |
                                         (version.olderAsDifferences ? layout::kFlagDeltaBackVersion : 0));
    const bool asDifferences = i > 0 && newestFirst[i - 1].olderAsDifferences;
    const Bytes data = asDifferences ? fixture::Differences(images[i - 1], images[i]) : images[i];
    older = catalogue.PlaceOf(kTable, catalogue.AddSlotContents(kTable, fixture::VersionRecord(data, header)));
  }
  return older;
}

struct Read {
  std::vector<std::string> rows;
  VersionCounts counts;
  std::vector<std::string> otherVersions;  // "STATE name"
};

const char* StateName(VersionState state) {
  switch (state) {
    case VersionState::kDeleted: return "DELETED";
    case VersionState::kOlder: return "OLDER";
    case VersionState::kDead: return "DEAD";
    case VersionState::kActive: return "ACTIVE";
    case VersionState::kLimbo: return "LIMBO";
    default: return "ROW";
  }
}

std::string NameOf(const CTable& table) {
  const auto value = table.FieldValue(table.Info().fields[1]);
  return value ? std::string(value->text) : "<none>";
}

Read ReadTable(const CDatabase& database) {
  Read read;
  auto rows = database.OpenTable(kTable);
  for (bool more = rows && rows->MoveFirst(); more; more = rows->MoveNext()) read.rows.push_back(NameOf(*rows));
  if (rows) read.counts = rows->Counts();
  auto versions = database.OpenTable(kTable, StreamContent::kOtherVersions);
  for (bool more = versions && versions->MoveFirst(); more; more = versions->MoveNext()) {
    read.otherVersions.push_back(std::string(StateName(versions->Record().state)) + " " + NameOf(*versions));
  }
  return read;
}

// A catalogue of one table, with the header's counters set so that
// transactions from 8 on are read from the inventory.
Catalogue VersionedCatalogue(const OdsVersion& ods = kFirebird12, const std::vector<Column>& columns = kColumns) {
  Catalogue catalogue(4096, ods);
  catalogue.AddUserRelation(kTable, "T", columns);
  catalogue.image().SetTransactionCounters(8, 9, 40);
  return catalogue;
}

struct ChainCase {
  const char* what;
  std::vector<Version> versions;
  std::map<uint64_t, uint8_t> states;
  std::vector<std::string> rows;
  VersionCounts counts;
  std::vector<std::string> otherVersions;
};

// Stores the case's record in the catalogue and reads the table back.
void ExpectChainReads(const ChainCase& c, Catalogue catalogue) {
  ScratchFolder folder;
  catalogue.AddInventoryPage(0, c.states);
  AddRecord(catalogue, c.versions);
  catalogue.Build().Write(folder / "f.fdb");
  const Read read = ReadTable(*OpenDatabase(folder / "f.fdb"));
  EXPECT_EQ(read.rows, c.rows);
  EXPECT_EQ(read.counts.active, c.counts.active);
  EXPECT_EQ(read.counts.dead, c.counts.dead);
  EXPECT_EQ(read.counts.limbo, c.counts.limbo);
  EXPECT_EQ(read.counts.deleted, c.counts.deleted);
  EXPECT_EQ(read.counts.unknownState, c.counts.unknownState);
  EXPECT_EQ(read.otherVersions, c.otherVersions);
}

TEST(VersionsTest, EachRecordIsItsNewestCommittedVersion) {
  const ChainCase cases[] = {
      {"committed", {{10, "new"}}, {}, {"new"}, {}, {}},
      {"older committed kept", {{11, "new"}, {10, "old"}}, {}, {"new"}, {}, {"OLDER old"}},
      {"active over committed", {{20, "new"}, {10, "old"}}, {{20, kActive}}, {"old"}, {1, 0, 0, 0, 0}, {"ACTIVE new"}},
      {"dead, older as differences", {{20, "newer name", true}, {10, "old"}}, {{20, kDead}}, {"old"}, {0, 1, 0, 0, 0},
       {"DEAD newer name"}},
      {"limbo", {{20, "new"}, {10, "old"}}, {{20, kLimbo}}, {"old"}, {0, 0, 1, 0, 0}, {"LIMBO new"}},
      {"inserted, never committed", {{20, "new"}}, {{20, kActive}}, {}, {1, 0, 0, 0, 0}, {"ACTIVE new"}},
      {"deletion committed", {{20, std::nullopt}, {10, "old"}}, {}, {}, {0, 0, 0, 1, 0}, {"DELETED old"}},
      {"deletion rolled back", {{20, std::nullopt}, {10, "old"}}, {{20, kDead}}, {"old"}, {0, 1, 0, 0, 0}, {}},
      {"one transaction twice", {{20, "b", true}, {20, "a"}, {10, "old"}}, {{20, kActive}}, {"old"}, {2, 0, 0, 0, 0},
       {"ACTIVE b", "ACTIVE a"}},
      {"older than the oldest interesting", {{5, "new"}}, {{5, kActive}}, {"new"}, {}, {}},
      {"state lost", {{70000, "new"}, {10, "old"}}, {}, {"new"}, {0, 0, 0, 0, 1}, {"OLDER old"}},
  };
  // InterBase files keep versions and states the same way.
  for (const OdsVersion ods : {kFirebird12, kInterBase11}) {
    for (const ChainCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (ods.IsFirebird() ? " (Firebird 3)" : " (InterBase)"));
      ExpectChainReads(c, VersionedCatalogue(ods));
    }
  }
}

// A chain that points back at its own record, off the file, at a page of
// another kind, at an empty slot or at a slot past the page's slot array
// ends there: no hang, no row that was never committed, no error that stops
// the table.
TEST(VersionsTest, BrokenChainsEndWithALogLine) {
  struct Case {
    const char* what;
    std::optional<uint32_t> backPage;  // none: the record's own page
    uint16_t backSlot;                 // on the record's own page
  };
  const Case cases[] = {{"loop", std::nullopt, 0}, {"past the file", 900000u, 0}, {"another kind of page", 1u, 0},
                        {"empty slot", std::nullopt, 7}, {"slot past the slot array", std::nullopt, 60000}};
  for (const Case& c : cases) {
    ScratchFolder folder;
    Catalogue catalogue = VersionedCatalogue();
    catalogue.AddInventoryPage(0, {{20, kActive}});
    const Bytes image = catalogue.UserRecord(kTable, {{"ID", 1}, {"NAME", "uncommitted"}});
    const uint32_t number = catalogue.AddSlotContents(kTable, fixture::VersionRecord(image, {20, 0, 0, 0, 1}));
    const fixture::Place place = catalogue.PlaceOf(kTable, number);
    const uint32_t backPage = c.backPage.value_or(place.page);
    catalogue.ReplaceSlotContents(kTable, number, fixture::VersionRecord(image, {20, backPage, c.backSlot, 0, 1}));
    catalogue.Build().Write(folder / "f.fdb");
    LogCapture log(folder / "log.txt");
    const Read read = ReadTable(*OpenDatabase(folder / "f.fdb"));
    EXPECT_TRUE(read.rows.empty()) << c.what;
    EXPECT_EQ(read.counts.active, 1u) << c.what;
    EXPECT_TRUE(log.Contains("cannot be read; the chain ends there")) << c.what << "\n" << log.Text();
  }
}

TEST(VersionsTest, InventoryPagesAreFoundThroughRdbPagesAndTheirNextPage) {
  ScratchFolder folder;
  Catalogue catalogue = VersionedCatalogue();
  const uint32_t perPage = layout::TransactionsPerInventoryPage(4096);
  catalogue.image().SetTransactionCounters(8, 9, perPage * 2 + 10);
  // Sequence 1 is unlisted: the server finds it through sequence 0's next
  // page. Sequence 2 is listed but lost.
  const uint32_t second = catalogue.AddInventoryPage(1, {{perPage + 3, kDead}}, false);
  catalogue.AddInventoryPage(0, {{9, kActive}}, true, second);
  const uint32_t third = catalogue.AddInventoryPage(2, {});
  catalogue.Build();
  std::fill_n(catalogue.image().Page(third), 4096, 0);
  catalogue.image().Write(folder / "f.fdb");
  LogCapture log(folder / "log.txt");
  auto database = OpenDatabase(folder / "f.fdb");
  const TransactionInventory& inventory = *database->Inventory();
  EXPECT_EQ(inventory.StateOf(0), TransactionState::kCommitted);
  EXPECT_EQ(inventory.StateOf(7), TransactionState::kCommitted);
  EXPECT_EQ(inventory.StateOf(9), TransactionState::kActive);
  EXPECT_EQ(inventory.StateOf(10), TransactionState::kCommitted);
  EXPECT_EQ(inventory.StateOf(perPage + 3), TransactionState::kDead);
  EXPECT_EQ(inventory.StateOf(perPage + 4), TransactionState::kCommitted);
  EXPECT_EQ(inventory.StateOf(2 * perPage + 1), TransactionState::kUnknown);
  EXPECT_EQ(inventory.StateOf(9 * perPage), TransactionState::kUnknown);
  EXPECT_EQ(inventory.LostPages(), std::vector<uint32_t>{2});
  EXPECT_TRUE(log.Contains("transaction inventory page 2")) << log.Text();
}

// Firebird 3 keeps a transaction number past 32 bits with its high word in
// a longer header.
TEST(VersionsTest, LongTransactionNumbersMoveTheData) {
  Catalogue catalogue = VersionedCatalogue();
  const Bytes image = catalogue.UserRecord(kTable, {{"ID", 7}, {"NAME", "long"}});
  const Bytes record = fixture::VersionRecord(image, {0x0000000200000005ull, 0, 0, 0, 1});
  const auto header = ReadRecordHeader(ByteView(record.data(), record.size()), kFirebird12);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->transaction, 0x0000000200000005ull);
  EXPECT_EQ(header->dataOffset, layout::kLongWholeHeaderSize);
  // Before Firebird 3 the flag meant nothing and the data followed at 13.
  const auto older = ReadRecordHeader(ByteView(record.data(), record.size()), OdsVersion{0x80, 11, 2});
  ASSERT_TRUE(older);
  EXPECT_EQ(older->transaction, 5u);
  EXPECT_EQ(older->dataOffset, layout::kWholeHeaderSize);
}

// A version is decoded into the room its table's longest row needs: rows
// longer than two pages, their older versions and versions stored as their
// differences read whole.
TEST(VersionsTest, RecordsLongerThanTwoPagesReadWhole) {
  const std::string longName(20000, 'x');
  const std::string otherName = std::string(15000, 'y') + "z";
  const ChainCase cases[] = {
      {"row", {{10, longName}}, {}, {longName}, {}, {}},
      {"older as differences", {{11, otherName, true}, {10, longName}}, {}, {otherName}, {}, {"OLDER " + longName}},
      {"under a deletion", {{20, std::nullopt}, {10, longName}}, {}, {}, {0, 0, 0, 1, 0}, {"DELETED " + longName}},
  };
  const std::vector<Column> longColumns = {{"ID", field_type::kInteger, 4}, {"NAME", field_type::kVarchar, 30000}};
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectChainReads(c, VersionedCatalogue(kFirebird12, longColumns));
  }
}

// Damage can make a version decode far longer than any row of its table:
// it is decoded no further than that, which the log says, and passed over;
// the versions stored as its differences lie within what was decoded and
// read whole.
TEST(VersionsTest, VersionsLongerThanAnyRowAreDecodedNoFurther) {
  const ChainCase cases[] = {
      {"row", {{10, "new", false, 5000}}, {}, {}, {}, {}},
      {"older committed as differences", {{11, "new", true, 5000}, {10, "old"}}, {}, {}, {}, {"OLDER old"}},
      {"under a dead version, as differences", {{20, "new", true, 5000}, {10, "old"}}, {{20, kDead}}, {"old"},
       {0, 1, 0, 0, 0}, {}},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    LogCapture log(folder / "log.txt");
    ExpectChainReads(c, VersionedCatalogue());
    EXPECT_TRUE(log.Contains(" of T decodes to more than ")) << log.Text();
  }
}

TEST(VersionsTest, DifferencesReplaceAndKeepBytes) {
  struct Case {
    Bytes newer;
    Bytes differences;
    std::optional<Bytes> older;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {0xFE, 2, 9, 9}, Bytes{1, 2, 9, 9}},      // keep two, replace two
      {{1, 2, 3, 4}, {1, 7, 0xFD}, Bytes{7, 2, 3, 4}},          // replace one, keep three
      {{1, 2, 3, 4}, {0xFE}, Bytes{1, 2}},                      // a shorter older version
      {{1, 2, 3, 4}, {3, 9, 9}, std::nullopt},                  // the group ends early
      {{1, 2}, {0x80, 1, 5}, std::nullopt},                     // kept bytes past the buffer
  };
  for (const Case& c : cases) {
    Bytes record = c.newer;
    const auto length = ApplyDifferences(ByteView(c.differences.data(), c.differences.size()), record.data(),
                                         record.size());
    ASSERT_EQ(length.has_value(), c.older.has_value());
    if (length) {
      EXPECT_EQ(Bytes(record.begin(), record.begin() + static_cast<long>(*length)), *c.older);
    }
  }
}

}  // namespace
