/*
 * Turns page numbers of a database that may span several files into reads from the right file, and
 * sets up and tears down what those reads need. Open follows the chain of files through their
 * headers, then takes the page size from the first one; ReadPages depends on both and refuses to
 * work without them. In a chain each file owns a range of page numbers, and multiFileMapped_ tells
 * ReadPages when to pick the file by these ranges. The ranges come from the headers first, because
 * RDB$FILES, which can refine them, is itself read through pages.
 */
#include "database/database.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "database/header_page.h"
#include "logger/logger.h"
#include "platform/platform.h"
#include "run/run_state.h"

namespace {

constexpr size_t kMaxPathLength = 259;

// A null path becomes an empty one, and anything beyond kMaxPathLength characters is cut off.
std::string CopyPath(const char* path) {
  std::string copy = path != nullptr ? path : "";
  if (copy.size() > kMaxPathLength) copy.resize(kMaxPathLength);
  return copy;
}

}  // namespace

CDatabase::CDatabase() = default;

CDatabase::~CDatabase() { Close(); }

// The order matters: the page size is read from the first opened file, the system tables need the
// page size, and MapFiles needs the opened RDB$FILES. The page index for low-level recovery comes
// last, when the file ranges are settled.
int32_t CDatabase::Open(const char* inputPath, const char* outputFolder) {
  inputPath_ = CopyPath(inputPath);
  outputFolder_ = CopyPath(outputFolder);
  const int32_t chain = OpenFileChain();
  if (chain != 0) return chain;
  if (CheckPageSize() != 0) return -3;
  OpenAllSystemTables();
  Log().Info("OpenAllSystemTables() done!");
  if (m_RDB$FILES.MapFiles(files_) == 0) multiFileMapped_ = true;
  if (TheRunState().LowLevelRecovery) BuildDataPageIndex();
  return 0;
}

// Only a primary file that cannot be opened is a failure. A continuation that cannot be opened
// ends the chain, and the files opened so far stay in use.
int32_t CDatabase::OpenFileChain() {
  DatabaseFile primary;
  if (!primary.file.Open(inputPath_)) {
    Log().ErrorFormat("can`t open file %s", inputPath_.c_str());
    return kReadFailed;
  }
  primary.name = inputPath_;
  files_.push_back(std::move(primary));

  const uint8_t odsMajor = TheRunState().OdsVersion.major;
  std::set<std::string> names{inputPath_};
  std::vector<uint8_t> header(kHeaderReadSize);
  bool rangesKnown = true;
  for (;;) {
    if (TheRunState().IsCancelled()) return kCancelled;
    DatabaseFile& current = files_.back();
    // A short read would otherwise leave the previous file's header bytes in the buffer, and its
    // next file name could be taken for this file's.
    std::fill(header.begin(), header.end(), 0);
    if (current.file.ReadAt(0, header.data(), header.size()) <= 0) break;
    const auto next = NextFileName(header.data(), header.size(), odsMajor);
    // A chain that names a file twice would never end.
    if (!next || !names.insert(*next).second) break;
    // Files that continue elsewhere record their last page, which maps the
    // chain before RDB$FILES can be read.
    const auto lastPage = LastPageOfFile(header.data(), header.size(), odsMajor);
    // A file that starts at page 0 and records last page 999 holds 1000 pages, so its continuation
    // starts at page 1000.
    if (lastPage && *lastPage >= current.firstPage) {
      current.pageCount = *lastPage - current.firstPage + 1;
    } else {
      rangesKnown = false;
    }
    DatabaseFile continuation;
    if (!continuation.file.Open(*next)) break;
    continuation.name = *next;
    // Computed before the push_back, which may move the vector's elements and leave current
    // dangling.
    continuation.firstPage = current.firstPage + current.pageCount;
    files_.push_back(std::move(continuation));
  }
  // One unknown range shifts the start of every later file, so the header ranges are used only
  // when all are known. Otherwise the mapping is left to MapFiles in Open.
  if (files_.size() > 1 && rangesKnown) {
    // The last file holds whatever follows; MapFiles refines this from RDB$FILES.
    files_.back().pageCount = 0xFFFFFFFFu - files_.back().firstPage;
    multiFileMapped_ = true;
  }
  return 0;
}

int32_t CDatabase::CheckPageSize() {
  uint8_t bytes[2] = {};
  pageSize_ = 0;
  if (!files_.empty() && files_[0].file.ReadAt(kHeaderPageSizeOffset, bytes, 2) == 2) {
    // The size is stored low byte first: bytes 0x00 0x20 give 8192.
    pageSize_ = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  }
  if (pageSize_ != 0 && pageSize_ % 1024 == 0) return 0;
  Log().ErrorFormat("Page size not valid: %u", static_cast<unsigned>(pageSize_));
  // Zero makes ReadPages refuse every request, so no offset is worked out from a bad size.
  pageSize_ = 0;
  return -2;
}

