// Reading fixtures laid out page by page: slots, fragment chains, blobs of
// every level, page sizes, pointer page chains, user tables with their
// formats, InterBase ODS 11 names and multi-file databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "catalogue/system_relation.h"
#include "fixture_builder.h"
#include "pages/page_layout.h"
#include "reading_test_support.h"
#include "records/blob_reader.h"
#include "records/field_type.h"
#include "records/record_stream.h"

namespace {

using fixture::Bytes;
using fixture::Catalogue;
using fixture::Column;
using fixture::Row;
using reading_test::LogCapture;
using reading_test::OpenDatabase;
using reading_test::ScratchFolder;

// Firebird 11.2 and InterBase 11 share major number 11, so only the leading 0x80 or 0x00 tells
// them apart. A comparison of the major number alone would mix up their layouts.
constexpr OdsVersion kFirebird112{0x80, 11, 2};
constexpr OdsVersion kFirebird12{0x80, 12, 0};
constexpr OdsVersion kInterBase11{0x00, 11, 0};
constexpr uint16_t kRoles = 31;
constexpr uint16_t kRelations = 6;

// Names come back in the order the catalogue holds its rows, and the tests compare whole vectors,
// so a changed order, a duplicate or an extra row fails them as surely as a missing one.
std::vector<std::string> RoleNames(const CDatabase& database) {
  std::vector<std::string> names;
  for (const CRdbROLES& role : database.catalogue().m_RDB$ROLES) names.push_back(role.RDB$ROLE_NAME);
  return names;
}

std::vector<std::string> RelationNames(const CDatabase& database) {
  std::vector<std::string> names;
  for (const CRdbRELATIONS& relation : database.catalogue().m_RDB$RELATIONS) names.push_back(relation.RDB$RELATION_NAME);
  return names;
}

// The data pages of a system relation as the catalogue reader finds them.
std::vector<PageListEntry> SystemPages(const CDatabase& database, uint16_t relationId) {
  const BuiltInRelation relation = *BuiltInRelationOf(relationId, database.Context().ods);
  return database.PagesOfRelations().OfSystemRelation(relation.name, relationId, relation.firstPointerPage).pages.value_or(
      std::vector<PageListEntry>{});
}

// Every primary record of a system relation, decoded.
std::vector<Bytes> DecodedRecords(const CDatabase& database, uint16_t relationId) {
  const std::vector<PageListEntry> pages = SystemPages(database, relationId);
  RecordStream stream(database.Pages(), pages, relationId, database.Context(), VersionChain::kRecordBufferSize);
  std::vector<Bytes> records;
  while (stream.Next()) {
    const ByteView bytes = stream.Record().bytes;
    records.emplace_back(bytes.Data(), bytes.Data() + bytes.Size());
  }
  return records;
}

Row Role(const std::string& name, const std::string& owner = "SYSDBA") {
  return {{"RDB$ROLE_NAME", name}, {"RDB$OWNER_NAME", owner}};
}

std::vector<LayoutField> RolesLayout() { return fixture::SystemLayout(kRoles, kFirebird112); }

class RecordsTest : public ::testing::Test {
 protected:
  // Builds the catalogue, writes it to the test's folder and opens that file. Later changes to the
  // catalogue or its image do not reach the file, so everything a test wants on disk must be laid
  // out first. A test that patches pages after Build writes the file itself instead, because
  // calling this would build once more.
  std::unique_ptr<CDatabase> Open(Catalogue& catalogue, bool* opened = nullptr) {
    catalogue.Build().Write(folder_ / "fixture.fdb");
    return OpenDatabase(folder_ / "fixture.fdb", opened);
  }

