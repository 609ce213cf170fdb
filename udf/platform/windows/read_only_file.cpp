/*
 * Opens a disk file through a UTF-8 path, refuses directories, devices and links by inspecting the
 * opened handle, and serves reads at explicit offsets. The size is taken once at opening and
 * bounds each later read. The handle travels as an integer in the object, which closes it on
 * destruction.
 */
#include "platform/read_only_file.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace vorl_udf {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// The scripts name the files in UTF-8; an invalid sequence opens nothing.
std::wstring WidePath(const std::string& path) {
  if (path.empty() || path.size() > INT_MAX) return {};
  const int length = static_cast<int>(path.size());
  // The first call only measures. Because the length is passed explicitly, the count excludes a
  // terminator, and the second call fills exactly that many characters.
  int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, wide.data(), needed);
  return wide;
}

}  // namespace

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::Open(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return nullptr;
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target,
  // which the attribute check below then refuses, as O_NOFOLLOW does on posix.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info {};
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  // The checks query the open handle rather than the path, so they describe the very file that
  // will be read.
  if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & refused) != 0 ||
      GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return nullptr;
  }
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(reinterpret_cast<std::intptr_t>(file), size));
}

ReadOnlyFile::~ReadOnlyFile() { CloseHandle(AsHandle(handle_)); }

bool ReadOnlyFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (offset > size_ || out.size() > size_ - offset) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    // On this synchronous handle the structure supplies the read position, split into two 32-bit
    // halves.
    OVERLAPPED position {};
    position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    // ReadFile counts in 32 bits, so a 3 GiB request takes at least three rounds of up to 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), out.data() + done, chunk, &got, &position) || got == 0)
      return false;  // the file shrank or failed under us
    done += got;
  }
  return true;
}

}  // namespace vorl_udf
