/*
 * Turns page numbers into byte offsets in the database's files and serves the pages from there,
 * with the pages of an nbackup delta laid over them. Open settles the page size before it follows
 * the chain and places the delta, because both depend on it. A read picks the file by its page
 * range, zero-fills what the file lacks, and then lets the overlay replace single pages. The
 * ranges come first from the header pages and may be replaced later through MapFiles. The size and
 * time each file had as it opened are kept, so that a file that changes during the run can be
 * reported.
 */
#include "pages/page_reader.h"

#include <algorithm>
#include <cstring>

#include "logger/logger.h"
#include "pages/header_page.h"
#include "pages/lost_header.h"
#include "pages/page_layout.h"
#include "platform/file_identity.h"
#include "platform/platform.h"

// Only the primary file and the page size can make this fail. Trouble with a continuation or a
// delta is logged, and the reader stays open with what it has. After a failed page size the
// primary stays in files_ with pageSize_ at 0, so reads answer kFailed.
bool PageReader::Open(const std::string& path, const OdsVersion& ods, const CancelFlag& cancel, uint16_t pageSize,
                      ChainFilePaths paths, const DeltaChoice& delta) {
  // Lets one reader be opened again: ranges, overlay or chain outcomes of an earlier database
  // would otherwise mix with the new one.
  Close();
  if (!OpenPrimary(path)) return false;
  pageSize_ = pageSize;
  // A page size given by the caller wins, and the header is then not asked for one.
  if (pageSize_ == 0 && !ReadPageSize()) return false;
  OpenChain(ods, paths, cancel);
  OpenDelta(ods, delta);
  return true;
}

void PageReader::Close() {
  files_.clear();
  chainFiles_.clear();
  multiFileMapped_ = false;
  pageSize_ = 0;
  overlay_.Clear();
  delta_ = {};
}

// A delta is read when the caller names one or when the header's state needs one; a named path
// wins over the default name beside the primary file. Must run after OpenChain, since placing the
// delta's pages reads main pages through the mapped files.
void PageReader::OpenDelta(const OdsVersion& ods, const DeltaChoice& choice) {
  uint8_t header[layout::kHeaderReadSize] = {};
  // The result goes unchecked because the buffer starts zeroed: after a short read the rest is
  // zeros, not undefined bytes.
  files_[0].file.ReadAt(0, header, sizeof header);
  const ByteView view(header, sizeof header);
  if (view.U8(layout::kPageTypeOffset) == layout::kHeaderPageType) delta_.state = ReadBackupState(view, ods);
  if (delta_.Needed()) {
    log_.ErrorFormat("The header says the database is in nbackup state %s: the changes since its lock are in its "
                     "delta file", BackupStateName(delta_.state));
  }
  // Nothing asks for a delta here, so one lying beside the database is only mentioned, never read.
  if (!choice.named && !delta_.Needed()) {
    const std::string beside = files_[0].name + ".delta";
    if (platform::IdentityOfPath(beside)) {
      log_.ErrorFormat("%s lies beside the database, whose header says it is not locked: it is not read (--delta "
                       "reads it, as after a fixup that set the state back without the changes)", beside.c_str());
    }
    return;
  }
  delta_.path = choice.named ? *choice.named : files_[0].name + ".delta";
  // OpenDeltaFile sets delta_.refusal on each path that returns nothing, which is what allows the
  // log line below to dereference it.
  auto delta = OpenDeltaFile(delta_.path);
  if (!delta) {
    log_.ErrorFormat("The delta %s is not read: %s; every change since the lock is missing", delta_.path.c_str(),
                     delta_.refusal->c_str());
    return;
  }
  if (!delta_.Needed()) {
    log_.ErrorFormat("The delta %s is read as asked, though the header says the database is not locked: its pages "
                     "are taken over the main file's", delta_.path.c_str());
  }
  log_.InfoFormat("Delta file: %s", delta_.path.c_str());
  // Goes to ReadFromFiles and not ReadPages, so that it gives the main file's own bytes while
  // overlay_ is still being filled. The range test comes before the cast: page 0x100000000 would
  // otherwise turn into page 0.
  const DeltaPageRead readMain = [this](uint64_t page, uint8_t* buffer) {
    uint32_t read = 0;
    return page <= 0xFFFFFFFFu && ReadFromFiles(buffer, static_cast<uint32_t>(page), 1, &read) == PageRead::kOk &&
           read == 1;
  };
  PlaceDeltaPages(std::move(*delta), ods, pageSize_, readMain, overlay_, delta_, log_);
  delta_.read = true;
  log_.InfoFormat("The delta gives %llu pages in place of the main file's",
                  static_cast<unsigned long long>(delta_.pagesFromDelta));
}

