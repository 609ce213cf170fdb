// The page ranges of a multi-file database from the rows of RDB$FILES.
#include <cstring>

#include "catalogue/system_tables.h"
#include "database/database.h"
#include "run/run_state.h"

// Sets how many pages each file holds and where the later files begin, matching rows to files by
// exact name. Returns 1 without files, without a page size or when the first row cannot be
// reached, and 0 once the rows are used up.
int32_t CRdbFILES::MapFiles(std::vector<DatabaseFile>& files) {
  if (files.empty() || PageSize() == 0) return 1;
  const auto pagesOf = [this](const DatabaseFile& file) {
    const int64_t size = file.file.Size();
    // Counts whole pages only: 10000 bytes at 4096 bytes a page give 2.
    return size > 0 ? static_cast<uint32_t>(static_cast<uint64_t>(size) / PageSize()) : 0u;
  };
  files[0].pageCount = pagesOf(files[0]);
  if (MoveFirst(true) != 0) return 1;
  if (AtEnd()) return 0;
  while (!AtEnd()) {
    if (TheRunState().IsCancelled()) return kCancelled;
    char name[kFileNameText] = {};
    if (GetFieldValue(0, name, sizeof name) == 0) {
      for (size_t i = 1; i < files.size(); ++i) {
        if (TheRunState().IsCancelled()) return kCancelled;
        if (files[i].name != name) continue;
        int32_t start = 0;
        int32_t length = 0;
        GetFieldValue(2, &start, sizeof start);
        GetFieldValue(3, &length, sizeof length);
        files[i].firstPage = static_cast<uint32_t>(start);
        files[i].pageCount = static_cast<uint32_t>(length);
      }
    }
    // Runs after the row's values are stored, so the last file keeps the count from its size
    // rather than the row's length.
    files.back().pageCount = pagesOf(files.back());
    if (MoveNext(true) == kCancelled) return kCancelled;
  }
  return 0;
}
