// A table of the damaged database, system or user: its page list, the data
// stream over it, the record reader, field access and the blob reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/field_descriptor.h"
#include "records/byte_view.h"
#include "records/page_layout.h"
#include "records/page_list.h"
#include "records/record_format.h"

class CDatabase;

// What the catalogue says of a table; filled from the built-in definitions
// for system tables and from the catalogue for user tables.
struct TableInfo {
  char name[kMaxNameLength + 1] = {};
  int32_t relationId = 0;
  uint32_t firstPointerPage = 0;
  uint32_t nextPointerPage = 0;
  std::vector<FieldDescriptor> fields;
  uint32_t systemFlag = 0;
  std::vector<PageListEntry> pages;
  std::vector<RecordFormat> formats;
};

// The 10-byte value of a NUMERIC or DECIMAL field.
#pragma pack(push, 1)
struct ScaledValue {
  int64_t value;
  int16_t scale;
};
#pragma pack(pop)
static_assert(sizeof(ScaledValue) == 10);

class CTable {
 public:
  static constexpr size_t kRecordBufferSize = 65535;

  CTable();
  virtual ~CTable();
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;

  // 0; -4 when the first pointer page cannot be read; -1 when it is not a
  // pointer page.
  virtual int32_t Open(CDatabase* database);
  virtual void Close();
  // Writes the table's definition script, its row scripts and blob data
  // files. 0; -1 failure in the rows; -2 failure in the definition; kCancelled.
  virtual int32_t Create();
  // 0, or the read error of the first page.
  virtual int32_t StreamFirst();
  // 0 on a non-empty slot; 1 at the end (end flag set); kCancelled.
  virtual int32_t StreamNext();
  // Copies the current record into the row members of a system table class.
  virtual int32_t ReadRow();

  // 0 on a primary record (decoded when asked); 1 when none is left, or
  // when the table's record formats are all lost.
  int32_t MoveFirst(bool decode);
  int32_t MoveNext(bool decode);
  // Decodes the current record into output (the record buffer when null).
  int32_t ReadRecord(uint8_t* output = nullptr, size_t size = 0);
  // 0 when a record whose field equals the key is current; -1 when none.
  int32_t FindRecord(uint32_t fieldIndex, const void* key, bool restart);
  int32_t FirstRow();
  int32_t NextRow();

  // The value of field index of the current record, written to output as its
  // SQL type says (texts with apostrophes doubled and trailing spaces gone).
  // 0; -1 at the end, outside the record or when output is too small; -2 for
  // an index past the fields; kCancelled.
  int32_t GetFieldValue(uint32_t index, void* output, size_t outputSize);
  // The bytes of a CHAR or VARCHAR field as stored: apostrophes not doubled,
  // nothing trimmed, embedded zero bytes kept. Row data must keep a value's
  // trailing spaces. 0; -1 as GetFieldValue; -2 for an index past the
  // fields or a field that is not text.
  int32_t GetStoredText(uint32_t index, std::string& output);

  // The blob of this table with the given record number; the caller owns the
  // buffer (length + 1 bytes, the last one 0). Null when it cannot be read,
  // which is logged with the table, the current record and the column.
  std::unique_ptr<uint8_t[]> ReadBlob(uint32_t relationId, uint32_t recordNumber,
                                      uint32_t* length);

  // Decodes one run-length packed piece into output; produced counts the
  // bytes written. A group that does not fit ends the decoding silently.
  static int32_t UnpackRecord(const ByteView& piece, uint8_t* output, size_t room,
                              size_t& produced);

  TableInfo& Info() { return info_; }
  const TableInfo& Info() const { return info_; }
  const char* Name() const { return info_.name; }
  bool IsOpen() const { return opened_; }
  bool AtEnd() const { return endFlag_; }
  const uint8_t* Record() const { return record_.data(); }
  size_t DecodedLength() const { return decodedLength_; }
  uint8_t RecordFormatNumber() const { return headerCopy_[layout::kRecordFormatOffset]; }
  // Record number of the current record within its relation.
  uint32_t CurrentRecordNumber() const;
  // True when the null flag of field id is set in the decoded record.
  bool IsNullFlagSet(uint32_t fieldId) const;

 protected:
  // The page of a page list entry for the data stream; null when it cannot
  // be read. System tables answer from their preloaded pages.
  virtual const uint8_t* LoadStreamPage(size_t entry);
  // The page of an entry for a blob lookup away from the stream's page.
  virtual const uint8_t* LoadOtherPage(size_t entry);
  // Built-in tables lay their values out by their definitions; every other
  // table only through the record formats of the catalogue.
  virtual bool HasBuiltInLayout() const { return false; }
  // Whether the current decoded record has a known format and fills it.
  bool LayoutFitsRecord();

  // Reads the pointer page at page into the pointer-page buffer: 0, -4 on a
  // read error, -1 when it is not a pointer page.
  int32_t ReadPointerPage(uint32_t page);
  void ResetStream();
  // Reads one page into buffer; false when it cannot be read whole.
  bool ReadOnePage(uint32_t page, uint8_t* buffer);
  uint32_t PageSize() const;

  CDatabase* database_ = nullptr;
  std::vector<uint8_t> pointerPages_;
  std::vector<uint8_t> dataPage_;
  std::vector<uint8_t> secondPage_;
  bool opened_ = false;
  TableInfo info_;

 private:
  struct Slot {
    uint16_t offset;
    uint16_t length;
  };
  void SetUpSlots(const uint8_t* page);
  Slot CurrentSlot() const;
  bool CurrentSlotIsEmpty() const;
  bool CurrentHoldsPrimaryRecord() const;
  ByteView CurrentPageView() const;
  const FieldDescriptor* LocateValue(uint32_t index, size_t& position) const;
  int32_t CopyText(size_t position, size_t length, char* output, size_t outputSize);
  int32_t FollowFragmentChain(const ByteView& head, uint8_t* output, size_t size,
                              size_t& decoded);
  ByteView FindBlobRecord(uint32_t recordNumber);
  std::unique_ptr<uint8_t[]> ReadBlobBytes(uint32_t relationId, uint32_t recordNumber, uint32_t* length);
  void ReportLostBlob(uint32_t relationId, uint32_t recordNumber);
  std::unique_ptr<uint8_t[]> ReadBlobOnPages(const ByteView& header, bool stream, uint32_t relationId,
                                             uint32_t recordNumber, uint32_t* length);
  bool ListBlobPages(const ByteView& header, std::vector<uint32_t>& pages);
  bool FieldMatches(uint32_t fieldIndex, const void* key);

  std::vector<uint8_t> record_;
  // Format numbers already reported as lost.
  std::vector<uint8_t> unknownFormats_;
  size_t recordBufferSize_ = kRecordBufferSize;
  size_t dirtyLength_ = 0;
  size_t decodedLength_ = 0;
  uint8_t headerCopy_[layout::kHeaderCopySize] = {};
  bool endFlag_ = true;

  // Data stream over the page list.
  size_t entry_ = 0;
  bool streamAtEnd_ = true;
  const uint8_t* page_ = nullptr;
  // Slot iterator over the current page.
  uint32_t slot_ = 0;
  uint32_t slotCount_ = 0;
  bool slotEmpty_ = false;
  bool slotAtEnd_ = true;

  std::vector<uint64_t> visitedPieces_;
  std::vector<uint8_t> blobPage_;
};
