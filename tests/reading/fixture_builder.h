// Lays out small database files page by page for the reading tests: header
// pages, pointer and data pages, packed records, fragment chains, blobs of
// every level and a whole catalogue of the 32 system relations with user
// relations on top, all in the layouts of one on-disk version.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pages/ods_version.h"
#include "pages/page_layout.h"
#include "records/record_format.h"

namespace fixture {

using Bytes = std::vector<uint8_t>;

// Run-length packs data the way the engine unpacks it.
Bytes Pack(const Bytes& data);
Bytes Text(const std::string& text);

// Slot contents.
Bytes WholeRecord(const Bytes& decoded, uint8_t flags = 0x00, uint8_t format = 1);

// The header of one version of a record.
struct VersionHeader {
  uint64_t transaction = 0;
  uint32_t backPage = 0;  // where the older version lies; 0: none
  uint16_t backSlot = 0;
  uint16_t flags = 0;
  uint8_t format = 1;
};
// A record version whose data (a whole record, or differences from the
// newer version) is packed after the header. A transaction number past 32
// bits takes the long header.
Bytes VersionRecord(const Bytes& data, const VersionHeader& header);
// Differences that turn newer into older (same length): runs that stay
// are skipped, the others copied.
Bytes Differences(const Bytes& newer, const Bytes& older);
// A piece of a fragmented record; flags with 0x08 carry the next piece's place.
Bytes FragmentPiece(uint8_t flags, const Bytes& packed, uint32_t nextPage = 0, uint16_t nextSlot = 0,
                    uint8_t format = 1);
Bytes SegmentedBlob(const std::vector<Bytes>& segments);
Bytes StreamBlob(const Bytes& data);
// A blob on blob pages: the header names the pages of its vector.
Bytes BlobOnPages(uint32_t leadPage, uint32_t maxSequence, uint32_t totalLength,
                  const std::vector<uint32_t>& vector, uint8_t flags = layout::kBlobOnPages);
// A blob page or blob pointer page holding data.
Bytes BlobPage(uint32_t pageSize, const Bytes& data);
// The segment stream of a segmented blob on blob pages.
Bytes SegmentStream(const std::vector<Bytes>& segments);
// Little-endian page numbers.
Bytes PageNumbers(const std::vector<uint32_t>& pages);

struct Place {
  uint32_t page;
  uint16_t slot;
};

// A database file in memory.
class Image {
 public:
  explicit Image(uint32_t pageSize);

  uint32_t PageSize() const { return pageSize_; }
  uint32_t PageCount() const { return static_cast<uint32_t>(bytes_.size() / pageSize_); }
  uint8_t* Page(uint32_t number);  // grows the file as needed
  uint32_t NewPage();              // the next page past the end
  void Put16(uint32_t page, uint32_t offset, uint16_t value);
  void Put32(uint32_t page, uint32_t offset, uint32_t value);

  // Page 0 of a file of the chain: page size, version and header entries.
  void WriteHeader(const OdsVersion& ods, const std::vector<std::pair<uint8_t, Bytes>>& entries = {});
  // The header's oldest interesting, oldest active and next transaction.
  void SetTransactionCounters(uint32_t oldestInteresting, uint32_t oldestActive, uint32_t next);
  // sequence: its place among the relation's pointer pages.
  void PointerPage(uint32_t page, uint16_t relationId, const std::vector<uint32_t>& entries,
                   uint32_t next = 0, uint32_t sequence = 0);
  // A data page of relationId; AddSlot appends contents and answers its slot.
  void DataPage(uint32_t page, uint16_t relationId);
  bool Fits(uint32_t page, size_t length) const;
  uint16_t AddSlot(uint32_t page, const Bytes& contents);
  void SetSlot(uint32_t page, uint16_t slot, uint16_t offset, uint16_t length);
  // Raw page contents for blob pages and damage.
  void Fill(uint32_t page, const Bytes& contents);

  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }
  void Write(const std::filesystem::path& path) const;

 private:
  uint32_t pageSize_;
  Bytes bytes_;
};