// Takes regular files only, while the primary may also be a block device.
std::optional<DatabaseFile> PageReader::OpenDeltaFile(const std::string& path) {
  DatabaseFile delta;
  if (!delta.file.Open(path, platform::FileKinds::kRegular)) {
    // Fetched at once, before another system call can replace the last error.
    const int code = platform::LastSystemError();
    delta_.refusal = delta.file.RefusedKind()        ? "it is no regular file"
                     : platform::IsNotFoundError(code) ? "it is missing"
                                                       : "it cannot be opened: " + platform::SystemErrorText(code);
    return std::nullopt;
  }
  delta.name = path;
  delta.openedSize = delta.file.Size();
  delta.openedTime = delta.file.ModifiedTime();
  return delta;
}

// The primary must be the first entry of files_: header reads, names built beside it and the page
// offset rule all count on index 0.
bool PageReader::OpenPrimary(const std::string& path) {
  DatabaseFile primary;
  if (!primary.file.Open(path, platform::FileKinds::kRegularOrBlockDevice)) {
    log_.ErrorFormat("can`t open file %s", path.c_str());
    return false;
  }
  log_.InfoFormat("Database file: %s", path.c_str());
  primary.name = path;
  primary.openedSize = primary.file.Size();
  primary.openedTime = primary.file.ModifiedTime();
  files_.push_back(std::move(primary));
  return true;
}

// Each round reads the header of the last file opened, takes the next name from it and tries to
// open that file; any break keeps the files found so far. Ranges are added up on the way: a file
// that starts at page 0 and records last page 999 gets 1000 pages, so the next starts at 1000, and
// if that one records 1499 it gets 500.
void PageReader::OpenChain(const OdsVersion& ods, ChainFilePaths paths, const CancelFlag& cancel) {
  std::vector<uint8_t> header(layout::kHeaderReadSize);
  bool rangesKnown = true;
  // Each file must say it is the next in sequence, so a chain that names a
  // file again ends there.
  while (files_.size() <= 0xFFFFu) {
    cancel.ThrowIfSet();
    DatabaseFile& current = files_.back();
    // The buffer is shared by all rounds; without this a short read would leave bytes of the
    // previous file's header in it.
    std::fill(header.begin(), header.end(), 0);
    if (current.file.ReadAt(0, header.data(), header.size()) <= 0) break;
    const ByteView view(header.data(), header.size());
    // The entries of a page that is no header page are no entries.
    if (view.U8(layout::kPageTypeOffset) != layout::kHeaderPageType) break;
    const auto next = NextFileName(view, ods);
    if (!next) break;
    // Files that continue elsewhere record their last page, which maps the
    // chain before RDB$FILES can be read.
    const auto lastPage = LastPageOfFile(view, ods);
    if (lastPage && *lastPage >= current.firstPage) {
      current.pageCount = *lastPage - current.firstPage + 1;
    } else {
      // Never set back to true: once one file's length is unknown, no later first page can be
      // worked out. The chain then stays unmapped until MapFiles, and reads go to the primary file
      // alone.
      rangesKnown = false;
    }
    ChainLink link;
    // The loop condition keeps the count within 0xFFFF, so the cast loses nothing.
    link.sequence = static_cast<uint16_t>(files_.size());
    link.pageSize = pageSize_;
    link.ods = ods;
    if (rangesKnown) link.firstPage = current.firstPage + current.pageCount;
    ChainFileOutcome outcome{link.sequence, *next, {}, std::nullopt};
    auto continuation = OpenContinuation(outcome, link, paths);
    LogChainFile(outcome, paths);
    // Kept for refused files too, hence before the break, and after the logging because the
    // outcome is moved from.
    chainFiles_.push_back(std::move(outcome));
    if (!continuation) break;
    // Must come before the push_back, which may reallocate files_ and leave current dangling.
    continuation->firstPage = current.firstPage + current.pageCount;
    files_.push_back(std::move(*continuation));
  }
  if (files_.size() > 1 && rangesKnown) {
    // The last file holds whatever follows; MapFiles refines this from RDB$FILES.
    files_.back().pageCount = 0xFFFFFFFFu - files_.back().firstPage;
    multiFileMapped_ = true;
  }
}

