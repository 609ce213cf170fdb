// The page map of a user table from the RDB$PAGES rows of its relation.
#include "catalogue/system_tables.h"
#include "database/database.h"
#include "logger/logger.h"
#include "records/data_page_index.h"
#include "run/run_state.h"

namespace {
constexpr int16_t kPointerPageRow = 4;
}

int32_t CRdbPAGES::GetTableBlks(uint16_t relationId, TableInfo& table) {
  Log().InfoFormat("CRdbPAGES::GetTableBlks (%s) START", table.name);
  PageListBuilder list;
  std::vector<uint8_t> pointerPage(PageSize());
  const auto key = static_cast<int16_t>(relationId);
  bool first = true;
  MoveFirst(true);
  while (FindRecord(1, &key, false) == 0) {
    if (TheRunState().IsCancelled()) return kCancelled;
    int16_t type = 0;
    GetFieldValue(3, &type, sizeof type);
    if (type == kPointerPageRow) {
      int32_t page = 0;
      GetFieldValue(0, &page, sizeof page);
      if (first) {
        table.firstPointerPage = static_cast<uint32_t>(page);
        table.nextPointerPage = table.firstPointerPage + 1;
        first = false;
        // The scan's pages replace whatever the pointer pages still say.
        if (TheRunState().LowLevelRecovery) break;
      }
      if (ReadOnePage(static_cast<uint32_t>(page), pointerPage.data()) &&
          list.AppendPointerPage(ByteView(pointerPage.data(), pointerPage.size())) == kCancelled) {
        return kCancelled;
      }
    }
    if (MoveNext(true) == kCancelled) return kCancelled;
  }
  if (TheRunState().IsCancelled()) return kCancelled;
  if (TheRunState().LowLevelRecovery) {
    // Taken even when RDB$PAGES has lost the relation's rows: the table still
    // opens from the scanned pages.
    const DataPageEntry* scanned = database_->FindDataPages(relationId);
    table.pages.clear();
    if (scanned != nullptr && BuildScannedPageArray(*scanned, PageSize(), table.pages) == kCancelled) {
      return kCancelled;
    }
  } else if (list.BuildPageArray(PageSize(), table.pages) == kCancelled) {
    return kCancelled;
  }
  Log().InfoFormat("CRdbPAGES::GetTableBlks (%s) END", table.name);
  return 0;
}