  // GoogleTest makes a new fixture object for each test, so tests do not share this folder. Within
  // one test it is the same folder throughout, which is why loops that write a database per pass
  // mostly declare a ScratchFolder of their own.
  ScratchFolder folder_;
};

TEST_F(RecordsTest, OpensEverySystemTableOfAMinimalCatalogue) {
  Catalogue catalogue(4096, kFirebird112);
  catalogue.AddRow(kRoles, Role("READER"));
  LogCapture log(folder_ / "log.txt");
  bool opened = false;
  auto database = Open(catalogue, &opened);
  ASSERT_TRUE(opened);
  for (uint16_t id = 0; id < 32; ++id) {
    const BuiltInRelation relation = *BuiltInRelationOf(id, kFirebird112);
    EXPECT_TRUE(database->PagesOfRelations().OfSystemRelation(relation.name, id, relation.firstPointerPage).pages)
        << relation.name;
    EXPECT_FALSE(database->catalogue().Pages(static_cast<int16_t>(id)).empty()) << relation.name;
  }
  ASSERT_EQ(RoleNames(*database), std::vector<std::string>{"READER"});
  EXPECT_EQ(database->catalogue().m_RDB$ROLES[0].RDB$OWNER_NAME, "SYSDBA");
  EXPECT_FALSE(log.Contains("cannot be read whole"));
}

// Six slots go in and two names come out. The slots flagged 0x01 and 0x02, the blob and the slot
// with no contents are passed over, while flag 0x20 alone does not stop a record from being
// primary.
TEST_F(RecordsTest, OnlyPrimaryRecordsAreReturned) {
  Catalogue catalogue(4096, kFirebird112);
  const auto layout = RolesLayout();
  const uint32_t empty = catalogue.AddRow(kRoles, Role("EMPTY"));
  catalogue.AddSlotContents(kRoles, fixture::WholeRecord(fixture::RecordImage(layout, Role("DELETED"), kFirebird112), 0x01));
  catalogue.AddSlotContents(kRoles, fixture::WholeRecord(fixture::RecordImage(layout, Role("BACKVERSION"), kFirebird112), 0x02));
  catalogue.AddSlotContents(kRoles, fixture::WholeRecord(fixture::RecordImage(layout, Role("DELTA"), kFirebird112), 0x20));
  catalogue.AddSlotContents(kRoles, fixture::SegmentedBlob({fixture::Text("blob")}));
  catalogue.AddRow(kRoles, Role("PLAIN"));
  // The row is added normally and its slot is then set to offset 0 and length 0, so the page keeps
  // an unused slot ahead of used ones. A reader that stopped at the first empty slot would miss
  // DELTA and PLAIN.
  const auto place = catalogue.PlaceOf(kRoles, empty);
  catalogue.image().SetSlot(place.page, place.slot, 0, 0);
  auto database = Open(catalogue);
  EXPECT_EQ(RoleNames(*database), (std::vector<std::string>{"DELTA", "PLAIN"}));
}

// The catalogue keeps texts as stored, less the padding of a CHAR; quoting
// them for a script is the scripts' business.
TEST_F(RecordsTest, TextValuesAreTheStoredBytesWithoutTrailingSpaces) {
  struct Case {
    std::string stored;
    std::string expected;
  };
  // Only trailing spaces are padding: the leading ones of "  LEAD" must survive. The text with a
  // zero inside is built with an explicit length of 5, because a plain literal would already end
  // at the zero and test nothing.
  const Case cases[] = {
      {"O'NEIL", "O'NEIL"},
      {"RDB$  ", "RDB$"},
      {"  LEAD", "  LEAD"},
      // The server's texts end at a zero byte.
      {std::string("AB\0CD", 5), "AB"},
  };
  Catalogue catalogue(4096, kFirebird112);
  for (const Case& c : cases) catalogue.AddRow(kRoles, Role(c.stored, c.stored));
  // A NULL leaves its member empty.
  catalogue.AddRow(kRoles, {{"RDB$ROLE_NAME", "NO_OWNER"}});
  auto database = Open(catalogue);
  const auto& roles = database->catalogue().m_RDB$ROLES;
  // One row more than the cases, for NO_OWNER. This is an ASSERT because the loop below indexes
  // roles by case number and would run past the end if rows were missing.
  ASSERT_EQ(roles.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(roles[i].RDB$ROLE_NAME, cases[i].expected) << i;
    EXPECT_EQ(roles[i].RDB$OWNER_NAME, cases[i].expected) << i;
  }
  EXPECT_EQ(roles.back().RDB$ROLE_NAME, "NO_OWNER");
  EXPECT_EQ(roles.back().RDB$OWNER_NAME, "");
}

// A RDB$ROLES row split into pieces: the head in the relation's page, the
// other pieces on a page of their own.
struct Chain {
  // The parts joined in order give decoded again, so a test can expect either the whole record or
  // a prefix of it made from the first parts.
  Bytes decoded;
  std::vector<Bytes> parts;
};

Chain SplitRole(size_t parts) {
  Chain chain;
  chain.decoded = fixture::RecordImage(RolesLayout(), Role("FRAGMENTED", "OWNER"), kFirebird112);
  const size_t size = chain.decoded.size() / parts;
  for (size_t i = 0; i < parts; ++i) {
    // The last part takes what the division leaves over. A record of 100 bytes in 3 parts is cut
    // at 33 and 66, giving 33, 33 and 34 bytes.
    const size_t end = i + 1 == parts ? chain.decoded.size() : (i + 1) * size;
    chain.parts.emplace_back(chain.decoded.begin() + static_cast<long>(i * size),
                             chain.decoded.begin() + static_cast<long>(end));
  }
  return chain;
}

// Lays out pieces of the given flags from the last to the first, each on a
// data page of its own.
void LayChain(Catalogue& catalogue, const std::vector<uint8_t>& flags, const Chain& chain) {
  // A piece stores the place of its successor, so the successor must be on its page first; hence
  // the order from last to first. The last piece gets page 0, slot 0, meaning nothing follows.
  // With three pieces, piece 2 is laid with {0, 0}, piece 1 with the place of 2, and piece 0 with
  // the place of 1.
  fixture::Place next{0, 0};
  // The condition tests i before lowering it, so the body sees size - 1 down to 0 and the unsigned
  // index never has to be compared with a negative number.
  for (size_t i = flags.size(); i-- > 0;) {
    catalogue.StartNewDataPage(kRoles);
    // Each piece is packed on its own, so the reader has to unpack piece by piece. As the head is
    // added last, its continuation pieces come earlier in the relation, and a scan meets them
    // before the record they belong to.
    const uint32_t record = catalogue.AddSlotContents(
        kRoles, fixture::FragmentPiece(flags[i], fixture::Pack(chain.parts[i]), next.page, next.slot));
    next = catalogue.PlaceOf(kRoles, record);
  }
}

TEST_F(RecordsTest, FragmentChainsOfTwoAndThreePieces) {
  struct Case {
    std::vector<uint8_t> flags;
  };
  // Bit 0x08 says that more pieces follow and bit 0x04 that the piece continues another: a head
  // has only the first, a last piece only the second, and a middle piece, 0x0C, has both. The
  // heads 0x28 and 0x48 carry one further bit, which must not stop them from being read. The
  // number of flags is the number of pieces, from two to four.
  const Case cases[] = {{{0x08, 0x04}}, {{0x28, 0x04}}, {{0x48, 0x04}}, {{0x08, 0x0C, 0x04}}, {{0x48, 0x0C, 0x0C, 0x04}}};
  for (const Case& c : cases) {
    // The folder belongs to the pass, so each case opens a file written for it alone.
    ScratchFolder folder;
    Catalogue catalogue(4096, kFirebird112);
    const Chain chain = SplitRole(c.flags.size());
    LayChain(catalogue, c.flags, chain);
    catalogue.Build().Write(folder / "f.fdb");
    auto database = OpenDatabase(folder / "f.fdb");
    // Continuation pieces are no records of their own.
    EXPECT_EQ(DecodedRecords(*database, kRoles), std::vector<Bytes>{chain.decoded})
        << int(c.flags[0]) << " pieces " << c.flags.size();
    ASSERT_EQ(RoleNames(*database), std::vector<std::string>{"FRAGMENTED"});
    EXPECT_EQ(database->catalogue().m_RDB$ROLES[0].RDB$OWNER_NAME, "OWNER");
  }
}

TEST_F(RecordsTest, FragmentChainsThatLoopEnd) {
  Catalogue catalogue(4096, kFirebird112);
  const Chain chain = SplitRole(3);
  catalogue.StartNewDataPage(kRoles);
  // The middle piece names itself.
  const uint32_t middle = catalogue.AddSlotContents(kRoles, fixture::FragmentPiece(0x0C, fixture::Pack(chain.parts[1]), 0, 0));
  // The piece's own place is known only once it has been added, so it is first laid with next page
  // 0 and slot 0 and then overwritten where it stands.
  const auto place = catalogue.PlaceOf(kRoles, middle);
  // Rewrite the middle piece's next page and slot to point at itself.
  Bytes piece = fixture::FragmentPiece(0x0C, fixture::Pack(chain.parts[1]), place.page, place.slot);
  // This pointer goes into the image's bytes, so it is used up before the next page is added,
  // which could move them.
  uint8_t* page = catalogue.image().Page(place.page);
  const size_t slotAt = layout::kDataSlotsOffset + layout::kSlotSize * place.slot;
  // The slot begins with the record's offset in the page, low byte first. The new piece differs
  // from the old one only in its next page and slot, so it has the same size and can be copied
  // over it without touching the slot.
  const uint16_t offset = static_cast<uint16_t>(page[slotAt] | (page[slotAt + 1] << 8));
  std::memcpy(page + offset, piece.data(), piece.size());
  catalogue.StartNewDataPage(kRoles);
  const uint32_t head = catalogue.AddSlotContents(
      kRoles, fixture::FragmentPiece(0x08, fixture::Pack(chain.parts[0]), place.page, place.slot));
  LogCapture log(folder_ / "log.txt");
  auto database = Open(catalogue);
  // The head and the middle piece each appear once: the reader follows the link to the middle
  // piece, then stops when that piece names itself. Part 2 is never laid out, so the record is cut
  // after two thirds.
  Bytes expected = chain.parts[0];
  expected.insert(expected.end(), chain.parts[1].begin(), chain.parts[1].end());
  EXPECT_EQ(DecodedRecords(*database, kRoles), std::vector<Bytes>{expected});
  // The record ends before the owner's name: no row, rather than one with a
  // value it never held.
  EXPECT_TRUE(database->catalogue().m_RDB$ROLES.empty());
  // The message names the record number of the head, not that of the piece where the chain went
  // wrong.
  EXPECT_TRUE(log.Contains("record " + std::to_string(head) + " of RDB$ROLES cannot be read whole; passed over"));
}

TEST_F(RecordsTest, RecordsLongerThanAPageSpanSeveralPieces) {
  // A 1024-byte page holds no 3000-byte piece of random bytes: three pieces.
  Catalogue catalogue(1024, kFirebird112);
  Bytes data(2400);
  // The multiplier makes neighbouring bytes differ, so the data has no long runs that packing
  // could shrink: the first four bytes are 0, 187, 119 and 51.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  const std::vector<Bytes> parts = {Bytes(data.begin(), data.begin() + 800), Bytes(data.begin() + 800, data.begin() + 1600),
                                    Bytes(data.begin() + 1600, data.end())};
  fixture::Place next{0, 0};
  const uint8_t flags[] = {0x08, 0x0C, 0x04};
  // The same order as in LayChain, last piece first, so that each piece can be given the place of
  // the one after it. The index is signed because the loop ends at -1.
  for (int i = 2; i >= 0; --i) {
    catalogue.StartNewDataPage(kRoles);
    const uint32_t record = catalogue.AddSlotContents(kRoles, fixture::FragmentPiece(flags[i], fixture::Pack(parts[i]), next.page, next.slot));
    next = catalogue.PlaceOf(kRoles, record);
  }
  auto database = Open(catalogue);
  // The bytes are no RDB$ROLES row, so only the record stream is asked for them and no role names
  // are expected.
  EXPECT_EQ(DecodedRecords(*database, kRoles), std::vector<Bytes>{data});
}

