/*
 * Opens a system table by collecting its data pages into a list and copying them into memory, from
 * which records are then served. RDB$PAGES is followed along its own chain of pointer pages; other
 * tables find their pointer pages through the rows of RDB$PAGES, so that table must be open before
 * them and its cursor is moved by their opening. Both ways fill a PageListBuilder, whose result
 * Preload turns into memory slices that LoadStreamPage and LoadOtherPage look up by list entry.
 */
#include "records/sys_table.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/system_tables.h"
#include "database/database.h"
#include "logger/logger.h"
#include "records/bounded_text.h"
#include "records/sql_type.h"
#include "run/run_state.h"

namespace {

constexpr uint16_t kRelationPages = 0;
constexpr uint16_t kRelationRelationFields = 5;
constexpr int16_t kPointerPageRow = 4;
constexpr size_t kListingText = 256;

}  // namespace

CSysTable::CSysTable(const char* name, uint16_t relationId, uint32_t firstPointerPage,
                     const std::vector<BuiltInField>& fields) {
  CopyBoundedText(info_.name, name);
  info_.relationId = relationId;
  info_.firstPointerPage = firstPointerPage;
  // Only a first assumption that the next pointer page follows directly; an open through RDB$PAGES
  // sets both numbers again.
  info_.nextPointerPage = firstPointerPage + 1;
  info_.systemFlag = 1;
  info_.fields.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldDescriptor& field = info_.fields[i];
    MakeField(field, fields[i].name, 0, fields[i].fieldType, fields[i].subType, fields[i].length);
    SetSqlType(field);
  }
  // Offsets build on the types and lengths of the fields before, so this waits until the loop has
  // filled them all.
  ComputeFieldOffsets(info_.fields.data(), static_cast<uint16_t>(info_.fields.size()));
}

// Widens by the field's SQL type so that the sign survives: a 2-byte 0xFFFF becomes -1, not 65535.
// On an error the member keeps its old value.
int32_t CSysTable::ReadInto(uint32_t index, int64_t& member) {
  uint8_t value[9] = {};
  const int32_t result = GetFieldValue(index, value, sizeof value);
  if (result != 0) return result;
  switch (info_.fields[index].sqlType) {
    case SQL_SMALLINT: {
      int16_t narrow;
      std::memcpy(&narrow, value, sizeof narrow);
      member = narrow;
      break;
    }
    case SQL_INTEGER: {
      int32_t narrow;
      std::memcpy(&narrow, value, sizeof narrow);
      member = narrow;
      break;
    }
    default:
      std::memcpy(&member, value, sizeof member);
  }
  return 0;
}

// Also notes the page's slot count for PagesCount; LoadOtherPage does not, so a look at another
// page leaves that count alone. The pointer holds until the next Preload or Close.
const uint8_t* CSysTable::LoadStreamPage(size_t entry) {
  if (entry >= sliceOfEntry_.size()) return nullptr;
  const uint8_t* page = preloaded_.data() + static_cast<size_t>(sliceOfEntry_[entry]) * PageSize();
  pagesCount_ = ByteView(page, PageSize()).U16(layout::kDataSlotCountOffset);
  return page;
}

const uint8_t* CSysTable::LoadOtherPage(size_t entry) {
  if (entry >= sliceOfEntry_.size()) return nullptr;
  return preloaded_.data() + static_cast<size_t>(sliceOfEntry_[entry]) * PageSize();
}

void CSysTable::Close() {
  preloaded_ = {};
  sliceOfEntry_ = {};
  // The built-in layout outlives a close, so that the table can open again.
  std::vector<FieldDescriptor> fields = std::move(info_.fields);
  CTable::Close();
  info_.fields = std::move(fields);
}

