/*
 * Creates the script files in the recovered folder and writes text to them through buffered C
 * streams. A ScriptFile owns its stream and closes it on destruction or when another is moved into
 * it.
 */
#include "schema_scripts/script_file.h"

#include <cstdarg>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "run/run_state.h"

namespace {

constexpr size_t kFormatBuffer = 65536;

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A separator could lead out of the recovered folder, and a zero character would cut the path
  // short at c_str().
  for (char c : name)
    if (platform::IsPathSeparator(c) || c == '\0') return false;
  return true;
}

}  // namespace

ScriptFile& ScriptFile::operator=(ScriptFile&& other) noexcept {
  if (this != &other) {
    // The stream held so far is closed first, or it would leak when the pointer is overwritten.
    Close();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

void ScriptFile::Write(const char* bytes, size_t length) {
  if (file_ != nullptr && length > 0) std::fwrite(bytes, 1, length, file_);
}

void ScriptFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  // Lets Close run again, as the destructor does, without closing the stream twice.
  file_ = nullptr;
}

ScriptFile CreateScriptFile(const std::string& fileName) {
  if (!IsPlainFileName(fileName)) return ScriptFile();
  std::string path = TheRunState().RecoveredFolder + platform::kPathSeparator + fileName;
  // Binary mode keeps each "\n" as one byte on Windows.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // The buffer must be set before the first write to the stream.
  if (file != nullptr) std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  return ScriptFile(file);
}

void WriteText(ScriptFile& file, const std::string& text) { file.Write(text.data(), text.size()); }

void WriteText(ScriptFile& file, const char* text) {
  if (text != nullptr) file.Write(text, std::strlen(text));
}

void WriteFormat(ScriptFile& file, const char* format, ...) {
  std::vector<char> buffer(kFormatBuffer);
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  if (length < 0) return;
  // vsnprintf returns the full length even when it cut the text: for a result of 70,000
  // characters, 65,535 are written.
  file.Write(buffer.data(), std::min(static_cast<size_t>(length), buffer.size() - 1));
}

// In a batch file %1 is the first argument. It stands directly before isql.exe, so a folder passed
// there must end with a separator.
void AddRunLine(ScriptFile& runScript, const std::string& scriptFileName) {
  WriteText(runScript, "%1isql.exe -i " + scriptFileName + "\n");
}