// firstPage alone picks the file, and the whole run is then read from it. A read that reaches the
// end of the file still returns 0, so callers that must know how much was there look at pagesRead.
int32_t CDatabase::ReadPages(void* buffer, uint32_t firstPage, uint32_t count, uint32_t* pagesRead) {
  if (files_.empty() || pageSize_ == 0) return kReadFailed;
  const DatabaseFile* file = &files_[0];
  uint64_t filePage = firstPage;
  if (multiFileMapped_) {
    if (TheRunState().IsCancelled()) return kCancelled;
    const auto holds = [firstPage](const DatabaseFile& f) {
      // Subtracting only after the first comparison keeps the unsigned difference from wrapping,
      // and avoids a sum of start and count that could overflow.
      return firstPage >= f.firstPage && firstPage - f.firstPage < f.pageCount;
    };
    const auto found = std::find_if(files_.begin(), files_.end(), holds);
    if (found == files_.end()) {
      Log().ErrorFormat("page number %u is out of db", firstPage);
      return kPageOutsideDatabase;
    }
    file = &*found;
    // A continuation file's own first page is its header.
    filePage = firstPage - file->firstPage + (found == files_.begin() ? 0 : 1);
  }
  // The product is 64 bits wide, so offsets beyond 4 GB stay correct. Page 1200 in a continuation
  // that starts at page 1000 is its page 201, at offset 823296 with 4096-byte pages.
  const uint64_t offset = filePage * pageSize_;
  const size_t length = static_cast<size_t>(count) * pageSize_;
  const int64_t read = file->file.ReadAt(offset, buffer, length);
  if (read < 0) {
    // Fetched before anything else, since later system calls may overwrite the code.
    const int code = platform::LastSystemError();
    std::string text = platform::SystemErrorText(code);
    if (text.empty()) text = "Error number not found.";
    Log().ErrorFormat("where is a error reading data block number %u, %u bytes length: %s",
                      static_cast<uint32_t>(filePage), static_cast<uint32_t>(length), text.c_str());
    return kReadFailed;
  }
  // Whatever the file did not hold reads as zeros, never as stale bytes.
  std::memset(static_cast<uint8_t*>(buffer) + read, 0, length - static_cast<size_t>(read));
  // Counts whole pages only: 10000 bytes read for three pages of 4096 give 2, and the third page
  // is part data, part zeros.
  if (pagesRead != nullptr) *pagesRead = static_cast<uint32_t>(static_cast<uint64_t>(read) / pageSize_);
  return 0;
}

CSysTable* CDatabase::SystemTable(uint16_t relationId) {
  // The position in this array is the relation id, so an entry put in or moved shifts the ids of
  // those after it.
  CSysTable* const tables[] = {
      &m_RDB$PAGES,           &m_RDB$DATABASE,          &m_RDB$FIELDS,
      &m_RDB$INDEX_SEGMENTS,  &m_RDB$INDICES,           &m_RDB$RELATION_FIELDS,
      &m_RDB$RELATIONS,       &m_RDB$VIEW_RELATIONS,    &m_RDB$FORMATS,
      &m_RDB$SECURITY_CLASSES, &m_RDB$FILES,            &m_RDB$TYPES,
      &m_RDB$TRIGGERS,        &m_RDB$DEPENDENCIES,      &m_RDB$FUNCTIONS,
      &m_RDB$FUNCTION_ARGUMENTS, &m_RDB$FILTERS,        &m_RDB$TRIGGER_MESSAGES,
      &m_RDB$USER_PRIVILEGES, &m_RDB$TRANSACTIONS,      &m_RDB$GENERATORS,
      &m_RDB$FIELD_DIMENSIONS, &m_RDB$RELATION_CONSTRAINTS, &m_RDB$REF_CONSTRAINTS,
      &m_RDB$CHECK_CONSTRAINTS, &m_RDB$LOG_FILES,       &m_RDB$PROCEDURES,
      &m_RDB$PROCEDURE_PARAMETERS, &m_RDB$CHARACTER_SETS, &m_RDB$COLLATIONS,
      &m_RDB$EXCEPTIONS,      &m_RDB$ROLES};
  return relationId < std::size(tables) ? tables[relationId] : nullptr;
}

void CDatabase::CloseFiles() {
  for (DatabaseFile& file : files_) file.file.Close();
  files_.clear();
}

// Also runs from the destructor, where an escaping exception would end the program, so failures
// are logged and go no further. The files close last, after the tables that read through them.
void CDatabase::Close() {
  try {
    for (uint16_t id = 0; id < 32; ++id) SystemTable(id)->Close();
    ClearDataPageIndex();
    CloseFiles();
  } catch (...) {
    Log().Error("CDatabase::Close(); fails");
  }
}

const char* CDatabase::FileNamePart(const char* path) {
  static std::string part;
  const std::string whole = path != nullptr ? path : "";
  size_t start = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A backslash separates on every platform, next to the platform's own separators.
    // "data\old/a.fdb" gives "a.fdb" where the slash is a separator; a path without one comes back
    // whole, and one that ends in one gives an empty name.
    if (whole[i] == '\\' || platform::IsPathSeparator(whole[i])) start = i + 1;
  }
  part = whole.substr(start);
  return part.c_str();
}