// Expects the first pointer page in pointerPages_ already, since it is appended before anything is
// read here.
int32_t CSysTable::GatherPagesOfRdbPages(PageListBuilder& list) {
  // RDB$PAGES is found from its fixed first pointer page and the chain of
  // next pointer pages, which damage may turn into a loop.
  std::unordered_set<uint32_t> seen{info_.firstPointerPage};
  for (;;) {
    const ByteView pointerPage(pointerPages_.data(), PageSize());
    if (list.AppendPointerPage(pointerPage) == kCancelled) return kCancelled;
    const uint32_t next = pointerPage.U32(layout::kPointerNextOffset);
    // A page number met before ends the walk like a regular end, and the pages gathered so far are
    // kept.
    if (next == 0 || !seen.insert(next).second) return 0;
    if (TheRunState().IsCancelled()) return kCancelled;
    // The link to the following page is lost with an unreadable one, so the list ends here without
    // an error.
    if (ReadPointerPage(next) != 0) return 0;
  }
}

int32_t CSysTable::GatherPagesFromRdbPages(PageListBuilder& list) {
  CRdbPAGES& pages = database_->m_RDB$PAGES;
  Log().Info("CSysTable::Open: moving first");
  pages.MoveFirst(true);
  Log().Info("CSysTable::Open: moving first done!");
  const auto relationId = static_cast<int16_t>(info_.relationId);
  if (!database_->HasRelationId(static_cast<uint16_t>(info_.relationId))) {
    Log().Error("Table was not founded in RDB$PAGES");
    return -1;
  }
  std::vector<uint8_t> pointerPage(PageSize() + 30u, 0);
  bool first = true;
  for (;;) {
    const int32_t found = pages.FindRecord(1, &relationId, false);
    if (found == kCancelled) return kCancelled;
    // Any other result counts as the end of the matching rows, even if none of them named a
    // pointer page.
    if (found != 0) {
      Log().Info("CSysTable::Open: all blocks were readed!");
      return 0;
    }
    if (TheRunState().IsCancelled()) return kCancelled;
    Log().Info("CSysTable::Open: iterate blocks: pass1");
    int16_t type = 0;
    pages.GetFieldValue(3, &type, sizeof type);
    Log().InfoFormat("CSysTable::Open: iterate blocks: pass2: type==%d", type);
    if (type == kPointerPageRow) {
      int32_t pageNumber = 0;
      pages.GetFieldValue(0, &pageNumber, sizeof pageNumber);
      // The first matching row replaces the page number given at construction, whether or not that
      // page can be read.
      if (first) {
        info_.firstPointerPage = static_cast<uint32_t>(pageNumber);
        info_.nextPointerPage = info_.firstPointerPage + 1;
        first = false;
      }
      Log().Info("CSysTable::Open: iterate blocks: pass3");
      const bool read = ReadOnePage(static_cast<uint32_t>(pageNumber), pointerPage.data());
      Log().Info("CSysTable::Open: iterate blocks: pass4");
      // An unreadable pointer page costs only its own entries; the search goes on with the next
      // row.
      if (read) {
        if (info_.relationId == kRelationRelationFields) {
          Log().Info("RDB$RELATION_FIELDS header block");
          Log().InfoHex(pointerPage.data(), PageSize());
        }
        if (list.AppendPointerPage(ByteView(pointerPage.data(), PageSize())) == kCancelled) {
          return kCancelled;
        }
      }
    }
    Log().Info("CSysTable::Open: iterate blocks: pass5");
    // Steps off the row just handled before the next search. Only a cancel is looked at; the end
    // shows in FindRecord's result.
    const int32_t moved = pages.MoveNext(true);
    if (moved == kCancelled) return kCancelled;
  }
}

