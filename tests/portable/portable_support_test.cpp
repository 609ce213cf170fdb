// The tests' own system helpers, on every system the tests run on: what they
// set is what the engine then sees, and what they change is undone afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "environment_variable.h"
#include "platform/platform.h"
#include "platform/settings_key.h"
#include "scratch_folder.h"
#include "user_settings.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace {

using portable_test::EnvironmentValue;
using portable_test::EnvironmentVariable;

TEST(EnvironmentVariable, TheEngineSeesTheValueUntilTheOldOneIsBack) {
  struct Case {
    std::optional<std::string> before, during;
  };
  // No value stands for a variable that is not set: the cases add one, replace one, remove one,
  // and add one whose text is not ASCII.
  const Case cases[] = {
      {std::nullopt, "set"}, {"old", "new"}, {"old", std::nullopt}, {std::nullopt, "数据 ü"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.value_or("(none)") + " -> " + c.during.value_or("(none)"));
    portable_test::SetEnvironmentValue("KESTRUNE_PORTABLE_TEST", c.before);
    {
      // The inner block ends this object's life, so the two checks after it see what the
      // destructor put back.
      EnvironmentVariable variable("KESTRUNE_PORTABLE_TEST", c.during);
      EXPECT_EQ(platform::EnvironmentValue("KESTRUNE_PORTABLE_TEST"), c.during);
    }
    EXPECT_EQ(EnvironmentValue("KESTRUNE_PORTABLE_TEST"), c.before);
    EXPECT_EQ(platform::EnvironmentValue("KESTRUNE_PORTABLE_TEST"), c.before);
  }
  portable_test::SetEnvironmentValue("KESTRUNE_PORTABLE_TEST", std::nullopt);
}

TEST(ScratchFolder, IsFreshNamedInTheSystemsSeparatorsAndGoneAfterwards) {
  fs::path kept;
  {
    // Both are alive at once and share the default prefix, so only the drawn part of the name can
    // tell them apart.
    portable_test::ScratchFolder first, second;
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(fs::is_empty(first.path()));
    const std::string file = first.Text("file.txt");
    EXPECT_EQ(file, first.Text() + platform::kPathSeparator + "file.txt");
    // The folder "sub" does not exist yet, so the write has to make it. The mixed line ends come
    // back unchanged only if neither side translates them.
    portable_test::WriteWholeFile(first / "sub" / "file.txt", "a\r\nb\n");
    EXPECT_EQ(portable_test::ReadWholeFile(first / "sub" / "file.txt"), "a\r\nb\n");
    kept = first.path();
  }
  // Needs KESTRUNE_KEEP_TEMP unset or 0, as the destructor otherwise leaves the folder in place.
  EXPECT_FALSE(fs::exists(kept));
}

TEST(UserSettings, TheEngineReadsOnlyWhatWasWrittenLast) {
  portable_test::UserSettings settings;
  // Nothing has been written yet, so there is no key to open, rather than an empty one.
  EXPECT_FALSE(platform::SettingsKey::OpenUserKey().has_value());
  settings.Write("LL_RECOVERY=1\nCREATE_COMMAND=RECREATE\n");
  auto key = platform::SettingsKey::OpenUserKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->ReadString("LL_RECOVERY", 2), "1");
  EXPECT_EQ(key->ReadString("CREATE_COMMAND", 100), "RECREATE");
  // The second write leaves LL_RECOVERY out, so it must read as absent, while CREATE_COMMAND is
  // there without text and must read as an empty string.
  settings.Write("CREATE_COMMAND=\n");
  key = platform::SettingsKey::OpenUserKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_FALSE(key->ReadString("LL_RECOVERY", 2).has_value());
  EXPECT_EQ(key->ReadString("CREATE_COMMAND", 100), "");
}

}  // namespace
