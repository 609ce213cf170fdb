#include "platform/read_only_file.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <utility>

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

class Handle {
 public:
  explicit Handle(HANDLE value) : value_(value) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (IsOpen()) CloseHandle(value_);
  }
  bool IsOpen() const { return value_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return value_; }
  HANDLE Release() { return std::exchange(value_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE value_;
};

// Where the system says an open file or folder really is, links resolved.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);
  }
  return {};
}

}  // namespace

// Windows opens a path in one call, so instead of a walk the file's real
// place is compared with the folder's real place and the names given: a
// junction or link on the way makes them differ, and the file is refused.
std::unique_ptr<ReadOnlyFile> ReadOnlyFile::Open(const PathUnderFolder& path) {
  const std::wstring folderPath = WidePath(path.folder);
  if (folderPath.empty() || path.names.empty()) return nullptr;
  std::wstring below;
  for (const std::string& name : path.names) {
    const std::wstring wide = WidePath(name);
    if (wide.empty()) return nullptr;
    below += L'\\' + wide;
  }
  const Handle folder(CreateFileW(folderPath.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.IsOpen()) return nullptr;
  const std::wstring folderFinal = FinalPath(folder.Get());
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target,
  // which the attribute check below then refuses, as O_NOFOLLOW does on posix.
  Handle file(CreateFileW((folderPath + below).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (folderFinal.empty() || !file.IsOpen()) return nullptr;
  BY_HANDLE_FILE_INFORMATION info {};
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (!GetFileInformationByHandle(file.Get(), &info) || (info.dwFileAttributes & refused) != 0 ||
      GetFileType(file.Get()) != FILE_TYPE_DISK)
    return nullptr;
  const std::wstring expected = folderFinal + below;
  const std::wstring actual = FinalPath(file.Get());
  if (actual.empty() || expected.size() > INT_MAX || actual.size() > INT_MAX ||
      CompareStringOrdinal(actual.c_str(), static_cast<int>(actual.size()), expected.c_str(),
                           static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL)
    return nullptr;
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return std::unique_ptr<ReadOnlyFile>(new ReadOnlyFile(reinterpret_cast<std::intptr_t>(file.Release()), size));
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

std::string LibraryFolder() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&LibraryFolder), &self))
    return {};
  std::wstring wide(32768, L'\0');
  const DWORD length = GetModuleFileNameW(self, wide.data(), static_cast<DWORD>(wide.size()));
  if (length == 0 || length >= wide.size()) return {};
  wide.resize(length);
  const std::size_t separator = wide.find_last_of(L"\\/");
  if (separator == std::wstring::npos || separator == 0) return {};
  wide.resize(separator);
  const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  if (needed <= 0) return {};
  std::string folder(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), folder.data(), needed, nullptr,
                      nullptr);
  return folder;
}

}  // namespace vorl_udf
