/*
 * Adds one result row for each chain file, whether read or refused, and returns how many were
 * refused.
 */
#include "run/chain_file_rows.h"

#include <string>

#include "pages/page_reader.h"
#include "run/result_lists.h"

uint64_t AddChainFileRows(const PageReader& pages) {
  uint64_t notRead = 0;
  for (const ChainFileOutcome& file : pages.ChainFiles()) {
    const std::string name = "Chain file " + std::to_string(file.sequence);
    // Without a path, the name recorded in the database is shown in its place.
    const std::string& value = file.path.empty() ? file.recordedName : file.path;
    // No refusal means the file was read.
    if (!file.refusal) {
      AddResultRow(name.c_str(), value.c_str(), "Read", ("recorded as " + file.recordedName).c_str());
      continue;
    }
    const std::string why = *file.refusal + "; the pages it holds are lost (recorded as " + file.recordedName + ")";
    AddResultRow(name.c_str(), value.c_str(), "Not read", why.c_str());
    ++notRead;
  }
  return notRead;
}