class BlobTest : public RecordsTest {
 protected:
  // Reads a blob of RDB$RELATIONS as a reader standing on its first data page.
  std::string ReadBlobText(const CDatabase& database, uint32_t record) {
    const std::vector<PageListEntry> pages = SystemPages(database, kRelations);
    BlobReader blobs(database.Pages(), pages, database.Context());
    return blobs.Read(BlobId{kRelations, record}, 0).value_or("<none>");
  }
};

TEST_F(BlobTest, LevelZeroBlobs) {
  Catalogue catalogue(4096, kFirebird112);
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "T"}});
  const uint32_t segmented = catalogue.AddSlotContents(kRelations, fixture::SegmentedBlob({fixture::Text("abc"), fixture::Text("de")}));
  const uint32_t stream = catalogue.AddSlotContents(kRelations, fixture::StreamBlob(fixture::Text("stream of bytes")));
  const uint32_t empty = catalogue.AddSlotContents(kRelations, fixture::StreamBlob({}));
  // A segment that claims more than its slot holds.
  Bytes broken = fixture::SegmentedBlob({fixture::Text("abc")});
  // The data follows the 28-byte header, so byte 28 is the low half of the first segment's length
  // word. It changes from 3 to 200 while the slot still holds only three bytes of text.
  broken[28] = 200;
  const uint32_t damaged = catalogue.AddSlotContents(kRelations, broken);
  // A slot too short for the blob header's 28 bytes, whose count and length
  // read as 0: no blob, not an empty one.
  Bytes cutSegmented = fixture::SegmentedBlob({});
  // Two bytes are cut from the header itself. The reader has to compare the slot's length with the
  // header's size before trusting any field, or it would return "" for this slot.
  cutSegmented.resize(layout::kBlobDataOffset - 2);
  Bytes cutStream = fixture::StreamBlob({});
  cutStream.resize(layout::kBlobDataOffset - 2);
  const uint32_t segmentedCut = catalogue.AddSlotContents(kRelations, cutSegmented);
  const uint32_t streamCut = catalogue.AddSlotContents(kRelations, cutStream);
  auto database = Open(catalogue);
  EXPECT_EQ(ReadBlobText(*database, segmented), "abcde");
  EXPECT_EQ(ReadBlobText(*database, stream), "stream of bytes");
  // An empty blob is a value (the server writes one for ''), not an unreadable one.
  EXPECT_EQ(ReadBlobText(*database, empty), "");
  EXPECT_EQ(ReadBlobText(*database, damaged), "<none>");
  EXPECT_EQ(ReadBlobText(*database, segmentedCut), "<none>");
  EXPECT_EQ(ReadBlobText(*database, streamCut), "<none>");
  // No such record was laid out. A number that leads nowhere gives no value, just as a damaged
  // blob does.
  EXPECT_EQ(ReadBlobText(*database, 5000), "<none>");
}

TEST_F(BlobTest, BlobsOnOtherDataPagesOfTheRelation) {
  Catalogue catalogue(4096, kFirebird112);
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "T"}});
  catalogue.StartNewDataPage(kRelations);
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "U"}});
  const uint32_t far = catalogue.AddTextBlob(kRelations, "on the second page");
  // Record numbers are the data page's place in the relation times the records per page, plus the
  // slot. At 4096 bytes a page counts for 239 numbers, so row U is 1 * 239 + 0 = 239 and the blob
  // after it is 240.
  EXPECT_EQ(far, 240u);
  auto database = Open(catalogue);
  // The reader is told it stands on the first data page, so it must work out the page from the
  // record number and not look only where it is.
  EXPECT_EQ(ReadBlobText(*database, far), "on the second page");
}

