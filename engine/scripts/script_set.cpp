#include "scripts/script_set.h"

ScriptSet::ScriptSet(std::string folder) : folder_(std::move(folder)) {
  runScript_ = CreateScriptFile(folder_, "runme.bat", LineBreaks::kSystem);
}

void ScriptSet::AddRunLine(const std::string& fileName) { runScript_.Write("%1isql.exe -i " + fileName + "\n"); }

ScriptFile ScriptSet::Begin(const std::string& fileName) {
  ScriptFile script = CreateScriptFile(folder_, fileName);
  AddRunLine(fileName);
  script.Write(connectLine_);
  return script;
}
