/*
 * Points XDG_CONFIG_HOME at a scratch folder and writes the settings file below it.
 */
#include <fstream>

#include "environment_variable.h"
#include "scratch_folder.h"
#include "user_settings.h"

namespace portable_test {

// The order matters: configHome takes its value from folder, and, destroyed first, restores the
// variable before the folder is removed.
struct UserSettings::Store {
  ScratchFolder folder{"kestrune-settings"};
  EnvironmentVariable configHome{"XDG_CONFIG_HOME", PathText(folder.path())};
};

UserSettings::UserSettings() : store_(std::make_unique<Store>()) {}

UserSettings::~UserSettings() = default;

void UserSettings::Write(const std::string& lines) {
  const std::filesystem::path file = store_->folder / "Brindlewood" / "Kestrune.conf";
  std::filesystem::create_directories(file.parent_path());
  // Opening the file truncates it, so nothing of an earlier write remains.
  std::ofstream(file, std::ios::binary) << lines;
}

}  // namespace portable_test
