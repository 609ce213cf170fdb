// The damaged database as pages: its chain of files, the pages an nbackup
// delta gives in place of theirs, and the one reader of pages by number.
// Pages are read straight from the files every time; the files are never
// written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/cancel_flag.h"
#include "pages/chain_file.h"
#include "pages/database_file.h"
#include "pages/delta_file.h"
#include "pages/ods_version.h"
#include "pages/page_overlay.h"

class Logger;

enum class PageRead {
  kOk,
  kOutsideDatabase,  // no file of a mapped chain holds the page
  kFailed,           // the system could not read it
};

enum class PageCheck {
  kOfType,
  kReadFailed,
  kOtherType,  // also a page outside the database
};

class PageReader {
 public:
  explicit PageReader(Logger& log) : log_(log) {}

  // Opens the primary file (a regular file or a disk), takes the page size
  // the run settled on (the header's where that is 0), and opens every file
  // its header pages chain to, found as paths says, that is a regular file
  // whose header continues this database, then the delta the choice and
  // the header's nbackup state give, whose pages are read in place of the
  // files' from then on. False, logged, when the primary file cannot be
  // opened or its page size is not valid. Throws when cancelled.
  bool Open(const std::string& path, const OdsVersion& ods, const CancelFlag& cancel, uint16_t pageSize,
            ChainFilePaths paths = ChainFilePaths::kBesidePrimary, const DeltaChoice& delta = {});
  void Close();

  // Reads count pages from firstPage into buffer (count x page size bytes)
  // in one request. What the files do not hold reads as zeros; pagesRead
  // tells how many whole pages from firstPage on came from the files or the
  // delta.
  PageRead ReadPages(void* buffer, uint32_t firstPage, uint32_t count, uint32_t* pagesRead = nullptr) const;
  // One whole page, or false.
  bool ReadPage(uint32_t page, uint8_t* buffer) const;
  // Whether the page can be read and is of that type.
  PageCheck CheckPageType(uint32_t page, uint8_t type) const;

  // Sets the page ranges of the continuation files from the rows of
  // RDB$FILES; a chain with such rows is read by those ranges from then on.
  void MapFiles(const std::vector<FileRange>& rows);

  // One past the last page the files hold on disk.
  uint64_t PagesOnDisk() const;
  uint16_t PageSize() const { return pageSize_; }
  const std::vector<DatabaseFile>& Files() const { return files_; }
  // Every file a header named as the next of the chain, read or not.
  const std::vector<ChainFileOutcome>& ChainFiles() const { return chainFiles_; }
  bool IsMultiFileMapped() const { return multiFileMapped_; }
  // The header's nbackup state, and which delta was read and what it gave.
  const DeltaOutcome& Delta() const { return delta_; }
  // The files whose size or time is no longer what it was as they opened,
  // or that read short of that size, each with what changed.
  std::vector<std::string> ChangedFiles() const;

 private:
  bool OpenPrimary(const std::string& path);
  bool ReadPageSize();
  void OpenChain(const OdsVersion& ods, ChainFilePaths paths, const CancelFlag& cancel);
  std::optional<DatabaseFile> OpenContinuation(ChainFileOutcome& outcome, const ChainLink& link, ChainFilePaths paths);
  void OpenDelta(const OdsVersion& ods, const DeltaChoice& choice);
  std::optional<DatabaseFile> OpenDeltaFile(const std::string& path);
  PageRead ReadFromFiles(void* buffer, uint32_t firstPage, uint32_t count, uint32_t* pagesRead) const;
  PageRead ReadOverlaid(uint8_t* buffer, uint32_t firstPage, uint32_t count, PageRead fromFiles, uint32_t filePages,
                        uint32_t* pagesRead) const;
  void LogChainFile(const ChainFileOutcome& outcome, ChainFilePaths paths) const;
  uint32_t PagesOf(const DatabaseFile& file) const;
  void NoteShortRead(const DatabaseFile& file, uint64_t offset, size_t length, int64_t read) const;

  Logger& log_;
  std::vector<DatabaseFile> files_;
  std::vector<ChainFileOutcome> chainFiles_;
  bool multiFileMapped_ = false;
  uint16_t pageSize_ = 0;
  PageOverlay overlay_;
  DeltaOutcome delta_;
};