// The same data pages are reached in two ways: listed in the blob's own record, and listed on a
// pointer page that the record names. Both must give the same text, whatever the page boundaries
// cut through.
TEST_F(BlobTest, BlobsOnBlobPagesAtLevelsOneAndTwo) {
  const uint32_t pageSize = 1024;
  Catalogue catalogue(pageSize, kFirebird112);
  fixture::Image& image = catalogue.image();
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "T"}});
  // Segments of 5000, 3 and 1 bytes; the 1-byte segment's length word is
  // split across a page boundary by choosing the page data lengths.
  std::string big(5000, 'x');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  // Each segment is stored with a two-byte length in front, so the stream has 5002 + 5 + 3 = 5010
  // bytes, while the blob's text has 5004. The total length in the blob's record counts the text
  // without the length words.
  const Bytes stream = fixture::SegmentStream({fixture::Text(big), fixture::Text("END"), fixture::Text("!")});
  const std::string expected = big + "END!";
  const size_t perPage = pageSize - 28;
  // Page boundaries every perPage bytes up to the last length word, and one
  // inside that word.
  const size_t lastWordSplit = stream.size() - 2;
  std::vector<Bytes> chunks;
  // With 996 bytes to a page, the cuts fall at 996, 1992, 2988, 3984 and 4980, then at 5008. That
  // makes six chunks here, the sixth only 28 bytes long, and the two bytes added below are the
  // seventh.
  for (size_t at = 0; at < lastWordSplit; at += perPage) {
    const size_t end = std::min(lastWordSplit, at + perPage);
    chunks.emplace_back(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(end));
  }
  chunks.emplace_back(stream.begin() + static_cast<long>(lastWordSplit), stream.end());
  std::vector<uint32_t> dataPages;
  for (const Bytes& chunk : chunks) {
    const uint32_t page = image.NewPage();
    image.Fill(page, fixture::BlobPage(pageSize, chunk));
    dataPages.push_back(page);
  }
  // This is the number of the last data page counted from 0, not how many there are: 6 for seven
  // pages.
  const auto maxSequence = static_cast<uint32_t>(dataPages.size() - 1);
  const auto total = static_cast<uint32_t>(expected.size());
  const uint32_t level1 = catalogue.AddSlotContents(kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, total, dataPages));
  // Level 2: a pointer page lists the data pages.
  const uint32_t pointer = image.NewPage();
  // A pointer page has the same form as a data page of a blob, but its data is a list of page
  // numbers.
  image.Fill(pointer, fixture::BlobPage(pageSize, fixture::PageNumbers(dataPages)));
  const uint32_t level2 = catalogue.AddSlotContents(kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, total, {pointer}));
  // A total length the pages cannot hold is refused.
  const uint32_t tooLong = catalogue.AddSlotContents(kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, 0xFFFFFFF0u, dataPages));
  // A length larger than the data: the copy ends where the blob ends.
  const uint32_t tooShort = catalogue.AddSlotContents(kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, 100, dataPages));

  ScratchFolder folder;
  LogCapture log(folder / "log.txt");
  auto database = Open(catalogue);
  EXPECT_EQ(ReadBlobText(*database, level1), expected);
  EXPECT_EQ(ReadBlobText(*database, level2), expected);
  EXPECT_EQ(ReadBlobText(*database, tooLong), "<none>");
  EXPECT_EQ(ReadBlobText(*database, tooShort), "<none>") << "a page claiming more data than the blob";
}

TEST_F(BlobTest, StreamBlobsOnBlobPagesHaveNoLengthWords) {
  const uint32_t pageSize = 1024;
  Catalogue catalogue(pageSize, kFirebird112);
  fixture::Image& image = catalogue.image();
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "T"}});
  // Every byte value, so any byte read as a length word would show.
  Bytes data(2500);
  // Seven is odd, so i * 7 taken to a byte runs through all 256 values before it repeats. A byte
  // lost, added or shifted anywhere breaks the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  const size_t perPage = pageSize - layout::kBlobPageDataOffset;
  std::vector<uint32_t> dataPages;
  // 2500 bytes fill two pages of 1024 and part of a third, so the reader must also respect the
  // length of a page that is not full.
  for (size_t at = 0; at < data.size(); at += perPage) {
    const size_t end = std::min(data.size(), at + perPage);
    dataPages.push_back(image.NewPage());
    image.Fill(dataPages.back(), fixture::BlobPage(pageSize, Bytes(data.begin() + static_cast<long>(at),
                                                                    data.begin() + static_cast<long>(end))));
  }
  const auto maxSequence = static_cast<uint32_t>(dataPages.size() - 1);
  const auto total = static_cast<uint32_t>(data.size());
  // The stream bit is what tells the reader that no length words are present. Without it the first
  // two bytes, 0 and 7, would be read as a segment of 1792 bytes.
  const uint8_t streamOnPages = layout::kBlobOnPages | layout::kBlobStreamBit;
  const uint32_t level1 = catalogue.AddSlotContents(
      kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, total, dataPages, streamOnPages));
  const uint32_t pointer = image.NewPage();
  image.Fill(pointer, fixture::BlobPage(pageSize, fixture::PageNumbers(dataPages)));
  const uint32_t level2 = catalogue.AddSlotContents(
      kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, total, {pointer}, streamOnPages));
  const uint32_t tooLong = catalogue.AddSlotContents(
      kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, 0xFFFFFFF0u, dataPages, streamOnPages));

  ScratchFolder folder;
  LogCapture log(folder / "log.txt");
  auto database = Open(catalogue);
  const std::string expected(data.begin(), data.end());
  EXPECT_EQ(ReadBlobText(*database, level1), expected);
  EXPECT_EQ(ReadBlobText(*database, level2), expected);
  EXPECT_EQ(ReadBlobText(*database, tooLong), "<none>");
}

// The server finds data page s of a level 2 blob at entry s mod n of pointer
// page s / n, n being what a pointer page holds: a pointer page that is lost
// takes its place in the sequence with it, and the pages after it are never
// moved up into its place.
TEST_F(BlobTest, LevelTwoBlobsFindEachDataPageByItsPlace) {
  const uint32_t pageSize = 1024;
  const uint32_t perPointerPage = layout::BlobPointersPerPage(pageSize);
  Catalogue catalogue(pageSize, kFirebird112);
  fixture::Image& image = catalogue.image();
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "T"}});
  // One page more than a pointer page holds, each page's bytes its own.
  const size_t perPage = pageSize - layout::kBlobPageDataOffset;
  std::vector<uint32_t> dataPages;
  std::string expected;
  // The bound is inclusive to get one page more than n: pages 0 to n - 1 belong to the first
  // pointer page, and page n, with n / n = 1 and n mod n = 0, is entry 0 of the second.
  for (uint32_t i = 0; i <= perPointerPage; ++i) {
    // Each page is filled with one letter, and neighbouring pages have different ones, so a page
    // skipped or moved up shows in the text.
    const Bytes data(perPage, static_cast<uint8_t>('A' + i % 26));
    dataPages.push_back(image.NewPage());
    image.Fill(dataPages.back(), fixture::BlobPage(pageSize, data));
    expected.append(data.begin(), data.end());
  }
  const std::vector<uint32_t> first(dataPages.begin(), dataPages.begin() + perPointerPage);
  const std::vector<uint32_t> last(dataPages.begin() + perPointerPage, dataPages.end());
  const uint32_t full = image.NewPage();
  const uint32_t rest = image.NewPage();
  const uint32_t lost = image.NewPage();  // left zero
  image.Fill(full, fixture::BlobPage(pageSize, fixture::PageNumbers(first)));
  // A pointer page's length is not what the server reads it by.
  Bytes restPage = fixture::BlobPage(pageSize, fixture::PageNumbers(last));
  std::fill(restPage.begin() + layout::kBlobPageLengthOffset, restPage.begin() + layout::kBlobPageLengthOffset + 4, 0);
  image.Fill(rest, restPage);
  const uint32_t stream = layout::kBlobOnPages | layout::kBlobStreamBit;
  const auto maxSequence = static_cast<uint32_t>(dataPages.size() - 1);
  const auto total = static_cast<uint32_t>(expected.size());
  // All blobs made here share their first page, last sequence number and total length. They differ
  // only in the pointer pages listed, so a different result can come from nothing else.
  const auto blob = [&](std::vector<uint32_t> pointers) {
    return catalogue.AddSlotContents(kRelations, fixture::BlobOnPages(dataPages[0], maxSequence, total, pointers,
                                                                      static_cast<uint8_t>(stream)));
  };
  const uint32_t whole = blob({full, rest});
  // If the reader skipped the lost page and carried on with the next, the single data page listed
  // there would pass for page 0. The blob must be given up as a whole instead.
  const uint32_t firstLost = blob({lost, rest});
  const uint32_t lastLost = blob({full, lost});
  // The record says its last data page is number n, which needs a second pointer page, but lists
  // only one. Returning the n pages that can be found would give a shortened text with no sign of
  // the loss.
  const uint32_t lastNotListed = blob({full});

  ScratchFolder folder;
  LogCapture log(folder / "log.txt");
  auto database = Open(catalogue);
  EXPECT_EQ(ReadBlobText(*database, whole), expected);
  EXPECT_EQ(ReadBlobText(*database, firstLost), "<none>");
  EXPECT_EQ(ReadBlobText(*database, lastLost), "<none>");
  EXPECT_EQ(ReadBlobText(*database, lastNotListed), "<none>");
}

