// The scripts of a recovered folder as one set: each is created in the
// folder, named in the run script in the order it must run, and opens with
// the connect line.
#pragma once

#include <string>

#include "scripts/script_file.h"

class ScriptSet {
 public:
  // Creates the run script in folder.
  explicit ScriptSet(std::string folder);

  // Names a script in the run script, in the order the scripts must run.
  void AddRunLine(const std::string& fileName);
  // A script created and named in the run script; with the connect line
  // written when one is set.
  ScriptFile Begin(const std::string& fileName);
  void SetConnectLine(std::string line) { connectLine_ = std::move(line); }
  ScriptFile& RunScript() { return runScript_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  ScriptFile runScript_;
  std::string connectLine_;
};
