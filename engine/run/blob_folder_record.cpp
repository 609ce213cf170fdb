/*
 * Writes the blob folder's absolute path into a record file in the recovered folder, and tells
 * whether a path fits on one line of such a list.
 */
#include "run/blob_folder_record.h"

#include <cstdio>

#include "paths/file_system_path.h"
#include "platform/platform.h"
#include "platform/private_files.h"
#include "recovered_folder/folder_names.h"

bool RecordBlobFolder(const std::string& recoveredFolder, const std::string& blobFolder) {
  const std::string path = recoveredFolder + platform::kPathSeparator + recovered_folder::kBlobFolderRecord;
  std::FILE* record = platform::CreateNewFile(path, "wb").file;
  if (record == nullptr) return false;
  const std::string text = paths::AbsoluteFolder(blobFolder) + "\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), record) == text.size();
  // Closing comes first so that the file is closed after a short write too; buffered bytes may
  // fail only here.
  return std::fclose(record) == 0 && written;
}

bool RecordCarries(const std::string& blobFolder) {
  return blobFolder.find_first_of("\r\n") == std::string::npos;
}
