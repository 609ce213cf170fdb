// The files of the recovered script set. Every script and the run script are
// written through ScriptFile, so a file that cannot be created quietly takes
// no text and the run goes on.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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
  void Write(std::string_view text);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

// How the text's line breaks reach the disk. The SQL scripts keep "\n" on
// every system, since isql reads either; the run script is a batch file,
// which cmd.exe reads badly without the system's own "\r\n".
enum class LineBreaks { kAsWritten, kSystem };

// Creates the file of that name in folder, new and for the user alone. A
// name that is not a plain file name, or that is taken already (by a link
// planted there too), gives a file that takes no text.
ScriptFile CreateScriptFile(const std::string& folder, const std::string& fileName,
                            LineBreaks breaks = LineBreaks::kAsWritten);
