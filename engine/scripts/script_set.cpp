/*
 * Creates the scripts of a folder and keeps the run script that names them. Begin adds the run
 * line and then creates the file, so the order of Begin calls is the order of running. With
 * discard no file is opened, and the same calls write to closed ScriptFiles that drop the text.
 */
#include "scripts/script_set.h"

#include "recovered_folder/folder_names.h"

ScriptSet::ScriptSet(std::string folder, bool discard) : folder_(std::move(folder)), discard_(discard) {
  if (!discard_) runScript_ = CreateScriptFile(folder_, recovered_folder::kRunScript, LineBreaks::kSystem);
}

void ScriptSet::AddRunLine(const std::string& fileName) {
  runScript_.Write(recovered_folder::kRunLinePrefix + fileName + "\n");
}

ScriptFile ScriptSet::Begin(const std::string& fileName) {
  AddRunLine(fileName);
  return BeginAside(fileName);
}

ScriptFile ScriptSet::BeginAside(const std::string& fileName) {
  // A file never opened takes its writes to nowhere.
  if (discard_) return {};
  ScriptFile script = CreateScriptFile(folder_, fileName);
  // Only scripts begun after SetConnectLine carry the line; an empty one writes nothing.
  script.Write(connectLine_);
  return script;
}

void ScriptSet::WriteWhole(const std::string& fileName, const std::string& text) {
  ScriptFile script = Begin(fileName);
  script.Write(text);
  script.Close();
}

void ScriptSet::Close() {
  runScript_.Close();
  bulkLoads_.Close();
}

void ScriptSet::AddBulkLoad(const std::string& loadScript, uint32_t rows, const std::vector<std::string>& replaced) {
  if (discard_) return;
  // Created at the first load, so a set without bulk loads leaves no list behind.
  if (!bulkLoads_.IsOpen()) bulkLoads_ = CreateScriptFile(folder_, recovered_folder::kBulkLoadList);
  std::string line = loadScript + recovered_folder::kBulkLoadSeparator + std::to_string(rows);
  for (const std::string& script : replaced) line += recovered_folder::kBulkLoadSeparator + script;
  bulkLoads_.Write(line + "\n");
}
