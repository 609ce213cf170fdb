// What a run hands the script passes: where the scripts and blob data go,
// and the texts the scripts carry.
#pragma once

#include <optional>
#include <string>

struct ScriptOptions {
  std::string recoveredFolder;            // every script is created here
  std::optional<std::string> blobFolder;  // none: no blob data files are written
  std::string tableCommand = "CREATE";    // the verb of each table definition
  std::string inputPath;                  // names the rebuilt database
  bool otherVersions = false;             // also the versions that are no rows, per table
  bool keepSuspectValues = false;         // suspect values of nullable columns too are written as decoded
  std::optional<int> headerDialect;       // the SQL dialect the header gives; none where the header is lost
  bool inspectOnly = false;               // every row and blob read and counted, no file written
};
