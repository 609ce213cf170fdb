// What makes two paths one file: the run keeps its input's identity so that
// nothing it writes (the log above all, whose path the caller chooses) can
// be that file, whatever the paths say.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

struct FileIdentity {
  uint64_t volume = 0;  // device, or the volume's serial number
  uint64_t file = 0;    // inode, or the file id
  bool operator==(const FileIdentity&) const = default;
};

// The file the path opens, links followed as an open follows them; nothing
// when the path names no file.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);
std::optional<FileIdentity> IdentityOfFile(std::FILE* file);

}  // namespace platform
