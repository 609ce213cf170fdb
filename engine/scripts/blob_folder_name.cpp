/*
 * Compares both folders as absolute paths and cuts the recovered folder off the front when the
 * blob folder lies inside it.
 */
#include "scripts/blob_folder_name.h"

#include <algorithm>

#include "paths/file_system_path.h"
#include "platform/platform.h"

std::string BlobFolderName(const std::string& recoveredFolder, const std::string& folder) {
  const std::string absolute = paths::AbsoluteFolder(folder);
  const std::string root = paths::AbsoluteFolder(recoveredFolder);
  // The separator test keeps /outer/b from passing as inside /out.
  if (absolute.size() <= root.size() + 1 || absolute.compare(0, root.size(), root) != 0 ||
      absolute[root.size()] != platform::kPathSeparator)
    return absolute + platform::kPathSeparator;
  std::string relative = absolute.substr(root.size() + 1);
  std::replace(relative.begin(), relative.end(), platform::kPathSeparator, '/');
  return relative + '/';
}
