#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/read_only_file.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr intptr_t kNoHandle = -1;  // INVALID_HANDLE_VALUE's bits

}  // namespace

ReadOnlyFile::~ReadOnlyFile() { Close(); }

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    // The handle held so far would leak if it were overwritten.
    Close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

bool ReadOnlyFile::Open(const std::string& path, FileKinds) {
  Close();
  refusedKind_ = false;
  // Sharing read and write lets a salvage run beside a server that still
  // holds the file open. A disk or volume is not read here, whatever the
  // caller accepts: its size needs a device request of its own.
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A pipe or a console is no file on a disk; neither is a folder or a device.
  BY_HANDLE_FILE_INFORMATION info {};
  const bool onDisk = GetFileType(file) == FILE_TYPE_DISK;
  const bool described = onDisk && GetFileInformationByHandle(file, &info);
  if (!described || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    const DWORD saved = GetLastError();
    refusedKind_ = !onDisk || described;
    CloseHandle(file);
    SetLastError(refusedKind_ ? ERROR_ACCESS_DENIED : saved);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

void ReadOnlyFile::Close() {
  if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
  // Marks the file closed, so that a second Close or the destructor does nothing.
  handle_ = kNoHandle;
}

bool ReadOnlyFile::IsOpen() const { return handle_ != kNoHandle; }

int64_t ReadOnlyFile::Size() const {
  LARGE_INTEGER size {};
  if (handle_ == kNoHandle || !GetFileSizeEx(AsHandle(handle_), &size)) return -1;
  return static_cast<int64_t>(size.QuadPart);
}

int64_t ReadOnlyFile::ModifiedTime() const {
  FILETIME written{};
  if (handle_ == kNoHandle || !GetFileTime(AsHandle(handle_), nullptr, nullptr, &written)) return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
}

int64_t ReadOnlyFile::ReadAt(uint64_t offset, void* buffer, size_t length) const {
  if (handle_ == kNoHandle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  // One ReadFile moves at most a DWORD's worth; the offset rides in the
  // OVERLAPPED, so reads need no shared file position.
  while (done < length) {
    const uint64_t at = offset + done;
    OVERLAPPED position {};
    // The offset travels as two 32-bit halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1.
    position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    // At most 1 GiB goes into one call, so a request for 2.5 GiB takes at least three rounds.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(length - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), out + done, chunk, &got, &position)) {
      // A read that starts at or past the end reports this error; it ends the loop and the bytes
      // read so far count.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      // Any other failure answers -1, even after earlier rounds read some bytes.
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return static_cast<int64_t>(done);
}

}  // namespace platform