// Each failure sets outcome.refusal, and LogChainFile takes its absence as success, so a new early
// return must set it too. The page range is left for OpenChain to fill in.
std::optional<DatabaseFile> PageReader::OpenContinuation(ChainFileOutcome& outcome, const ChainLink& link,
                                                         ChainFilePaths paths) {
  const auto location = ChainFileLocation(outcome.recordedName, files_[0].name, paths);
  if (!location) {
    outcome.refusal = "the recorded path ends in no file name";
    return std::nullopt;
  }
  // Stored before the open is tried, so that the log can say where a refused file was looked for.
  outcome.path = *location;
  DatabaseFile continuation;
  if (!continuation.file.Open(*location, platform::FileKinds::kRegular)) {
    const int code = platform::LastSystemError();
    outcome.refusal = continuation.file.RefusedKind()  ? "it is no regular file"
                      : platform::IsNotFoundError(code) ? "it is missing"
                                                        : "it cannot be opened: " + platform::SystemErrorText(code);
    return std::nullopt;
  }
  std::vector<uint8_t> header(layout::kHeaderReadSize, 0);
  continuation.file.ReadAt(0, header.data(), header.size());
  if (auto mismatch = ChainLinkMismatch(ByteView(header.data(), header.size()), link)) {
    outcome.refusal = "it is no continuation of this database: " + *mismatch;
    return std::nullopt;
  }
  continuation.name = *location;
  // MapFiles matches the rows of RDB$FILES against this name, which may differ from the path that
  // was opened.
  continuation.recordedName = outcome.recordedName;
  continuation.openedSize = continuation.file.Size();
  continuation.openedTime = continuation.file.ModifiedTime();
  return continuation;
}

void PageReader::LogChainFile(const ChainFileOutcome& outcome, ChainFilePaths paths) const {
  const char* where = outcome.path.empty() ? "(nowhere)" : outcome.path.c_str();
  if (!outcome.refusal) {
    log_.InfoFormat("Database file %u of the chain: %s (recorded as %s)", static_cast<unsigned>(outcome.sequence),
                    where, outcome.recordedName.c_str());
    return;
  }
  // The hint about following recorded paths is given only when the lookup beside the primary led
  // to another path than the recorded one.
  const bool elsewhere = paths == ChainFilePaths::kBesidePrimary && outcome.path != outcome.recordedName;
  log_.ErrorFormat("File %u of the chain, %s (recorded as %s), is not read: %s; the pages it holds are lost%s",
                   static_cast<unsigned>(outcome.sequence), where, outcome.recordedName.c_str(),
                   outcome.refusal->c_str(),
                   elsewhere ? " (it was looked for beside the primary file; FOLLOW_FILE_PATHS=1 follows the recorded path)"
                             : "");
}

bool PageReader::ReadPageSize() {
  // Just long enough to end after the 16-bit page size field.
  uint8_t bytes[layout::kHeaderPageSizeOffset + 2] = {};
  files_[0].file.ReadAt(0, bytes, sizeof bytes);
  const ByteView header(bytes, sizeof bytes);
  // A page that is no header page says nothing of the size, even where its
  // bytes happen to look like one.
  if (header.U8(layout::kPageTypeOffset) == layout::kHeaderPageType) pageSize_ = ::ReadPageSize(header);
  if (pageSize_ != 0) return true;
  log_.ErrorFormat("Page size not valid: %u", static_cast<unsigned>(header.U16(layout::kHeaderPageSizeOffset)));
  // Reached when the first page is no header page or its size was not accepted; the other pages
  // are then the only source left.
  if (const auto inferred = InferPageSize(files_[0].file)) {
    pageSize_ = *inferred;
    log_.ErrorFormat("The header page is lost: page size %u inferred from the headers of the other pages",
                     static_cast<unsigned>(pageSize_));
    return true;
  }
  return false;
}

// The count goes into a local first, because pagesRead may be null while ReadOverlaid still needs
// the number.
PageRead PageReader::ReadPages(void* buffer, uint32_t firstPage, uint32_t count, uint32_t* pagesRead) const {
  uint32_t filePages = 0;
  const PageRead read = ReadFromFiles(buffer, firstPage, count, &filePages);
  if (overlay_.Empty()) {
    if (pagesRead != nullptr) *pagesRead = filePages;
    return read;
  }
  return ReadOverlaid(static_cast<uint8_t*>(buffer), firstPage, count, read, filePages, pagesRead);
}

