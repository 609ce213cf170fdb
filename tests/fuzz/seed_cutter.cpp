// Cuts the seeds of the fuzz targets out of real database files at build
// time, so that every target starts from structures as the server writes
// them: pages of each type, records with their fragment and version chains,
// blobs with their pages, the pages of each system relation, the record
// format descriptors with a record of each, and the stored values of user
// tables. The files themselves stay where they are; nothing cut is kept in
// the source tree.
//
//   seed_cutter <folder of database files>... <seeds folder>
//
// writes <seeds folder>/<target>/<content hash> for each seed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/database.h"
#include "logger/logger.h"
#include "ods_choice.h"
#include "pages/header_page.h"
#include "pages/page_layout.h"
#include "platform/read_only_file.h"
#include "records/data_page.h"
#include "records/record_assembler.h"
#include "records/record_header.h"
#include "records/version_chain.h"
#include "run/engine_lifetime.h"
#include "stored_types.h"

namespace fs = std::filesystem;

namespace {

// Enough seeds of one kind from one file to reach its variety, few enough
// that a short run gets through them all many times.
constexpr size_t kPagesOfAType = 3;
constexpr size_t kRecordPages = 12;
constexpr size_t kSlotsOfAPage = 3;
constexpr size_t kBlobsOfAFile = 12;
constexpr size_t kRelationPages = 2;
constexpr uint32_t kRowsOfARelationPage = 6;
constexpr size_t kFormatsOfAFile = 40;
constexpr size_t kTablesOfAFile = 24;
constexpr size_t kRowsOfATable = 2;
// Pages read per file when looking for pages of each type.
constexpr uint32_t kPagesLookedAt = 4096;

using Bytes = std::string;

void PutU16(Bytes& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU16At(Bytes& out, size_t at, uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(Bytes& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

class SeedFolder {
 public:
  explicit SeedFolder(fs::path root) : root_(std::move(root)) {}

  void Write(const std::string& target, const Bytes& seed) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : seed) hash = (hash ^ c) * 1099511628211ull;
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    fs::create_directories(root_ / target);
    std::ofstream(root_ / target / name, std::ios::binary) << seed;
  }

 private:
  fs::path root_;
};

class FileCutter {
 public:
  FileCutter(const CDatabase& database, SeedFolder& seeds) : database_(database), seeds_(seeds) {
    const OdsVersion& ods = database.Context().ods;
    image_ += static_cast<char>(fuzz::OdsChoiceByte(ods));
    image_ += static_cast<char>(fuzz::PageSizeChoiceByte(database.Pages().PageSize()));
  }

  void CutPages();
  void CutRecords();
  void CutBlobs();
  void CutRelations();
  void CutFormats();
  void CutValues();
  void CutBlr();

 private:
  Bytes Page(uint32_t number) const {
    Bytes page(database_.Pages().PageSize(), '\0');
    if (!database_.Pages().ReadPage(number, reinterpret_cast<uint8_t*>(page.data()))) page.clear();
    return page;
  }
  // A page image of these pages of the file, in this order.
  Bytes Image(const std::vector<uint32_t>& numbers) const;
  // A page image of these bytes at these page numbers.
  Bytes PlacedImage(const std::vector<std::pair<uint32_t, Bytes>>& pages) const;
  // The pages a data page's records go on to: later pieces and older versions.
  std::vector<uint32_t> NamedPages(const Bytes& page) const;
  uint32_t FirstInventoryPage() const;

  const CDatabase& database_;
  SeedFolder& seeds_;
  Bytes image_;  // the version and page size bytes every image starts with
};

Bytes FileCutter::Image(const std::vector<uint32_t>& numbers) const {
  std::vector<std::pair<uint32_t, Bytes>> pages;
  for (uint32_t number : numbers) {
    const bool placed = std::any_of(pages.begin(), pages.end(), [number](const auto& page) { return page.first == number; });
    if (number != 0 && number <= UINT16_MAX && pages.size() < 16 && !placed) pages.emplace_back(number, Page(number));
  }
  return PlacedImage(pages);
}

Bytes FileCutter::PlacedImage(const std::vector<std::pair<uint32_t, Bytes>>& pages) const {
  Bytes image = image_;
  image += static_cast<char>(pages.size());
  for (const auto& page : pages) PutU16(image, page.first);
  for (const auto& page : pages) {
    Bytes bytes = page.second;
    bytes.resize(database_.Pages().PageSize());
    image += bytes;
  }
  return image;
}

std::vector<uint32_t> FileCutter::NamedPages(const Bytes& page) const {
  std::vector<uint32_t> named;
  const ByteView view(reinterpret_cast<const uint8_t*>(page.data()), page.size());
  for (uint32_t i = 0; i < SlotCount(view); ++i) {
    const auto header = ReadRecordHeader(SlotBytes(view, SlotAt(view, i)), database_.Context().ods);
    if (!header) continue;
    if (header->HasBackVersion()) named.push_back(header->backPage);
    if (header->IsIncomplete()) named.push_back(header->nextPage);
  }
  return named;
}

uint32_t FileCutter::FirstInventoryPage() const {
  const uint64_t pages = std::min<uint64_t>(database_.Pages().PagesOnDisk(), kPagesLookedAt);
  for (uint32_t number = 1; number < pages; ++number) {
    const Bytes page = Page(number);
    if (!page.empty() && static_cast<uint8_t>(page[0]) == layout::kTransactionPageType) return number;
  }
  return 0;
}

// Header pages decode as selector 0, then pointer, data, generator and
// inventory pages; the small scan seed takes the first pages of the file.
void FileCutter::CutPages() {
  const std::map<uint8_t, uint8_t> selectors = {{layout::kHeaderPageType, 0},   {layout::kPointerPageType, 1},
                                                {layout::kDataPageType, 2},     {layout::kGeneratorPageType, 3},
                                                {layout::kTransactionPageType, 4}};
  std::map<uint8_t, size_t> cut;
  const uint64_t pages = std::min<uint64_t>(database_.Pages().PagesOnDisk(), kPagesLookedAt);
  for (uint32_t number = 0; number < pages; ++number) {
    const Bytes page = Page(number);
    if (page.empty()) continue;
    const auto type = static_cast<uint8_t>(page[0]);
    const auto selector = selectors.find(type);
    if (selector == selectors.end() || cut[type]++ >= kPagesOfAType) continue;
    const ByteView view(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    uint32_t parameter = 0;
    if (type == layout::kPointerPageType) {
      parameter = view.U16(layout::kPointerRelationOffset) | (view.U32(layout::kPointerSequenceOffset) << 16);
    } else if (type == layout::kTransactionPageType) {
      parameter = 0x2000;
    }
    Bytes seed(1, static_cast<char>(selector->second));
    PutU32(seed, parameter);
    // The image's own header page is made up: the file's goes in as page 1.
    seeds_.Write("page", seed + PlacedImage({{number == 0 ? 1 : number, page}}));
  }
  std::vector<uint32_t> first;
  for (uint32_t number = 1; number <= 16 && number < pages; ++number) first.push_back(number);
  Bytes scan(1, 5);
  PutU32(scan, 0);
  seeds_.Write("page", scan + Image(first));
}

// Each data page with the pages its records continue on; for the version
// target the inventory page second.
void FileCutter::CutRecords() {
  const uint32_t inventory = FirstInventoryPage();
  const uint64_t pages = std::min<uint64_t>(database_.Pages().PagesOnDisk(), kPagesLookedAt);
  RecordAssembler assembler(database_.Pages(), database_.Context());
  std::vector<uint8_t> decoded(VersionChain::kRecordBufferSize);
  size_t cut = 0;
  for (uint32_t number = 1; number < pages && cut < kRecordPages; ++number) {
    const Bytes page = Page(number);
    if (page.empty() || static_cast<uint8_t>(page[0]) != layout::kDataPageType) continue;
    const std::vector<uint32_t> named = NamedPages(page);
    // Pages whose records go on elsewhere first; a few plain ones too.
    if (named.empty() && number % 8 != 0) continue;
    ++cut;
    const ByteView view(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    std::vector<uint32_t> chain = {number};
    chain.insert(chain.end(), named.begin(), named.end());
    std::vector<uint32_t> versions = {number, inventory};
    versions.insert(versions.end(), named.begin(), named.end());
    size_t slots = 0;
    for (uint32_t i = 0; i < SlotCount(view) && slots < kSlotsOfAPage; ++i) {
      const ByteView slot = SlotBytes(view, SlotAt(view, i));
      const auto header = ReadRecordHeader(slot, database_.Context().ods);
      if (!header || !layout::IsPrimaryVersion(header->flags)) continue;
      if (!named.empty() && !header->HasBackVersion() && !header->IsIncomplete()) continue;
      ++slots;
      Bytes record;
      PutU16(record, i);
      PutU16(record, UINT16_MAX);
      seeds_.Write("record", record + Image(chain));
      Bytes version;
      PutU16(version, i);
      PutU16(version, static_cast<uint32_t>(std::min<uint64_t>(header->transaction + 1, UINT16_MAX)));
      // The primary version's own length as its relation's longest row: the
      // cap then falls right at the end of a real record.
      PutU16(version, static_cast<uint32_t>(std::min<size_t>(
                          assembler.Assemble(*header, slot, decoded.data(), decoded.size()), UINT16_MAX)));
      seeds_.Write("version", version + Image(versions));
    }
  }
}

// Blob headers in data page slots, with the blob pages (and blob pointer
// pages) they list.
void FileCutter::CutBlobs() {
  const uint64_t pages = std::min<uint64_t>(database_.Pages().PagesOnDisk(), kPagesLookedAt);
  std::set<int> levels;
  size_t cut = 0;
  for (uint32_t number = 1; number < pages && cut < kBlobsOfAFile; ++number) {
    const Bytes page = Page(number);
    if (page.empty() || static_cast<uint8_t>(page[0]) != layout::kDataPageType) continue;
    const ByteView view(reinterpret_cast<const uint8_t*>(page.data()), page.size());
    for (uint32_t i = 0; i < SlotCount(view) && cut < kBlobsOfAFile; ++i) {
      const ByteView slot = SlotBytes(view, SlotAt(view, i));
      if (slot.Size() <= layout::kBlobDataOffset) continue;
      const uint8_t flags = slot.U8(layout::kRecordFlagsOffset);
      if ((flags & layout::kFlagBlob) == 0) continue;
      std::vector<uint32_t> listed = {number};
      const bool onPages = (flags & ~layout::kBlobStreamBit) == layout::kBlobOnPages;
      for (size_t at = layout::kBlobDataOffset; onPages && slot.Contains(at, 4); at += 4) {
        listed.push_back(slot.U32(at));
        const Bytes named = Page(slot.U32(at));
        // A blob pointer page lists blob pages in turn.
        if (named.size() > layout::kBlobPageDataOffset && slot.U32(layout::kBlobDataOffset) != slot.U32(layout::kBlobLeadPageOffset)) {
          const ByteView pointer(reinterpret_cast<const uint8_t*>(named.data()), named.size());
          for (size_t entry = layout::kBlobPageDataOffset; pointer.Contains(entry, 4) && listed.size() < 16; entry += 4)
            if (pointer.U32(entry) != 0) listed.push_back(pointer.U32(entry));
        }
      }
      // One blob of each kind per file, then any.
      if (!levels.insert(flags).second && cut >= kBlobsOfAFile / 2) continue;
      ++cut;
      Bytes seed;
      PutU32(seed, i);
      seed += '\0';
      seeds_.Write("blob", seed + Image(listed));
    }
  }
}

// The first data pages of each of the 32 relations every catalogue has, each
// cut down to its first few slots: an input then decodes a handful of rows,
// which keeps the target fast, and mutations of the count reach the rest.
void FileCutter::CutRelations() {
  for (uint16_t id = 0; id < 32; ++id) {
    const auto relation = BuiltInRelationOf(id, database_.Context().ods);
    if (!relation) continue;
    const auto pages = database_.PagesOfRelations().OfSystemRelation(relation->name, id, relation->firstPointerPage).pages;
    if (!pages) continue;
    std::vector<std::pair<uint32_t, Bytes>> cut;
    for (const PageListEntry& entry : *pages) {
      Bytes page = Page(entry.page);
      if (cut.size() >= kRelationPages || page.size() < layout::kDataSlotsOffset) continue;
      const ByteView view(reinterpret_cast<const uint8_t*>(page.data()), page.size());
      PutU16At(page, layout::kDataSlotCountOffset, std::min<uint32_t>(SlotCount(view), kRowsOfARelationPage));
      cut.emplace_back(entry.page, page);
    }
    seeds_.Write("catalogue", Bytes(1, static_cast<char>(id)) + PlacedImage(cut));
  }
}

// Each format descriptor, with a record stored in that format where the
// table has one.
void FileCutter::CutFormats() {
  std::map<std::pair<int, int>, Bytes> records;
  for (const CRdbRELATIONS& relation : database_.catalogue().m_RDB$RELATIONS) {
    if (records.size() >= kTablesOfAFile) break;
    auto table = database_.OpenTable(static_cast<uint16_t>(relation.RDB$RELATION_ID));
    if (!table || !table->MoveFirst()) continue;
    const RecordView& record = table->Record();
    records[{relation.RDB$RELATION_ID, record.format}] =
        Bytes(reinterpret_cast<const char*>(record.bytes.Data()), record.bytes.Size());
  }
  size_t cut = 0;
  for (const CRdbFORMATS& format : database_.catalogue().m_RDB$FORMATS) {
    if (cut++ >= kFormatsOfAFile) break;
    const Bytes& descriptor = format.RDB$DESCRIPTOR.bytes;
    Bytes seed(1, image_[0]);
    PutU16(seed, static_cast<uint32_t>(std::min<size_t>(descriptor.size(), UINT16_MAX)));
    seed += descriptor.substr(0, UINT16_MAX);
    const auto record = records.find({format.RDB$RELATION_ID, format.RDB$FORMAT});
    seeds_.Write("format", seed + (record != records.end() ? record->second : Bytes()));
  }
}

// The stored bytes of each field of a few rows of each user table.
void FileCutter::CutValues() {
  size_t tables = 0;
  for (const CRdbRELATIONS& relation : database_.catalogue().m_RDB$RELATIONS) {
    if (relation.RDB$SYSTEM_FLAG != 0 || tables >= kTablesOfAFile) continue;
    auto table = database_.OpenTable(static_cast<uint16_t>(relation.RDB$RELATION_ID));
    if (!table) continue;
    ++tables;
    size_t rows = 0;
    for (bool more = table->MoveFirst(); more && rows < kRowsOfATable; more = table->MoveNext(), ++rows) {
      const ByteView record = table->Record().bytes;
      for (const FieldDescriptor& field : table->Info().fields) {
        const FormatItem* item = table->RecordItem(field.fieldId);
        const size_t type = item != nullptr ? fuzz::StoredTypeIndex(item->dataType) : fuzz::kStoredTypes.size();
        if (type == fuzz::kStoredTypes.size() || !record.Contains(item->offset, item->length)) continue;
        Bytes seed;
        seed += static_cast<char>(type);
        seed += static_cast<char>(item->scale);
        seed += static_cast<char>(field.sqlType == SQL_NUMERIC || field.sqlType == SQL_DECIMAL ? 1 : 0);
        seed.append(reinterpret_cast<const char*>(record.Data()) + item->offset, item->length);
        seeds_.Write("literal", seed);
      }
    }
  }
}

// The BLR of every default, check, computed value, index expression,
// trigger and view of the catalogue, behind the use byte the BLR target
// reads it with (a view with no column expression).
void FileCutter::CutBlr() {
  const auto cut = [this](uint8_t use, const BlobField& blr) {
    if (blr.bytes.empty()) return;
    Bytes seed(1, static_cast<char>(use));
    if (use >= 4) seed += '\0';
    seeds_.Write("blr", seed + blr.bytes);
  };
  const Catalogue& catalogue = database_.catalogue();
  for (const CRdbFIELDS& field : catalogue.m_RDB$FIELDS) {
    cut(0, field.RDB$DEFAULT_VALUE);
    cut(1, field.RDB$VALIDATION_BLR);
    cut(2, field.RDB$COMPUTED_BLR);
  }
  for (const CRdbRELATION_FIELDS& field : catalogue.m_RDB$RELATION_FIELDS) cut(0, field.RDB$DEFAULT_VALUE);
  for (const CRdbINDICES& index : catalogue.m_RDB$INDICES) cut(2, index.RDB$EXPRESSION_BLR);
  for (const CRdbTRIGGERS& trigger : catalogue.m_RDB$TRIGGERS) cut(3, trigger.RDB$TRIGGER_BLR);
  for (const CRdbRELATIONS& relation : catalogue.m_RDB$RELATIONS) cut(5, relation.RDB$VIEW_BLR);
}

// Values of every stored type with all bits clear and all set, for the
// types no sample file stores (Firebird 4's).
void CutEdgeValues(SeedFolder& seeds) {
  for (size_t type = 0; type < fuzz::kStoredTypes.size(); ++type) {
    for (char fill : {'\0', '\xFF', '\x7F'}) {
      Bytes seed;
      seed += static_cast<char>(type);
      seed += '\0';
      seed += '\0';
      seed += Bytes(ItemLength(fuzz::kStoredTypes[type].item, 8), fill);
      seeds.Write("literal", seed);
    }
  }
}

// Deltas of 1 KiB pages as the server writes them, after the page size byte
// that picks 1 KiB: an empty map, one entry, and a full allocation page
// followed by the next with one entry.
void CutDeltas(SeedFolder& seeds) {
  constexpr size_t kPage = 1024;
  const uint32_t perPage = layout::DeltaPagesPerAllocation(kPage);
  const auto put = [](Bytes& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
  for (const uint32_t entries : {0u, 1u, perPage}) {
    const size_t pages = entries < perPage ? entries + 1 : perPage + 2;
    Bytes delta(1 + pages * kPage, '\0');
    for (uint32_t i = 0; i < entries; ++i) {
      const size_t allocation = i < perPage - 1 ? 0 : perPage;
      const uint32_t slot = i < perPage - 1 ? i : i - (perPage - 1);
      const uint32_t databasePage = 10 + i;
      put(delta, 1 + allocation * kPage, slot + 1);
      put(delta, 1 + allocation * kPage + 4 * (slot + 1), databasePage);
      const size_t page = 1 + (allocation + slot + 1) * kPage;
      delta[page] = static_cast<char>(layout::kDataPageType);
      put(delta, page + layout::kPageNumberOffset, databasePage);
    }
    seeds.Write("delta", delta);
  }
}

OdsVersion OdsOf(const fs::path& path) {
  uint8_t header[layout::kHeaderReadSize] = {};
  platform::ReadOnlyFile file;
  if (file.Open(path.string())) file.ReadAt(0, header, sizeof header);
  return ReadOdsVersion(ByteView(header, sizeof header));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: seed_cutter <folder of database files>... <seeds folder>\n");
    return 2;
  }
  EngineLoad();
  Log().Disable();
  const unsigned char notCancelled = 0;
  SeedFolder seeds(argv[argc - 1]);
  CutEdgeValues(seeds);
  CutDeltas(seeds);
  std::vector<fs::path> files;
  for (int folder = 1; folder < argc - 1; ++folder)
    for (const auto& entry : fs::directory_iterator(argv[folder])) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".fdb" || extension == ".gdb") files.push_back(entry.path());
    }
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    CDatabase database(ReadContext{OdsOf(path), CancelFlag(&notCancelled), Log()});
    if (!database.Open(path.string(), false)) continue;
    FileCutter cutter(database, seeds);
    cutter.CutPages();
    cutter.CutRecords();
    cutter.CutBlobs();
    cutter.CutRelations();
    cutter.CutFormats();
    cutter.CutValues();
    cutter.CutBlr();
  }
  EngineUnload();
  return 0;
}
