// The nbackup delta of a database: while the database is locked (stalled)
// every changed page goes to the delta, and while the delta is merged back
// a page may be fresher in either file. Reading the database means reading
// each page from the delta where it holds the page's latest state, from the
// main file otherwise; neither file is ever written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/database_file.h"
#include "pages/delta_map.h"
#include "pages/header_page.h"
#include "pages/ods_version.h"
#include "pages/page_overlay.h"

class Logger;

struct DeltaChoice {
  // The delta the user named, read whatever the header says; without one,
  // <primary>.delta beside the primary, read when the header says stalled
  // or merge.
  std::optional<std::string> named;
};

struct DeltaOutcome {
  BackupState state = BackupState::kNormal;
  std::string path;  // the delta read or looked for; empty when none was
  bool read = false;
  // Why no delta was read where the header needs one or the user named one.
  std::optional<std::string> refusal;
  uint64_t pagesFromDelta = 0;
  // Pages of a merge the main file holds fresher than the delta.
  uint64_t pagesMerged = 0;
  // Pages the delta should give and cannot (cut off, zeroed, or another
  // page's): read from the main file, which may hold them as they were
  // before the lock.
  std::vector<uint32_t> stalePages;
  // Why the map could not be followed to its end: the pages it maps past
  // there are unknown, their changes lost.
  std::optional<std::string> cutShort;

  // Whether the database needs its delta: locked, merging, or of a state
  // no server writes.
  bool Needed() const { return state != BackupState::kNormal; }
  // Changes since the lock are missing beyond the stale pages: no delta was
  // read where one was needed, or its map ends short.
  bool ChangesMissing() const { return (Needed() && !read) || cutShort.has_value(); }
};

// Why a page of the delta cannot stand for the database page its map says
// it holds; nothing when it can.
std::optional<std::string> DeltaPageFault(const ByteView& page, uint32_t databasePage, const OdsVersion& ods);

// Reads the delta's map and places on overlay each page the delta gives;
// readMain reads a database page from the main files, whose change number a
// merge compares. Fills the outcome's counts and logs every page taken from
// the main file instead.
void PlaceDeltaPages(DatabaseFile delta, const OdsVersion& ods, uint16_t pageSize, const DeltaPageRead& readMain,
                     PageOverlay& overlay, DeltaOutcome& outcome, Logger& log);