// A value for a field of a row.
struct Value {
  enum Kind { kInteger, kText, kBlobId } kind = kInteger;
  int64_t integer = 0;
  std::string text;
  uint32_t relationId = 0;
  uint32_t recordNumber = 0;
  Value(int64_t v) : kind(kInteger), integer(v) {}                       // NOLINT
  Value(int v) : kind(kInteger), integer(v) {}                           // NOLINT
  Value(const char* v) : kind(kText), text(v) {}                         // NOLINT
  Value(std::string v) : kind(kText), text(std::move(v)) {}              // NOLINT
  static Value Blob(uint32_t relation, uint32_t record) {
    Value v(0);
    v.kind = kBlobId;
    v.relationId = relation;
    v.recordNumber = record;
    return v;
  }
};
using Row = std::map<std::string, Value>;

// A decoded record image for fields laid out as the server lays them out;
// fields not in the row are null.
Bytes RecordImage(const std::vector<LayoutField>& layout, const Row& row, const OdsVersion& ods);
// The built-in layout of system relation relationId in that version.
std::vector<LayoutField> SystemLayout(uint16_t relationId, const OdsVersion& ods);

// A user column: name and type.
struct Column {
  std::string name;
  uint16_t fieldType;
  uint16_t length;
  int16_t subType = 0;
  int16_t scale = 0;
};

// The catalogue of a database: every system relation with its pointer page
// at the built-in place and its rows, and user relations.
class Catalogue {
 public:
  Catalogue(uint32_t pageSize, const OdsVersion& ods);

  Image& image() { return image_; }
  // Appends a row to a relation (system or user); answers its record number.
  uint32_t AddRow(uint16_t relationId, const Row& row);
  // Appends any slot contents to a relation's data pages.
  uint32_t AddSlotContents(uint16_t relationId, const Bytes& contents);
  // Overwrites the contents of a slot with as many bytes.
  void ReplaceSlotContents(uint16_t relationId, uint32_t recordNumber, const Bytes& contents);
  // Gives the relation a data page now, so that later rows land on it while
  // they fit.
  void ReserveDataPage(uint16_t relationId);
  // Starts a new data page for the relation; the next slot goes there.
  void StartNewDataPage(uint16_t relationId);
  Place PlaceOf(uint16_t relationId, uint32_t recordNumber) const;
  // A blob of the relation stored whole on its data pages.
  uint32_t AddTextBlob(uint16_t relationId, const std::string& text);
  // A user relation with its RDB$RELATIONS, RDB$RELATION_FIELDS, RDB$FIELDS
  // and RDB$FORMATS rows and one record format (number formatNumber).
  void AddUserRelation(uint16_t relationId, const std::string& name, const std::vector<Column>& columns,
                       uint16_t formatNumber = 1);
  // Adds a format of a user relation with the columns' current layout.
  void AddFormat(uint16_t relationId, uint16_t formatNumber, const std::vector<Column>& columns);
  // A data row of a user relation in the given format.
  uint32_t AddUserRow(uint16_t relationId, const Row& row, uint16_t formatNumber = 1);

  // The decoded image of a row of a user relation in the given format.
  Bytes UserRecord(uint16_t relationId, const Row& row, uint16_t formatNumber = 1) const;
  // An inventory page of that sequence with every transaction committed but
  // for the states given (0 active, 1 limbo, 2 dead, 3 committed); named in
  // RDB$PAGES unless unlisted. Answers its page number.
  uint32_t AddInventoryPage(uint32_t sequence, const std::map<uint64_t, uint8_t>& states, bool listed = true,
                            uint32_t next = 0);

  // Lays out the pointer pages and RDB$PAGES; call once before writing.
  Image& Build();

 private:
  struct Relation {
    uint32_t pointerPage = 0;
    std::vector<uint32_t> dataPages;
    bool newPage = false;
  };
  Relation& RelationOf(uint16_t relationId);
  Bytes FormatDescriptor(const std::vector<LayoutField>& layout) const;

  uint32_t pageSize_;
  OdsVersion ods_;
  Image image_;
  std::map<uint16_t, Relation> relations_;
  std::vector<std::pair<uint32_t, uint32_t>> inventoryPages_;  // sequence, page
  std::map<std::pair<uint16_t, uint16_t>, std::vector<LayoutField>> formats_;
  bool built_ = false;
};

}  // namespace fixture