TEST_F(BlobTest, SegmentsPastTheTotalLengthAreDropped) {
  const uint32_t pageSize = 1024;
  Catalogue catalogue(pageSize, kFirebird112);
  fixture::Image& image = catalogue.image();
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "T"}});
  const std::vector<std::vector<Bytes>> pages = {
      {fixture::Text("0123456789"), fixture::Text("ABCDEFGHIJ")}, {fixture::Text("xyzzy")}, {fixture::Text("ab")}};
  std::vector<uint32_t> numbers;
  for (const auto& segments : pages) {
    numbers.push_back(image.NewPage());
    image.Fill(numbers.back(), fixture::BlobPage(pageSize, fixture::SegmentStream(segments)));
  }
  // The total is 24 bytes. The first page's two segments fill 20, "xyzzy" would reach 25 and is
  // dropped whole, and "ab" still fits and reaches 22. The result keeps its full length of 24, so
  // two zero bytes remain at the end.
  const uint32_t blob = catalogue.AddSlotContents(kRelations, fixture::BlobOnPages(numbers[0], 2, 24, numbers));
  ScratchFolder folder;
  LogCapture log(folder / "log.txt");
  auto database = Open(catalogue);
  EXPECT_EQ(ReadBlobText(*database, blob), std::string("0123456789ABCDEFGHIJab\0\0", 24));
  // The search is for the exact text that the reader logs, spelling included, so the message and
  // this line have to change together.
  EXPECT_TRUE(log.Contains("Read blog: buffer overlow"));
}

TEST_F(RecordsTest, EveryPageSizeReadsItsRowsAndRecordNumbers) {
  // The record number stride of each page size, as the server numbers records.
  const std::vector<std::pair<uint32_t, uint32_t>> strides = {
      {1024, 58}, {2048, 118}, {4096, 239}, {8192, 480}, {16384, 962}, {32768, 1925}};
  for (const auto& [pageSize, stride] : strides) {
    EXPECT_EQ(layout::RecordsPerPage(pageSize), stride) << pageSize;
    ScratchFolder folder;
    Catalogue catalogue(pageSize, kFirebird112);
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
      names.push_back("ROLE_" + std::to_string(i));
      catalogue.AddRow(kRoles, Role(names.back()));
    }
    catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "T"}});
    catalogue.StartNewDataPage(kRelations);
    catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "U"}});
    const uint32_t blob = catalogue.AddTextBlob(kRelations, "far");
    EXPECT_EQ(blob, stride + 1);
    catalogue.Build().Write(folder / "f.fdb");
    auto database = OpenDatabase(folder / "f.fdb");
    EXPECT_EQ(RoleNames(*database), names) << pageSize;
    const std::vector<PageListEntry> pages = SystemPages(*database, kRelations);
    BlobReader blobs(database->Pages(), pages, database->Context());
    EXPECT_EQ(blobs.Read(BlobId{kRelations, blob}, 0), "far") << pageSize;
  }
}

TEST_F(RecordsTest, PointerPageHolesInASystemTableLoseNoRows) {
  Catalogue catalogue(4096, kFirebird112);
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "FIRST"}});
  catalogue.StartNewDataPage(kRelations);
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "FREED"}});
  catalogue.StartNewDataPage(kRelations);
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "AFTER_HOLE"}});
  const uint32_t blob = catalogue.AddTextBlob(kRelations, "after the hole");
  // The entry is cleared after Build, in the finished image, and the file is written straight from
  // it.
  fixture::Image& image = catalogue.Build();
  // Free the second data page: its entry becomes 0 inside the count.
  const uint32_t pointerPage = BuiltInRelationOf(kRelations, kFirebird112)->firstPointerPage;
  // Entries are four bytes each, so an offset of 4 is the second one. The count stays at its old
  // value, and a reader that took the zero for the end of the list would lose AFTER_HOLE.
  image.Put32(pointerPage, layout::kPointerEntriesOffset + 4, 0);
  image.Write(folder_ / "holes.fdb");
  auto database = OpenDatabase(folder_ / "holes.fdb");
  EXPECT_EQ(RelationNames(*database), (std::vector<std::string>{"FIRST", "AFTER_HOLE"}));
  const std::vector<PageListEntry> pages = SystemPages(*database, kRelations);
  BlobReader blobs(database->Pages(), pages, database->Context());
  // The hole must keep its place in the numbering. The blob is slot 1 of the third page, number 2
  // * 239 + 1 = 479; if the freed page were simply left out of the list, 479 would point past the
  // two pages that remain.
  EXPECT_EQ(blobs.Read(BlobId{kRelations, blob}, 0), "after the hole");
}

TEST_F(RecordsTest, PagesOfRdbPagesFollowTheWholeNextPointerPageNumber) {
  const uint32_t pageSize = 1024;
  const uint32_t farPage = 0x00010005;
  Catalogue catalogue(pageSize, kFirebird112);
  catalogue.AddRow(kRoles, Role("NEAR"));
  fixture::Image& image = catalogue.Build();
  // Move RDB$PAGES' data pages to a second pointer page far away, past the
  // 16 bits the next page field was once read with.
  std::vector<uint32_t> entries;
  const uint8_t* page3 = image.Page(3);
  const uint16_t count = static_cast<uint16_t>(page3[24] | (page3[25] << 8));
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t entry = 0;
    std::memcpy(&entry, page3 + 32 + 4 * i, 4);
    entries.push_back(entry);
  }
  image.PointerPage(3, 0, {entries[0]}, farPage);
  fixture::Image far(pageSize);
  far.PointerPage(0, 0, std::vector<uint32_t>(entries.begin() + 1, entries.end()), 0, 1);
  image.Page(5)[0] = layout::kPointerPageType;  // what the low 16 bits would name
  image.Write(folder_ / "far.fdb");
  {
    std::fstream out(folder_ / "far.fdb", std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(farPage) * pageSize);
    out.write(reinterpret_cast<const char*>(far.bytes().data()), pageSize);
  }
  auto database = OpenDatabase(folder_ / "far.fdb");
  EXPECT_EQ(SystemPages(*database, 0).size(), entries.size());
  EXPECT_EQ(RoleNames(*database), std::vector<std::string>{"NEAR"});
}

