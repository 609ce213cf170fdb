// The user's settings pointed at a private store for the life of the object,
// empty until a test writes it: a file under XDG_CONFIG_HOME on posix, a
// registry key of the test's own under HKEY_CURRENT_USER on Windows.
#pragma once

#include <memory>
#include <string>

namespace portable_test {

class UserSettings {
 public:
  UserSettings();
  ~UserSettings();
  UserSettings(const UserSettings&) = delete;
  UserSettings& operator=(const UserSettings&) = delete;

  // NAME=value lines, one setting each, in place of everything stored before.
  void Write(const std::string& lines);

 private:
  struct Store;
  std::unique_ptr<Store> store_;
};

}  // namespace portable_test
