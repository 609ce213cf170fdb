// Files and folders a run writes. Their names come from a hostile database
// file and from folders other users may write to, so each is made new, for
// the user alone, and never through a link: a name already taken, by a file
// or by a link planted in advance, is a failure, never something to reuse.
// Failures carry the system error so that callers can report it.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

struct OpenedFile {
  std::FILE* file = nullptr;  // nullptr when it failed
  int error = 0;              // the system error then
};

// Makes a new folder only the user can enter (0700; on Windows the user's
// default ACL). 0, or the system error: the name's being taken, by anything,
// is one.
int CreateNewFolder(const std::string& path);

// True for the error of a name that is taken.
bool IsNameTaken(int error);

// Makes path a folder only the user can use: a new one, or the user's own
// real folder (no link), closed to others when it was not. 0 or the error.
int MakePrivateFolder(const std::string& path);

// Creates a new file for the user alone (0600), failing when the name
// exists, a link included. mode is fopen's for a new file: "w", "wb", "w+b".
OpenedFile CreateNewFile(const std::string& path, const char* mode);

// Opens a log for appending, created for the user alone when missing. Refuses
// a link in the last part of the path and anything but a regular file (a
// FIFO would block, a device never fill), without blocking on either.
OpenedFile OpenLogForAppend(const std::string& path);

// True when the user running this process owns the open file. A log in a
// shared folder may be a file someone else made there to read it.
bool IsOwnFile(std::FILE* file);

}  // namespace platform
