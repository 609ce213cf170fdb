// The folders the file functions read from: the recovered folder the wizard
// installed the library for, and the blob folder of its run where that lies
// elsewhere. The wizard names them in a file beside the
// installed library, which the library reads once; SQL can neither write
// that file nor hand the library another, and a library copied anywhere
// without it reads nothing at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/read_only_file.h"

namespace vorl_udf {

// The file beside the library: one absolute folder path a line, UTF-8. The
// wizard writes the recovered folder there first, as it was named and
// without links, and then the blob folder the run recorded when it lies
// elsewhere: the scripts name the files of the recovered folder relative to
// it and those of another blob folder by its absolute path.
inline constexpr char kReadableFolderFile[] = "vorl_udf.folders";

// The folders the file's text names; lines that are no absolute path, and
// the root of a file system, are left out.
std::vector<std::string> ParseReadableFolders(std::string_view text);

// A data file argument of FILE2BLOB or DATAFILE2BLOB as a path under one of
// the folders: an absolute path must lie under one of them, a relative one
// is taken under the first. Empty for anything else, for a "." or ".." step,
// and for a file not named as the engine names blob data files.
std::optional<PathUnderFolder> ConfinePath(std::string_view argument, const std::vector<std::string>& folders);

}  // namespace vorl_udf
