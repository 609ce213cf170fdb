/*
 * Creates script files and owns their C streams, ending the run when a creation, a write or a
 * checked close fails. CreateScriptFile tests the name, opens the file and hands it to a
 * ScriptFile, which can be moved but not copied, so the stream has one owner. A null stream means
 * closed, and text written to it is dropped.
 */
#include "scripts/script_file.h"

#include "pages/engine_error.h"
#include "platform/platform.h"
#include "platform/private_files.h"
#include "scripts/output_failure.h"

namespace {

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (platform::IsPathSeparator(c) || c == '\0') return false;
  return true;
}

}  // namespace

ScriptFile::ScriptFile(ScriptFile&& other) noexcept : file_(other.file_), path_(std::move(other.path_)) {
  other.file_ = nullptr;
}

ScriptFile& ScriptFile::operator=(ScriptFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    file_ = other.file_;
    path_ = std::move(other.path_);
    other.file_ = nullptr;
  }
  return *this;
}

void ScriptFile::Write(std::string_view text) {
  if (file_ == nullptr || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) == text.size()) return;
  // Read before Abandon, whose fclose could overwrite the error number.
  const int error = platform::LastSystemError();
  Abandon();
  ThrowCannotWrite(path_, error);
}

void ScriptFile::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  // Cleared before fclose: the stream is gone even when its close fails, and the destructor must
  // not close it a second time after the throw.
  file_ = nullptr;
  // Without this, an error left by an earlier call could be reported as the close's own.
  platform::ClearLastSystemError();
  if (std::fclose(file) != 0) ThrowCannotWrite(path_, platform::LastSystemError());
}

void ScriptFile::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

ScriptFile CreateScriptFile(const std::string& folder, const std::string& fileName, LineBreaks breaks) {
  const std::string path = folder + platform::kPathSeparator + fileName;
  if (!IsPlainFileName(fileName)) throw EngineError(ErrorCode::kCannotWrite, path + ": no plain file name");
  // Text mode is where the C library writes the system's line breaks.
  const platform::OpenedFile opened = platform::CreateNewFile(path, breaks == LineBreaks::kSystem ? "w" : "wb");
  if (opened.file == nullptr) ThrowCannotWrite(path, opened.error);
  std::setvbuf(opened.file, nullptr, _IOFBF, 1 << 16);
  return ScriptFile(opened.file, path);
}
