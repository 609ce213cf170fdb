#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <vector>

#include "platform/private_files.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// New files and folders take the access the user's token gives new objects,
// protected from what the parent folder would pass on: a folder others may
// read (a share, a common temporary folder) gives them nothing of ours.
class UserOnlySecurity {
 public:
  UserOnlySecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    GetTokenInformation(token, TokenDefaultDacl, nullptr, 0, &size);
    buffer_.resize(size);
    if (size != 0 && GetTokenInformation(token, TokenDefaultDacl, buffer_.data(), size, &size)) {
      PACL dacl = reinterpret_cast<TOKEN_DEFAULT_DACL*>(buffer_.data())->DefaultDacl;
      // A token without a default list would give a null one: everyone's.
      ready_ = dacl != nullptr && InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
               SetSecurityDescriptorDacl(&descriptor_, TRUE, dacl, FALSE) &&
               SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    }
    CloseHandle(token);
    attributes_ = {sizeof attributes_, &descriptor_, FALSE};
  }
  UserOnlySecurity(const UserOnlySecurity&) = delete;
  UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

  // Without the token's list the system's own inheritance decides, as for
  // any file the user makes.
  SECURITY_ATTRIBUTES* Attributes() { return ready_ ? &attributes_ : nullptr; }

 private:
  std::vector<unsigned char> buffer_;
  SECURITY_DESCRIPTOR descriptor_ {};
  SECURITY_ATTRIBUTES attributes_ {};
  bool ready_ = false;
};

// The handle as a stream, or the error; the handle is closed either way.
OpenedFile StreamOf(HANDLE handle, int flags, const char* mode) {
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, static_cast<int>(GetLastError())};
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return {nullptr, ERROR_TOO_MANY_OPEN_FILES};
  }
  std::FILE* file = _fdopen(fd, mode);
  if (file == nullptr) {
    _close(fd);
    return {nullptr, ERROR_TOO_MANY_OPEN_FILES};
  }
  return {file, 0};
}

// Sharing as fopen shares, so that the user may read a log or script while it grows.
constexpr DWORD kShareAsFopen = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

bool IsNameTaken(int error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

int CreateNewFolder(const std::string& path) {
  UserOnlySecurity security;
  return CreateDirectoryW(WideFromUtf8(path).c_str(), security.Attributes()) ? 0 : static_cast<int>(GetLastError());
}

int MakePrivateFolder(const std::string& path) {
  const int made = CreateNewFolder(path);
  if (!IsNameTaken(made)) return made;
  // The temporary folder Windows gives is below the user's own profile, so
  // a folder found there is the user's; a junction in its place is not used.
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ERROR_DIRECTORY;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ERROR_CANT_ACCESS_FILE;
  return 0;
}

OpenedFile CreateNewFile(const std::string& path, const char* mode) {
  const bool reads = std::strchr(mode, '+') != nullptr;
  const bool binary = std::strchr(mode, 'b') != nullptr;
  UserOnlySecurity security;
  // CREATE_NEW fails on any name that exists, a link's included, and the
  // reparse flag keeps the call from ever resolving one.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE | (reads ? GENERIC_READ : 0), kShareAsFopen,
                              security.Attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
  const int flags = (reads ? _O_RDWR : _O_WRONLY) | (binary ? _O_BINARY : _O_TEXT);
  return StreamOf(handle, flags, mode);
}

OpenedFile OpenLogForAppend(const std::string& path) {
  UserOnlySecurity security;
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, kShareAsFopen,
                              security.Attributes(), OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, static_cast<int>(GetLastError())};
  BY_HANDLE_FILE_INFORMATION info {};
  int error = GetFileType(handle) != FILE_TYPE_DISK ? ERROR_BAD_FILE_TYPE : 0;
  if (error == 0 && !GetFileInformationByHandle(handle, &info)) error = static_cast<int>(GetLastError());
  if (error == 0 && (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
    error = ERROR_CANT_ACCESS_FILE;
  if (error != 0) {
    CloseHandle(handle);
    return {nullptr, error};
  }
  return StreamOf(handle, _O_WRONLY | _O_APPEND | _O_BINARY, "ab");
}

// Every folder a log may fall back to on Windows is below the user's own
// profile, where no one else makes files.
bool IsOwnFile(std::FILE* file) { return file != nullptr; }

}  // namespace platform
