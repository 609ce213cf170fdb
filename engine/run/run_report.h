// What one run tells its report.json: the file, every table's account, the
// objects of each kind, the guesses and the run's times. Filled as the run
// goes, from what the engine counted where each loss was decided.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue_losses.h"
#include "pages/delta_file.h"
#include "pages/ods_version.h"
#include "pages/page_map.h"
#include "run/quarantine_file.h"
#include "scripts/loss_account.h"
#include "scripts/table_account.h"

// How the file's page size and version were settled: the header taken as it
// is (its check could not be made), checked against the pages and agreeing
// with them, or inferred from the pages (the header lost, or contradicted).
enum class HeaderState { kRead, kChecked, kInferred };

struct FileFacts {
  std::string path;
  int64_t size = 0;
  uint16_t pageSize = 0;  // 0 where no page size was settled
  OdsVersion ods;
  std::optional<int> dialect;  // the header's; none where it is lost
  bool headerLost = false;
  HeaderState header = HeaderState::kRead;
};

struct RunReport {
  std::chrono::system_clock::time_point started;
  std::chrono::system_clock::time_point ended;
  bool lowLevel = false;
  bool otherVersions = false;
  bool keepSuspectValues = false;
  FileFacts file;
  // The header's nbackup state and what the delta gave.
  DeltaOutcome delta;
  std::vector<TableAccount> tables;
  std::vector<ObjectCount> objects;
  CatalogueLosses catalogue;
  LossAccount losses;
  bool versionGuessed = false;
  // The records kept in quarantine.txt, and those past its cap.
  QuarantineCounts quarantine;
  // Every page of the file as read, with the pages the tables lost marked.
  PageMap pages;
};