// Counts whole pages only as an unbroken run from firstPage. With four pages asked and two from
// the files, a delta page at index 2 makes the count 3; one at index 3 alone leaves it at 2,
// though its bytes are in the buffer.
PageRead PageReader::ReadOverlaid(uint8_t* buffer, uint32_t firstPage, uint32_t count, PageRead fromFiles,
                                  uint32_t filePages, uint32_t* pagesRead) const {
  // A failed read may leave anything in the buffer, so pages the delta does not hold are zeroed
  // here.
  if (fromFiles != PageRead::kOk) {
    std::memset(buffer, 0, static_cast<size_t>(count) * pageSize_);
    filePages = 0;
  }
  uint32_t whole = 0;
  bool overlaid = false;
  // The second test stops before the page number wraps: from 0xFFFFFFFE only indexes 0 and 1 are
  // tried.
  for (uint32_t i = 0; i < count && firstPage <= 0xFFFFFFFFu - i; ++i) {
    bool held = i < filePages;
    // A delta page that no longer reads whole leaves the main file's bytes.
    if (overlay_.Holds(firstPage + i) &&
        overlay_.Read(firstPage + i, buffer + static_cast<size_t>(i) * pageSize_, pageSize_)) {
      held = overlaid = true;
    }
    if (held && whole == i) ++whole;
  }
  if (pagesRead != nullptr) *pagesRead = whole;
  // One delta page is enough for kOk even if the files failed, so callers must look at the count
  // as well.
  return overlaid ? PageRead::kOk : fromFiles;
}

// The file is chosen by firstPage alone and gets the whole request. A run that passes the end of
// that file comes back with a smaller count, and the caller asks again from there, as ForEachPage
// does.
PageRead PageReader::ReadFromFiles(void* buffer, uint32_t firstPage, uint32_t count, uint32_t* pagesRead) const {
  if (pagesRead != nullptr) *pagesRead = 0;
  if (files_.empty() || pageSize_ == 0) return PageRead::kFailed;
  const DatabaseFile* file = &files_[0];
  uint64_t filePage = firstPage;
  if (multiFileMapped_) {
    // Comparing the difference, after the lower bound is checked, avoids both an unsigned wrap and
    // an overflow of firstPage plus pageCount.
    const auto holds = [firstPage](const DatabaseFile& f) {
      return firstPage >= f.firstPage && firstPage - f.firstPage < f.pageCount;
    };
    const auto found = std::find_if(files_.begin(), files_.end(), holds);
    if (found == files_.end()) {
      log_.ErrorFormat("page number %u is out of db", firstPage);
      return PageRead::kOutsideDatabase;
    }
    // For a continuation that starts at page 1000, page 1003 becomes page 4 of the file.
    file = &*found;
    // A continuation file's own first page is its header.
    filePage = firstPage - file->firstPage + (found == files_.begin() ? 0 : 1);
  }
  // filePage is 64 bits wide for this product: page 1000000 of 8192 bytes lies at byte 8192000000,
  // beyond 32 bits.
  const uint64_t offset = filePage * pageSize_;
  const size_t length = static_cast<size_t>(count) * pageSize_;
  const int64_t read = file->file.ReadAt(offset, buffer, length);
  if (read < 0) {
    const int code = platform::LastSystemError();
    std::string text = platform::SystemErrorText(code);
    if (text.empty()) text = "Error number not found.";
    log_.ErrorFormat("where is a error reading data block number %u, %u bytes length: %s",
                     static_cast<uint32_t>(filePage), static_cast<uint32_t>(length), text.c_str());
    return PageRead::kFailed;
  }
  NoteShortRead(*file, offset, length, read);
  // Whatever the file did not hold reads as zeros, never as stale bytes.
  std::memset(static_cast<uint8_t*>(buffer) + read, 0, length - static_cast<size_t>(read));
  // The division drops a partial page: 20000 bytes at a page size of 8192 count as 2 pages, though
  // the remaining 3616 bytes stay in the buffer.
  if (pagesRead != nullptr) *pagesRead = static_cast<uint32_t>(static_cast<uint64_t>(read) / pageSize_);
  return PageRead::kOk;
}

// Both tests are needed, since a page past the end of the file, or cut off by it, reads as kOk
// with a count of 0.
bool PageReader::ReadPage(uint32_t page, uint8_t* buffer) const {
  uint32_t read = 0;
  return ReadPages(buffer, page, 1, &read) == PageRead::kOk && read == 1;
}

