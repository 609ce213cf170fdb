// How the scripts name a folder of blob data files to the loaders. The
// function library takes a relative path under the recovered folder the
// wizard rebuilds from, so a folder inside it is named relative to it: short
// whatever the output path, and still right when the recovered folder is
// moved or copied before the rebuild. A folder elsewhere (the user's
// --blob-folder) can only be named by its absolute path.
#pragma once

#include <string>

// The name ends in the separator the files' names follow. folder and
// recoveredFolder: as the run made them, in either separator. Relative names
// use '/', which the library takes on every system, so a folder recovered on
// one system rebuilds on another; absolute ones the system's own.
std::string BlobFolderName(const std::string& recoveredFolder, const std::string& folder);