// RDB$PAGES' pointer pages are followed by their links and checked as every
// relation's are: a link back into the chain ends it, and so does a page
// that is no pointer page of RDB$PAGES in its place, with the data pages
// listed before it kept.
TEST_F(RecordsTest, TheChainOfRdbPagesEndsAtALoopOrAPageNotItsOwn) {
  struct Case {
    const char* name;
    uint16_t relationId;
    uint32_t sequence;
    uint32_t next;
    bool secondTaken;
  };
  const Case cases[] = {
      {"a link back to the first", 0, 1, 3, true},
      {"another relation's pointer page", kRelations, 1, 0, false},
      {"a wrong sequence", 0, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Catalogue catalogue(1024, kFirebird112);
    catalogue.AddRow(kRoles, Role("NEAR"));
    fixture::Image& image = catalogue.Build();
    const uint8_t* first = image.Page(3);
    const uint16_t count = static_cast<uint16_t>(first[layout::kPointerCountOffset] |
                                                 (first[layout::kPointerCountOffset + 1] << 8));
    std::vector<uint32_t> entries(count);
    std::memcpy(entries.data(), first + layout::kPointerEntriesOffset, 4 * entries.size());
    ASSERT_GE(entries.size(), 2u);
    const uint32_t second = image.NewPage();
    image.PointerPage(3, 0, {entries[0]}, second);
    image.PointerPage(second, c.relationId, std::vector<uint32_t>(entries.begin() + 1, entries.end()), c.next,
                      c.sequence);
    image.Write(folder_ / "chain.fdb");
    auto database = OpenDatabase(folder_ / "chain.fdb");
    EXPECT_EQ(SystemPages(*database, 0).size(), c.secondTaken ? entries.size() : 1u);
  }
}

// Lookups by name find the rows whose CHAR keys the server padded; where a
// key is stored twice, the first row in stored order answers.
TEST_F(RecordsTest, LookupsFindRowsByTheirTextWithoutThePadding) {
  Catalogue catalogue(4096, kFirebird112);
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "RDB$ROLES"}, {"RDB$RELATION_ID", 31}});
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "RDB$PAGES"}, {"RDB$RELATION_ID", 0}});
  // The second row of the same name has id 7, so the expected id 0 shows that the first row
  // answers.
  catalogue.AddRow(kRelations, {{"RDB$RELATION_NAME", "RDB$PAGES"}, {"RDB$RELATION_ID", 7}});
  catalogue.AddUserRelation(140, "ITEMS", {{"ID", field_type::kInteger, 4}, {"NAME", field_type::kVarchar, 20}});
  auto database = Open(catalogue);
  const auto& rows = database->catalogue();
  ASSERT_NE(rows.Relation("RDB$PAGES"), nullptr);
  EXPECT_EQ(rows.Relation("RDB$PAGES")->RDB$RELATION_ID, 0);
  // The lookup is overloaded for names and ids; the explicit int16_t selects the one by id.
  ASSERT_NE(rows.Relation(int16_t{31}), nullptr);
  EXPECT_EQ(rows.Relation(int16_t{31})->RDB$RELATION_NAME, "RDB$ROLES");
  EXPECT_EQ(rows.Relation("NOWHERE"), nullptr);
  EXPECT_EQ(rows.Relation(int16_t{99}), nullptr);
  // The fixture names the domain of each column after its relation and its position from 0, so
  // RDB$140_1 belongs to NAME and, with two columns, RDB$140_2 does not exist.
  ASSERT_NE(rows.Domain("RDB$140_1"), nullptr);
  EXPECT_EQ(rows.Domain("RDB$140_1")->RDB$FIELD_TYPE, field_type::kVarchar);
  EXPECT_EQ(rows.Domain("RDB$140_2"), nullptr);
  const auto columns = rows.RelationFields("ITEMS");
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1]->RDB$FIELD_NAME, "NAME");
  EXPECT_TRUE(rows.RelationFields("NOWHERE").empty());
}

TEST_F(RecordsTest, TableWithoutPagesHasNoRecords) {
  const std::vector<Column> columns = {{"ID", field_type::kInteger, 4}};
  Catalogue catalogue(4096, kFirebird112);
  catalogue.AddUserRelation(140, "EMPTY", columns);
  LogCapture log(folder_ / "log.txt");
  auto database = Open(catalogue);
  EXPECT_TRUE(database->catalogue().m_RDB$FILTERS.empty());
  EXPECT_TRUE(log.Contains("RDB$FILTERS has no data pages"));
  // Opening succeeds because the table is described in the catalogue. That it has no data shows
  // only at MoveFirst, which returns false and logs, and after that the table counts as being at
  // its end and MoveNext returns false as well.
  auto table = database->OpenTable(140);
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->MoveFirst());
  EXPECT_TRUE(table->AtEnd());
  EXPECT_FALSE(table->MoveNext());
  EXPECT_TRUE(log.Contains("CTable::MoveFirst: data stream was not opened (EMPTY)"));
}

// ReadItems reads these columns by position, so their order matters. The last number of PRICE is
// its scale: the stored integer -150 with scale -2 stands for -1.50.
const std::vector<Column> kItemColumns = {
    {"ID", field_type::kInteger, 4},
    {"NAME", field_type::kVarchar, 20},
    {"PRICE", field_type::kInteger, 4, 1, -2},
    {"NOTE", field_type::kBlob, 8, 1},
};

// The note is empty both for a NULL and for a blob without text; a blob that could not be read
// gives "<lost>" instead.
struct ItemRow {
  int64_t id = 0;
  std::string name;
  int64_t price = 0;
  int8_t priceScale = 0;
  std::string note;
};

// The value of a field that every row of the test holds.
Value StoredValue(const CTable& table, size_t field) {
  // The table must stand on a row. A missing value is recorded as a failure under the field's
  // name, and a default value is returned so that the rest of the row can still be checked.
  const auto value = table.FieldValue(table.Info().fields[field]);
  EXPECT_TRUE(value) << table.Info().fields[field].name;
  return value.value_or(Value{});
}

std::vector<ItemRow> ReadItems(CTable& table) {
  std::vector<ItemRow> rows;
  const std::vector<FieldDescriptor>& fields = table.Info().fields;
  // Starts from the first row whatever the position was before, and leaves the table past its last
  // row. A caller that wants a current row afterwards has to call MoveFirst again.
  for (bool more = table.MoveFirst(); more; more = table.MoveNext()) {
    ItemRow row;
    row.id = StoredValue(table, 0).integer;
    row.name = StoredValue(table, 1).text;
    const Value price = StoredValue(table, 2);
    row.price = price.integer;
    row.priceScale = price.scale;
    // NULL is asked for first, so the blob is read only where the row has one.
    if (!table.IsNull(fields[3])) {
      const Value note = StoredValue(table, 3);
      EXPECT_EQ(note.kind, Value::Kind::kBlob);
      row.note = table.ReadBlob(note.blob).value_or("<lost>");
    }
    rows.push_back(row);
  }
  return rows;
}