// Only a system failure gives kReadFailed; a page outside the database or cut short counts as
// another type. Without a page size the buffer is empty, but the kFailed answer returns before it
// is indexed.
PageCheck PageReader::CheckPageType(uint32_t page, uint8_t type) const {
  std::vector<uint8_t> buffer(pageSize_);
  uint32_t read = 0;
  const PageRead result = ReadPages(buffer.data(), page, 1, &read);
  if (result == PageRead::kFailed) return PageCheck::kReadFailed;
  if (result != PageRead::kOk || read == 0) return PageCheck::kOtherType;
  return buffer[layout::kPageTypeOffset] == type ? PageCheck::kOfType : PageCheck::kOtherType;
}

uint32_t PageReader::PagesOf(const DatabaseFile& file) const {
  // Asked anew on each call, so the answer follows a file that grows or shrinks. A partial last
  // page is not counted, and an unknown or zero size gives 0.
  const int64_t size = file.file.Size();
  return size > 0 && pageSize_ != 0 ? static_cast<uint32_t>(static_cast<uint64_t>(size) / pageSize_) : 0u;
}

void PageReader::MapFiles(const std::vector<FileRange>& rows) {
  if (files_.empty() || pageSize_ == 0) return;
  files_[0].pageCount = PagesOf(files_[0]);
  // Without rows, the mapping OpenChain may have made from the headers stays in force.
  if (rows.empty()) return;
  for (const FileRange& row : rows) {
    for (size_t i = 1; i < files_.size(); ++i) {
      if (files_[i].recordedName != row.name) continue;
      files_[i].firstPage = row.firstPage;
      files_[i].pageCount = row.pageCount;
    }
    files_.back().pageCount = PagesOf(files_.back());
  }
  multiFileMapped_ = true;
}

// Takes the furthest end over all files rather than a sum. A primary of 1000 pages and a
// continuation that starts at 1000 with 501 pages on disk, one of them its header, give 1500.
uint64_t PageReader::PagesOnDisk() const {
  uint64_t end = 0;
  for (size_t i = 0; i < files_.size(); ++i) {
    const uint64_t pages = PagesOf(files_[i]);
    // A continuation file's own first page is its header.
    const uint64_t first = i == 0 ? 0 : files_[i].firstPage;
    // An empty continuation has no header page to take off, and subtracting anyway would wrap
    // around.
    const uint64_t held = i == 0 ? pages : (pages > 0 ? pages - 1 : 0);
    end = std::max(end, first + held);
  }
  // A locked database grows into its delta alone.
  if (!overlay_.Empty()) end = std::max<uint64_t>(end, static_cast<uint64_t>(overlay_.LastPage()) + 1);
  return end;
}

// Reports a file once, and only if data it had at opening is gone. With 81920 bytes at opening, a
// read that stops at byte 81920 is the ordinary end, while one that stops at 77824 is logged.
// Expects read to be zero or more.
void PageReader::NoteShortRead(const DatabaseFile& file, uint64_t offset, size_t length, int64_t read) const {
  if (file.readShort || file.openedSize < 0 || static_cast<uint64_t>(read) == length) return;
  const uint64_t readEnd = offset + static_cast<uint64_t>(read);
  if (readEnd >= static_cast<uint64_t>(file.openedSize)) return;
  file.readShort = true;
  log_.ErrorFormat("%s reads short at byte %llu, before the %lld bytes it had as it opened: it shrank during the run",
                   file.name.c_str(), static_cast<unsigned long long>(readEnd),
                   static_cast<long long>(file.openedSize));
}

// Covers the delta's files as well as the chain, comparing each with its size and time at opening.
std::vector<std::string> PageReader::ChangedFiles() const {
  std::vector<std::string> changed;
  std::vector<const DatabaseFile*> read;
  for (const DatabaseFile& file : files_) read.push_back(&file);
  for (const DatabaseFile& file : overlay_.Sources()) read.push_back(&file);
  for (const DatabaseFile* each : read) {
    const DatabaseFile& file = *each;
    const int64_t size = file.file.Size();
    const bool resized = size != file.openedSize;
    const bool touched = file.file.ModifiedTime() != file.openedTime;
    if (!resized && !touched && !file.readShort) continue;
    std::string what = file.name + ": ";
    // One reason is given per file, the size first. The short read is named only when the size
    // matches again, as when a file shrank and grew back.
    if (resized) {
      what += std::to_string(file.openedSize) + " bytes as it opened, " + std::to_string(size) + " now";
    } else if (file.readShort) {
      what += "a read ended before its end";
    } else {
      what += "written to";
    }
    changed.push_back(what);
  }
  return changed;
}
