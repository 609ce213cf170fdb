// The scripts of a recovered folder as one set: each is created in the
// folder, named in the run script in the order it must run, and opens with
// the connect line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scripts/script_file.h"

class ScriptSet {
 public:
  // Creates the run script in folder; with discard, a set that creates no
  // file and takes every text to nowhere, for a run that only inspects.
  explicit ScriptSet(std::string folder, bool discard = false);

  // Names a script in the run script, in the order the scripts must run.
  void AddRunLine(const std::string& fileName);
  // A script created and named in the run script; with the connect line
  // written when one is set.
  ScriptFile Begin(const std::string& fileName);
  // A script created with the connect line but run only in place of others.
  ScriptFile BeginAside(const std::string& fileName);
  // A script named in the run script that holds text alone, closed.
  void WriteWhole(const std::string& fileName, const std::string& text);
  // Names, in the list of loads (bulkload.txt), a load script, the rows it
  // takes and the scripts it stands for: one line, fields separated by tabs.
  void AddBulkLoad(const std::string& loadScript, uint32_t rows, const std::vector<std::string>& replaced);
  void SetConnectLine(std::string line) { connectLine_ = std::move(line); }
  ScriptFile& RunScript() { return runScript_; }
  const std::string& Folder() const { return folder_; }
  // Closes the run script and the list of loads, once every script is named.
  void Close();

 private:
  std::string folder_;
  ScriptFile runScript_;
  ScriptFile bulkLoads_;
  std::string connectLine_;
  bool discard_ = false;
};