void AddItems(Catalogue& catalogue, uint16_t relationId, uint16_t format) {
  // The blob goes in before the row, because the row stores the blob's record number. The second
  // row leaves NOTE out and so has a NULL there.
  const uint32_t note = catalogue.AddTextBlob(relationId, "first note");
  catalogue.AddUserRow(relationId, {{"ID", 1}, {"NAME", "Apple's"}, {"PRICE", -150}, {"NOTE", fixture::Value::Blob(relationId, note)}}, format);
  catalogue.AddUserRow(relationId, {{"ID", 2}, {"NAME", "Pear"}, {"PRICE", 299}}, format);
}

void ExpectItems(const std::vector<ItemRow>& rows) {
  // In a helper, ASSERT leaves only the helper and the calling test goes on. It guards the
  // indexing of the two rows below.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, 1);
  EXPECT_EQ(rows[0].name, "Apple's");
  EXPECT_EQ(rows[0].price, -150);
  EXPECT_EQ(rows[0].priceScale, -2);
  EXPECT_EQ(rows[0].note, "first note");
  EXPECT_EQ(rows[1].id, 2);
  EXPECT_EQ(rows[1].name, "Pear");
  EXPECT_EQ(rows[1].price, 299);
  EXPECT_EQ(rows[1].note, "");
}

TEST_F(RecordsTest, UserTablesOpenWithColumnsFormatsAndPagesInEveryDescriptorLayout) {
  for (const OdsVersion ods : {kFirebird112, kFirebird12, kInterBase11, OdsVersion{0x00, 10, 0}}) {
    ScratchFolder folder;
    Catalogue catalogue(4096, ods);
    catalogue.AddUserRelation(140, "ITEMS", kItemColumns);
    AddItems(catalogue, 140, 1);
    catalogue.Build().Write(folder / "f.fdb");
    auto database = OpenDatabase(folder / "f.fdb");
    auto table = database->OpenTable(140);
    ASSERT_TRUE(table) << int(ods.major);
    EXPECT_EQ(table->Name(), "ITEMS");
    ASSERT_EQ(table->Info().fields.size(), 4u);
    EXPECT_EQ(table->Info().fields[2].sqlType, SQL_NUMERIC);
    EXPECT_EQ(table->Info().fields[3].sqlType, SQL_BLOB);
    ExpectItems(ReadItems(*table));
    // A field id past the row's format has no value.
    ASSERT_TRUE(table->MoveFirst());
    FieldDescriptor beyond = table->Info().fields[0];
    // The four columns have the ids 0 to 3, so 4 is the first id beyond the format. The rest of
    // the descriptor stays valid, leaving the id as the only reason for there being no value.
    beyond.fieldId = 4;
    EXPECT_EQ(table->RecordItem(4), nullptr);
    EXPECT_FALSE(table->FieldValue(beyond));
    // No relation 141 was added; an unknown id gives no table.
    EXPECT_FALSE(database->OpenTable(141));
  }
}

TEST_F(RecordsTest, InterBaseOds11NamesAreSixtySevenBytes) {
  Catalogue catalogue(4096, kInterBase11);
  // The table name has 60 bytes and the column name 49. Both are longer than 31 and shorter than
  // 67, so a reader using the shorter name fields would cut them and misplace whatever follows
  // them in the row.
  const std::string longName(60, 'L');
  catalogue.AddUserRelation(150, longName, {{"A_COLUMN_WITH_A_NAME_LONGER_THAN_THIRTY_ONE_BYTES", field_type::kInteger, 4}});
  catalogue.AddUserRow(150, {{"A_COLUMN_WITH_A_NAME_LONGER_THAN_THIRTY_ONE_BYTES", 42}});
  auto database = Open(catalogue);
  auto table = database->OpenTable(150);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Name(), longName);
  EXPECT_EQ(table->Info().fields[0].name, "A_COLUMN_WITH_A_NAME_LONGER_THAN_THIRTY_ONE_BYTES");
  ASSERT_TRUE(table->MoveFirst());
  EXPECT_EQ(StoredValue(*table, 0).integer, 42);
}

// One integer column of every row of the table described by info.
std::vector<int64_t> IntegerColumn(const CDatabase& database, TableInfo info, size_t field) {
  // Builds the table straight from the given description, without asking the catalogue, so a test
  // can pass one it has altered. The description is taken by value, which leaves the caller's
  // untouched.
  CTable table(database.Pages(), std::move(info), database.Context(), database.Inventory());
  std::vector<int64_t> values;
  for (bool more = table.MoveFirst(); more; more = table.MoveNext()) {
    const auto value = table.FieldValue(table.Info().fields[field]);
    // A field without a value becomes -1, which none of the rows read this way holds, so it stays
    // visible in the comparison.
    values.push_back(value ? value->integer : -1);
  }
  return values;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search goes on one character after each find, so overlapping occurrences count too: "aa"
  // is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(RecordsTest, RecordsAreReadWithTheFormatOfTheirNumber) {
  // Formats 2 and 3 only, as after a restore and one change: NAME widened,
  // so PRICE moved.
  Catalogue catalogue(4096, kFirebird112);
  const std::vector<Column> older = {{"ID", field_type::kInteger, 4}, {"NAME", field_type::kVarchar, 20},
                                     {"PRICE", field_type::kInteger, 4, 1, -2}};
  std::vector<Column> newer = older;
  // NAME grows by 40 bytes, so PRICE lies that much further on in format 3. Reading row 2 with the
  // places of format 2 would take its price from inside NAME.
  newer[1].length = 60;
  catalogue.AddUserRelation(160, "ITEMS", older, 2);
  catalogue.AddFormat(160, 3, newer);
  catalogue.AddUserRow(160, {{"ID", 1}, {"NAME", "two"}, {"PRICE", 5}}, 2);
  // The record number is kept because the log message checked below must name this record.
  const uint32_t second = catalogue.AddUserRow(160, {{"ID", 2}, {"NAME", "three"}, {"PRICE", 6}}, 3);
  catalogue.AddUserRow(160, {{"ID", 3}, {"NAME", "gone"}, {"PRICE", 7}}, 2);
  LogCapture log(folder_ / "log.txt");
  auto database = Open(catalogue);
  auto table = database->OpenTable(160);
  ASSERT_TRUE(table);
  std::vector<int64_t> prices;
  for (bool more = table->MoveFirst(); more; more = table->MoveNext()) prices.push_back(StoredValue(*table, 2).integer);
  EXPECT_EQ(prices, (std::vector<int64_t>{5, 6, 7}));

  // A record whose format is lost, or that does not fill its format, has no
  // known places for its values: it is passed over, not made into a row.
  const std::optional<TableInfo> described = database->DescribeTable(160);
  ASSERT_TRUE(described);
  // Having two formats, the last of them number 3, is what the altered copies below depend on:
  // they change the last and remove the first by position.
  ASSERT_EQ(described->formats.size(), 2u);
  ASSERT_EQ(described->formats.back().number, 3);
  TableInfo longer = *described;
  // Only the description is changed. Format 3 now asks for one byte more than its record decodes
  // to, so row 2 is passed over while the format 2 rows 1 and 3 are still read.
  longer.formats.back().length += 1;
  EXPECT_EQ(IntegerColumn(*database, longer, 0), (std::vector<int64_t>{1, 3}));
  EXPECT_TRUE(log.Contains("record " + std::to_string(second) + " of ITEMS decodes to " +
                           std::to_string(described->formats.back().length) + " bytes, its format 3 to " +
                           std::to_string(longer.formats.back().length) + "; passed over"));
  TableInfo lost = *described;
  // The first entry is format 2, which two records use. Both are passed over and only row 2
  // remains, yet the message may appear just once.
  lost.formats.erase(lost.formats.begin());
  EXPECT_EQ(IntegerColumn(*database, lost, 0), (std::vector<int64_t>{2}));
  EXPECT_EQ(Occurrences(log.Text(), "records of format 2 of ITEMS cannot be read: the format is lost; passed over"), 1u)
      << "said once per format, not once per record";
}

