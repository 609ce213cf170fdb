#include "scripts/script_file.h"

#include "platform/platform.h"
#include "platform/private_files.h"

namespace {

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (platform::IsPathSeparator(c) || c == '\0') return false;
  return true;
}

}  // namespace

ScriptFile& ScriptFile::operator=(ScriptFile&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

void ScriptFile::Write(std::string_view text) {
  if (file_ != nullptr && !text.empty()) std::fwrite(text.data(), 1, text.size(), file_);
}

void ScriptFile::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

ScriptFile CreateScriptFile(const std::string& folder, const std::string& fileName, LineBreaks breaks) {
  if (!IsPlainFileName(fileName)) return ScriptFile();
  const std::string path = folder + platform::kPathSeparator + fileName;
  // Text mode is where the C library writes the system's line breaks.
  std::FILE* file = platform::CreateNewFile(path, breaks == LineBreaks::kSystem ? "w" : "wb").file;
  if (file != nullptr) std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  return ScriptFile(file);
}
