// The files of the recovered script set. Every script and the run script are
// written through these helpers, so a file that cannot be created quietly
// takes no text and the run goes on.
#pragma once

#include <cstdio>
#include <string>

class ScriptFile {
 public:
  ScriptFile() = default;
  explicit ScriptFile(std::FILE* file) : file_(file) {}
  ~ScriptFile() { Close(); }
  ScriptFile(ScriptFile&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
  ScriptFile& operator=(ScriptFile&& other) noexcept;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(const char* bytes, size_t length);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

// Creates (or replaces) the file of that name in the recovered folder. A name
// that is not a plain file name gives a file that takes no text.
ScriptFile CreateScriptFile(const std::string& fileName);
void WriteText(ScriptFile& file, const std::string& text);
void WriteText(ScriptFile& file, const char* text);
// printf-style; a result longer than 65,535 characters is cut there.
void WriteFormat(ScriptFile& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Names a script in the run script, in the order the scripts must run.
void AddRunLine(ScriptFile& runScript, const std::string& scriptFileName);
