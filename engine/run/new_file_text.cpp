/*
 * Creates the file, writes the text in one call and closes it, and removes the file if either step
 * fails.
 */
#include "run/new_file_text.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/private_files.h"

std::optional<std::string> WriteNewFileText(const std::string& path, const std::string& text) {
  const platform::OpenedFile opened = platform::CreateNewFile(path, "wb");
  if (opened.file == nullptr) return path + ": " + platform::SystemErrorText(opened.error);
  // Cleared so that an error read below stems from this write.
  platform::ClearLastSystemError();
  const bool whole = std::fwrite(text.data(), 1, text.size(), opened.file) == text.size();
  int error = whole ? 0 : platform::LastSystemError();
  // The close flushes buffered bytes, so it can fail after a good write; an error of the write
  // itself is kept.
  if (std::fclose(opened.file) != 0 && error == 0) error = platform::LastSystemError();
  if (!whole || error != 0) {
    platform::RemoveFile(path);
    return path + ": " + platform::SystemErrorText(error);
  }
  return std::nullopt;
}