// Gives each list entry the slice of its page, reading a repeated page once. Entries for pages 7,
// 9 and 7, with 9 unreadable, get slices 1, 0 and 1.
int32_t CSysTable::Preload() {
  const size_t pageSize = PageSize();
  std::unordered_map<uint32_t, uint32_t> sliceOfPage;
  preloaded_.assign(pageSize, 0);  // slice 0: the page without records
  sliceOfEntry_.assign(info_.pages.size(), 0);
  std::vector<uint8_t> page(pageSize);
  for (size_t i = 0; i < info_.pages.size(); ++i) {
    if (TheRunState().IsCancelled()) return kCancelled;
    const uint32_t number = info_.pages[i].page;
    const auto known = sliceOfPage.find(number);
    if (known != sliceOfPage.end()) {
      sliceOfEntry_[i] = known->second;
      continue;
    }
    uint32_t slice = 0;
    if (ReadOnePage(number, page.data())) {
      // The size before the insert gives the new slice's number. This needs whole pages only,
      // which is why the padding waits until after the loop.
      slice = static_cast<uint32_t>(preloaded_.size() / pageSize);
      preloaded_.insert(preloaded_.end(), page.begin(), page.end());
    }
    // Failed pages are remembered too, under slice 0, so a repeated entry does not try the read
    // again.
    sliceOfPage.emplace(number, slice);
    sliceOfEntry_[i] = slice;
  }
  // Readers of a slot's header may look 30 bytes past the last page.
  preloaded_.resize(preloaded_.size() + 30, 0);
  return 0;
}

// Logs the rows and hands its result on as that of Open. A field that cannot be read ends the
// listing but still gives 0. The walk moves the table's cursor, so a later reader has to start
// with MoveFirst.
int32_t CSysTable::ListRelationFields() {
  Log().Info("RDB$RELATION_FIELDS rows:");
  if (MoveFirst(true) != 0 || AtEnd()) return 1;
  uint32_t rows = 0;
  while (!AtEnd()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    char field[kListingText];
    char relation[kListingText];
    char source[kListingText];
    const bool read = GetFieldValue(0, field, sizeof field) == 0 &&
                      GetFieldValue(1, relation, sizeof relation) == 0 &&
                      GetFieldValue(2, source, sizeof source) == 0;
    if (!read) {
      // The failed read may have stopped before the relation name was fetched, so it is fetched
      // again for the message, or left blank.
      if (GetFieldValue(1, relation, sizeof relation) != 0) relation[0] = '\0';
      Log().ErrorFormat("table: %s (%d): error reading field", relation, info_.relationId);
      break;
    }
    Log().InfoFormat("table: %s; field: %s; source: %s", relation, field, source);
    ++rows;
    if (MoveNext(true) == kCancelled) return kCancelled;
  }
  Log().InfoFormat("Total number of rows in RDB$RELATION_FIELDS: %u", rows);
  return 0;
}

// The order matters: the base open comes before the gathering, which uses the database and the
// pointer page buffer, and Preload needs the finished page list. Exceptions do not leave this
// method but become -4.
int32_t CSysTable::Open(CDatabase* database) {
  try {
    Log().Info("CSysTable::Open: in", info_.name);
    const int32_t opened = CTable::Open(database);
    Log().Info("CSysTable::Open: opened with res ==", opened);
    if (opened != 0) return opened;

    PageListBuilder list;
    // RDB$PAGES cannot be looked up in itself, so it alone takes the pointer chain.
    const int32_t gathered = info_.relationId == kRelationPages ? GatherPagesOfRdbPages(list)
                                                               : GatherPagesFromRdbPages(list);
    if (gathered != 0) return gathered;
    if (list.BuildPageArray(PageSize(), info_.pages) == kCancelled) return kCancelled;
    Log().InfoFormat("CSysTable::Open: iterate blocks (%d): pass6", static_cast<int>(info_.pages.size()));
    Log().Info("CSysTable::Open: iterate blocks: pass7");
    ResetStream();
    // Only logged: Preload then has nothing to serve or an entry for page 0, and the open goes on.
    if (info_.pages.empty() || info_.pages[0].page == 0) Log().Error("DataStream wasn't opened!");
    if (Preload() == kCancelled) return kCancelled;
    // Reads through the slices, so it can only run after Preload.
    if (info_.relationId == kRelationRelationFields) return ListRelationFields();
    return 0;
  } catch (...) {
    Log().Error("Error opening system table", info_.relationId);
    return -4;
  }
}
