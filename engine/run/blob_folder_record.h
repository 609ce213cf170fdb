// The blob folder of the user's choice, named in the recovered folder for the
// wizard: the function library reads only the folders the wizard lists for
// it, and the scripts name that folder's files by its absolute path. The
// record comes from the run's own option, never from the database file.
#pragma once

#include <string>

// In the recovered folder (recovered_folder::kBlobFolderRecord): the blob
// folder's absolute path and a line end.
// False when the record cannot be made, written or closed; the system's last
// error then says why.
bool RecordBlobFolder(const std::string& recoveredFolder, const std::string& blobFolder);

// The wizard lists folders one a line, so a path holding a line end cannot
// reach the library: its blobs would not load.
bool RecordCarries(const std::string& blobFolder);