class MultiFileTest : public RecordsTest {
 protected:
  // Splits a built catalogue at page split into a primary and a continuation file.
  void WriteChain(fixture::Image& image, const OdsVersion& ods, uint32_t split, const std::string& second,
                  bool headerKnowsLastPage) {
    const uint32_t pageSize = image.PageSize();
    fixture::Image primary(pageSize);
    primary.bytes().assign(image.bytes().begin(), image.bytes().begin() + static_cast<long>(split) * pageSize);
    // An entry of another kind stands before the ones that chain the files.
    const uint8_t otherEntry = ods.IsFirebird3OrLater() ? 7 : 6;
    std::vector<std::pair<uint8_t, Bytes>> entries = {{otherEntry, Bytes(4, 1)},
                                                      {layout::HeaderFileEntry(ods), fixture::Text(second)}};
    if (headerKnowsLastPage) entries.push_back({layout::HeaderLastPageEntry(ods), fixture::PageNumbers({split - 1})});
    primary.WriteHeader(ods, entries);
    primary.Write(folder_ / "primary.fdb");
    fixture::Image continuation(pageSize);
    continuation.WriteHeader(ods);
    // The server numbers a continuation's header as the file's first page,
    // and the file's place in the chain.
    continuation.Put16(0, layout::kHeaderSequenceOffset, 1);
    if (ods.IsFirebird3OrLater()) continuation.Put32(0, layout::kPageNumberOffset, split);
    continuation.bytes().insert(continuation.bytes().end(), image.bytes().begin() + static_cast<long>(split) * pageSize,
                                image.bytes().end());
    continuation.Write(second);
  }
};

TEST_F(MultiFileTest, UserTableOnTheSecondFileIsReadThroughTheChain) {
  for (const OdsVersion ods : {kFirebird112, kFirebird12}) {
    // The chain must work out the same with and without the last page entry in the header; in both
    // cases the second file has to begin at split.
    for (bool headerKnowsLastPage : {true, false}) {
      const std::string second = portable_test::PathText(folder_ / "second.fdb");
      Catalogue catalogue(4096, ods);
      catalogue.AddUserRelation(140, "ITEMS", kItemColumns);
      // Taken now, this data page for relation 0 gets a number below split and so stays in the
      // primary file.
      catalogue.ReserveDataPage(0);
      // One page is left for the row of relation 10 that records the split. With 40 pages so far,
      // split is 41 and that row may take page 40. The loop then fills up to 41 pages, so that the
      // next new page, the first one for the items, is page 41 in the second file.
      const uint32_t split = catalogue.image().PageCount() + 1;
      catalogue.AddRow(10, {{"RDB$FILE_NAME", second}, {"RDB$FILE_SEQUENCE", 1}, {"RDB$FILE_START", static_cast<int64_t>(split)},
                            {"RDB$FILE_LENGTH", 0}});
      while (catalogue.image().PageCount() < split) catalogue.image().NewPage();
      AddItems(catalogue, 140, 1);
      fixture::Image& image = catalogue.Build();
      WriteChain(image, ods, split, second, headerKnowsLastPage);
      bool opened = false;
      auto database = OpenDatabase(folder_ / "primary.fdb", &opened);
      ASSERT_TRUE(opened);
      const PageReader& pages = database->Pages();
      ASSERT_EQ(pages.Files().size(), 2u);
      EXPECT_TRUE(pages.IsMultiFileMapped());
      // The first page comes out as split, although the file's own page 0 is its header.
      EXPECT_EQ(pages.Files()[1].firstPage, split);
      auto table = database->OpenTable(140);
      ASSERT_TRUE(table);
      ExpectItems(ReadItems(*table));
    }
  }
}

TEST_F(MultiFileTest, MissingContinuationEndsTheChainAndIsReported) {
  Catalogue catalogue(4096, kFirebird112);
  catalogue.AddRow(kRoles, Role("R"));
  const uint32_t split = catalogue.image().PageCount() + 10;
  catalogue.AddRow(10, {{"RDB$FILE_NAME", "/nowhere/second.fdb"}, {"RDB$FILE_START", static_cast<int64_t>(split)}});
  fixture::Image& image = catalogue.Build();
  while (image.PageCount() < split + 2) image.NewPage();
  WriteChain(image, kFirebird112, split, portable_test::PathText(folder_ / "gone.fdb"), true);
  std::filesystem::remove(folder_ / "gone.fdb");
  bool opened = false;
  LogCapture log(folder_ / "log.txt");
  auto database = OpenDatabase(folder_ / "primary.fdb", &opened);
  EXPECT_TRUE(opened);
  EXPECT_EQ(database->Pages().Files().size(), 1u);
  EXPECT_EQ(RoleNames(*database), std::vector<std::string>{"R"});
  uint8_t page[4096];
  uint32_t read = 7;
  EXPECT_EQ(database->Pages().ReadPages(page, split, 1, &read), PageRead::kOutsideDatabase);
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(log.Contains("page number " + std::to_string(split) + " is out of db"));
  EXPECT_TRUE(log.Contains("is not read: it is missing; the pages it holds are lost")) << log.Text();
}

TEST_F(RecordsTest, ShortReadsReportTheWholePagesRead) {
  Catalogue catalogue(4096, kFirebird112);
  auto database = Open(catalogue);
  // The page count comes from the file's size. The first read starts ten pages before the end and
  // asks for 100, so 10 pages are there and 90 are not, and the call still reports success.
  const uint32_t pages = static_cast<uint32_t>(std::filesystem::file_size(folder_ / "fixture.fdb") / 4096);
  // The buffer starts as 0xAA, so a zero after the tenth page shows that the read cleared it.
  std::vector<uint8_t> buffer(100 * 4096, 0xAA);
  uint32_t read = 0;
  EXPECT_EQ(database->Pages().ReadPages(buffer.data(), pages - 10, 100, &read), PageRead::kOk);
  EXPECT_EQ(read, 10u);
  EXPECT_EQ(buffer[10 * 4096], 0) << "what the file does not hold reads as zeros";
  // Starting five pages past the end of this single file is also no error, only a read of 0 pages.
  // In the test with the missing continuation file, a page past the chain is refused instead.
  EXPECT_EQ(database->Pages().ReadPages(buffer.data(), pages + 5, 1, &read), PageRead::kOk);
  EXPECT_EQ(read, 0u);
}

}  // namespace
