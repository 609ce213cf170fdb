/*
 * Writes a settings file, applies it and reads the outcome from the run state. Switches turn on
 * for the exact value 1 alone, while an unusable table command or blob folder falls back to its
 * default. The run state outlives each test, so these checks also rely on ApplyUserSettings
 * replacing what an earlier call set.
 */
#include "run/run_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "run/run_state.h"
#include "scratch_folder.h"
#include "user_settings.h"

namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so the scratch folder and settings helper are not
// shared between tests.
class RunSettingsTest : public ::testing::Test {
 protected:
  void Settings(const std::string& text) { settings.Write(text); }
  portable_test::ScratchFolder folder;
  portable_test::UserSettings settings;
};

// The value is compared as text, not as a number: "01" and "1" with a trailing space both leave
// the switch off.
TEST_F(RunSettingsTest, LowLevelRecoveryOnlyForExactlyOne) {
  const std::pair<const char*, bool> cases[] = {
      {"LL_RECOVERY=1\n", true},   {"LL_RECOVERY=01\n", false}, {"LL_RECOVERY=yes\n", false},
      {"LL_RECOVERY=1 \n", false}, {"LL_RECOVERY=\n", false},   {"OTHER=1\n", false},
  };
  for (const auto& [text, on] : cases) {
    SCOPED_TRACE(text);
    Settings(text);
    ApplyUserSettings();
    EXPECT_EQ(TheRunState().LowLevelRecovery, on);
  }
}

TEST_F(RunSettingsTest, OldVersionsOnlyForExactlyOne) {
  const std::pair<const char*, bool> cases[] = {
      {"OLD_VERSIONS=1\n", true}, {"OLD_VERSIONS=yes\n", false}, {"OLD_VERSIONS=1 \n", false}, {"LL_RECOVERY=1\n", false},
  };
  for (const auto& [text, on] : cases) {
    SCOPED_TRACE(text);
    Settings(text);
    ApplyUserSettings();
    EXPECT_EQ(TheRunState().OldVersions, on);
  }
}

// The last case sets a different switch to 1, which must not turn this one on.
TEST_F(RunSettingsTest, KeepSuspectValuesOnlyForExactlyOne) {
  const std::pair<const char*, bool> cases[] = {
      {"KEEP_SUSPECT_VALUES=1\n", true}, {"KEEP_SUSPECT_VALUES=on\n", false},
      {"KEEP_SUSPECT_VALUES=1 \n", false}, {"OLD_VERSIONS=1\n", false},
  };
  for (const auto& [text, on] : cases) {
    SCOPED_TRACE(text);
    Settings(text);
    ApplyUserSettings();
    EXPECT_EQ(TheRunState().KeepSuspectValues, on);
  }
}

TEST_F(RunSettingsTest, TableCommandOfOneHundredCharactersCountsAsAbsent) {
  Settings("CREATE_COMMAND=RECREATE\n");
  ApplyUserSettings();
  EXPECT_EQ(TheRunState().TableCommand, "RECREATE");
  // 99 characters is the longest command accepted; one more and the default CREATE is back, not a
  // shortened text.
  Settings("CREATE_COMMAND=" + std::string(99, 'X') + "\n");
  ApplyUserSettings();
  EXPECT_EQ(TheRunState().TableCommand, std::string(99, 'X'));
  Settings("CREATE_COMMAND=" + std::string(100, 'X') + "\n");
  ApplyUserSettings();
  EXPECT_EQ(TheRunState().TableCommand, "CREATE");
}

TEST_F(RunSettingsTest, BlobPathIsUsedWhenItExistsOrCanBeMade) {
  std::string existing = folder.Text("blobs");
  fs::create_directory(folder / "blobs");
  Settings("BLOB_PATH=" + existing + "\n");
  ApplyUserSettings();
  EXPECT_EQ(TheRunState().BlobFolder, existing);

  std::string fresh = folder.Text("fresh");
  Settings("BLOB_PATH=" + fresh + "\n");
  ApplyUserSettings();
  EXPECT_EQ(TheRunState().BlobFolder, fresh);
  EXPECT_TRUE(fs::is_directory(folder / "fresh"));

  // Just the last folder of a path is created. Here its parent is missing too, so the setting is
  // dropped and the value from the previous step does not linger.
  Settings("BLOB_PATH=" + folder.Text("missing/parent") + "\n");
  ApplyUserSettings();
  EXPECT_FALSE(TheRunState().BlobFolder.has_value());

  // A name of 260 characters is refused, leaving no blob folder.
  Settings("BLOB_PATH=" + std::string(260, 'b') + "\n");
  ApplyUserSettings();
  EXPECT_FALSE(TheRunState().BlobFolder.has_value());
}

// Nothing is written first, so the defaults must come from ApplyUserSettings itself.
TEST_F(RunSettingsTest, MissingSettingsFileKeepsEveryDefault) {
  ApplyUserSettings();
  EXPECT_EQ(TheRunState().TableCommand, "CREATE");
  EXPECT_FALSE(TheRunState().LowLevelRecovery);
  EXPECT_FALSE(TheRunState().BlobFolder.has_value());
}

}  // namespace
