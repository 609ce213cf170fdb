// Pages that another file gives in place of the database files' own: an
// nbackup delta's changed pages, or pages found elsewhere. Each page number
// names one file and the offset its page lies at; the files are only read.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "pages/database_file.h"

class PageOverlay {
 public:
  // Takes the file the pages placed with its index are read from.
  size_t AddSource(DatabaseFile file);
  // The page's bytes from then on are those at offset in the source; a
  // page placed again keeps its first place.
  void Place(uint32_t page, size_t source, uint64_t offset);
  void Clear();

  bool Empty() const { return places_.empty(); }
  bool Holds(uint32_t page) const { return places_.count(page) != 0; }
  size_t Count() const { return places_.size(); }
  // The highest page placed; 0 when none is.
  uint32_t LastPage() const { return places_.empty() ? 0 : places_.rbegin()->first; }
  // The page whole into buffer; false when the overlay does not hold it or
  // its source no longer gives all its bytes.
  bool Read(uint32_t page, uint8_t* buffer, uint16_t pageSize) const;
  const std::vector<DatabaseFile>& Sources() const { return sources_; }

 private:
  struct Location {
    size_t source = 0;
    uint64_t offset = 0;
  };
  std::vector<DatabaseFile> sources_;
  std::map<uint32_t, Location> places_;
};
