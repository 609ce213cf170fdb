#include "pages/page_reader.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "logger/logger.h"
#include "pages/header_page.h"
#include "pages/lost_header.h"
#include "pages/page_layout.h"
#include "platform/platform.h"

bool PageReader::Open(const std::string& path, const OdsVersion& ods, const CancelFlag& cancel, uint16_t pageSize) {
  Close();
  if (!OpenChain(path, ods, cancel)) return false;
  pageSize_ = pageSize;
  return pageSize_ != 0 || ReadPageSize();
}

void PageReader::Close() {
  files_.clear();
  multiFileMapped_ = false;
  pageSize_ = 0;
}

bool PageReader::OpenChain(const std::string& path, const OdsVersion& ods, const CancelFlag& cancel) {
  DatabaseFile primary;
  if (!primary.file.Open(path)) {
    log_.ErrorFormat("can`t open file %s", path.c_str());
    return false;
  }
  primary.name = path;
  files_.push_back(std::move(primary));

  std::set<std::string> names{path};
  std::vector<uint8_t> header(layout::kHeaderReadSize);
  bool rangesKnown = true;
  for (;;) {
    cancel.ThrowIfSet();
    DatabaseFile& current = files_.back();
    std::fill(header.begin(), header.end(), 0);
    if (current.file.ReadAt(0, header.data(), header.size()) <= 0) break;
    const ByteView view(header.data(), header.size());
    const auto next = NextFileName(view, ods);
    // A chain that names a file twice would never end.
    if (!next || !names.insert(*next).second) break;
    // Files that continue elsewhere record their last page, which maps the
    // chain before RDB$FILES can be read.
    const auto lastPage = LastPageOfFile(view, ods);
    if (lastPage && *lastPage >= current.firstPage) {
      current.pageCount = *lastPage - current.firstPage + 1;
    } else {
      rangesKnown = false;
    }
    DatabaseFile continuation;
    if (!continuation.file.Open(*next)) break;
    continuation.name = *next;
    continuation.firstPage = current.firstPage + current.pageCount;
    files_.push_back(std::move(continuation));
  }
  if (files_.size() > 1 && rangesKnown) {
    // The last file holds whatever follows; MapFiles refines this from RDB$FILES.
    files_.back().pageCount = 0xFFFFFFFFu - files_.back().firstPage;
    multiFileMapped_ = true;
  }
  return true;
}

bool PageReader::ReadPageSize() {
  uint8_t bytes[layout::kHeaderPageSizeOffset + 2] = {};
  files_[0].file.ReadAt(0, bytes, sizeof bytes);
  const ByteView header(bytes, sizeof bytes);
  // A page that is no header page says nothing of the size, even where its
  // bytes happen to look like one.
  if (header.U8(layout::kPageTypeOffset) == layout::kHeaderPageType) pageSize_ = ::ReadPageSize(header);
  if (pageSize_ != 0) return true;
  log_.ErrorFormat("Page size not valid: %u", static_cast<unsigned>(header.U16(layout::kHeaderPageSizeOffset)));
  if (const auto inferred = InferPageSize(files_[0].file)) {
    pageSize_ = *inferred;
    log_.ErrorFormat("The header page is lost: page size %u inferred from the headers of the other pages",
                     static_cast<unsigned>(pageSize_));
    return true;
  }
  return false;
}

PageRead PageReader::ReadPages(void* buffer, uint32_t firstPage, uint32_t count, uint32_t* pagesRead) const {
  if (pagesRead != nullptr) *pagesRead = 0;
  if (files_.empty() || pageSize_ == 0) return PageRead::kFailed;
  const DatabaseFile* file = &files_[0];
  uint64_t filePage = firstPage;
  if (multiFileMapped_) {
    const auto holds = [firstPage](const DatabaseFile& f) {
      return firstPage >= f.firstPage && firstPage - f.firstPage < f.pageCount;
    };
    const auto found = std::find_if(files_.begin(), files_.end(), holds);
    if (found == files_.end()) {
      log_.ErrorFormat("page number %u is out of db", firstPage);
      return PageRead::kOutsideDatabase;
    }
    file = &*found;
    // A continuation file's own first page is its header.
    filePage = firstPage - file->firstPage + (found == files_.begin() ? 0 : 1);
  }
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
  // Whatever the file did not hold reads as zeros, never as stale bytes.
  std::memset(static_cast<uint8_t*>(buffer) + read, 0, length - static_cast<size_t>(read));
  if (pagesRead != nullptr) *pagesRead = static_cast<uint32_t>(static_cast<uint64_t>(read) / pageSize_);
  return PageRead::kOk;
}

bool PageReader::ReadPage(uint32_t page, uint8_t* buffer) const {
  uint32_t read = 0;
  return ReadPages(buffer, page, 1, &read) == PageRead::kOk && read == 1;
}

PageCheck PageReader::CheckPageType(uint32_t page, uint8_t type) const {
  std::vector<uint8_t> buffer(pageSize_);
  uint32_t read = 0;
  const PageRead result = ReadPages(buffer.data(), page, 1, &read);
  if (result == PageRead::kFailed) return PageCheck::kReadFailed;
  if (result != PageRead::kOk || read == 0) return PageCheck::kOtherType;
  return buffer[layout::kPageTypeOffset] == type ? PageCheck::kOfType : PageCheck::kOtherType;
}

uint32_t PageReader::PagesOf(const DatabaseFile& file) const {
  const int64_t size = file.file.Size();
  return size > 0 && pageSize_ != 0 ? static_cast<uint32_t>(static_cast<uint64_t>(size) / pageSize_) : 0u;
}

void PageReader::MapFiles(const std::vector<FileRange>& rows) {
  if (files_.empty() || pageSize_ == 0) return;
  files_[0].pageCount = PagesOf(files_[0]);
  if (rows.empty()) return;
  for (const FileRange& row : rows) {
    for (size_t i = 1; i < files_.size(); ++i) {
      if (files_[i].name != row.name) continue;
      files_[i].firstPage = row.firstPage;
      files_[i].pageCount = row.pageCount;
    }
    files_.back().pageCount = PagesOf(files_.back());
  }
  multiFileMapped_ = true;
}

uint64_t PageReader::PagesOnDisk() const {
  uint64_t end = 0;
  for (size_t i = 0; i < files_.size(); ++i) {
    const uint64_t pages = PagesOf(files_[i]);
    // A continuation file's own first page is its header.
    const uint64_t first = i == 0 ? 0 : files_[i].firstPage;
    const uint64_t held = i == 0 ? pages : (pages > 0 ? pages - 1 : 0);
    end = std::max(end, first + held);
  }
  return end;
}
