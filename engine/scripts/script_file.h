// The files of the recovered script set. Every script and the run script are
// written through ScriptFile, and every write and the close are checked: a
// file that cannot be created or written ends the run (output_failure.h),
// since a script cut short rebuilds as a database that lacks what it held.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class ScriptFile {
 public:
  ScriptFile() = default;
  ScriptFile(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  // A file still open here is left by a run that is ending on an error
  // already; its close is not checked.
  ~ScriptFile() { Abandon(); }
  ScriptFile(ScriptFile&& other) noexcept;
  ScriptFile& operator=(ScriptFile&& other) noexcept;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view text);
  // Every script is closed here once its text is complete: the close writes
  // what is still buffered, so only a checked close says the file holds it.
  void Close();

 private:
  void Abandon();

  std::FILE* file_ = nullptr;
  std::string path_;
};

// How the text's line breaks reach the disk. The SQL scripts keep "\n" on
// every system, since isql reads either; the run script is a batch file,
// which cmd.exe reads badly without the system's own "\r\n".
enum class LineBreaks { kAsWritten, kSystem };

// Creates the file of that name in folder, new and for the user alone. A
// name that is not a plain file name, or that is taken already (by a link
// planted there too), ends the run like any other file that cannot be made.
ScriptFile CreateScriptFile(const std::string& folder, const std::string& fileName,
                            LineBreaks breaks = LineBreaks::kAsWritten);
