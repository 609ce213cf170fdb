// The Windows platform layer, run as a Windows program: UTF-8 paths at the
// wide file calls, reads by offset, the settings key in the registry and the
// factory defaults beside the module.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "paths/file_system_path.h"
#include "platform/platform.h"
#include "platform/private_files.h"
#include "platform/read_only_file.h"
#include "platform/settings_key.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own under the system's temporary folder, named outside
// every ANSI code page so that a narrow call anywhere would miss it.
class TempFolder {
 public:
  // The process id keeps test programs that run side by side apart, but two of these objects alive
  // in one process would share a folder, and the second would empty it for the first. The removal
  // clears what an aborted run with the same id left.
  TempFolder() {
    path_ = platform::SystemTempPath() + "\\kestrune-тест-数据-" + std::to_string(platform::ProcessId());
    fs::remove_all(paths::FileSystemPath(path_));
    EXPECT_TRUE(platform::EnsureFolder(path_));
  }
  ~TempFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw, since an exception leaving a destructor
    // would end the whole test program.
    fs::remove_all(paths::FileSystemPath(path_), ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A registry key of the test's own under HKEY_CURRENT_USER, which the engine
// reads in place of the user's key while it exists.
class TestSettingsKey {
 public:
  TestSettingsKey() {
    // Values left by an aborted run must go first: creating a key that already exists only opens
    // it and would keep them.
    RegDeleteKeyW(HKEY_CURRENT_USER, kPath);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    SetEnvironmentVariableW(L"KESTRUNE_SETTINGS_KEY", kPath);
  }
  ~TestSettingsKey() {
    RegCloseKey(key_);
    RegDeleteKeyW(HKEY_CURRENT_USER, kPath);
    SetEnvironmentVariableW(L"KESTRUNE_SETTINGS_KEY", nullptr);
  }
  void SetText(const wchar_t* name, const std::wstring& value) {
    // The registry counts bytes and wants the terminator included: RECREATE has 8 characters, so
    // (8 + 1) * 2 = 18 bytes are stored.
    RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  void SetNumber(const wchar_t* name, DWORD value) {
    RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

 private:
  static constexpr wchar_t kPath[] = L"Software\\Brindlewood\\Kestrune platform test";
  HKEY key_ = nullptr;
};

void WriteFile(const std::string& path, const std::string& content) {
  std::FILE* file = platform::CreateNewFile(path, "wb").file;
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

TEST(WindowsPaths, SeparatorsAreBackslashAndSlash) {
  EXPECT_EQ(platform::kPathSeparator, '\\');
  EXPECT_TRUE(platform::IsPathSeparator('\\'));
  EXPECT_TRUE(platform::IsPathSeparator('/'));
  EXPECT_FALSE(platform::IsPathSeparator(':'));
  const std::string temp = platform::SystemTempPath();
  ASSERT_FALSE(temp.empty());
  // TempFolder puts its own backslash after this path, so it has to come without one.
  EXPECT_FALSE(platform::IsPathSeparator(temp.back())) << temp;
}

TEST(WindowsFiles, NonAsciiNamesAreWrittenFoundAndReadByOffset) {
  TempFolder folder;
  const std::string path = folder.Path() + "\\数据 ü.gdb";
  std::string content(70000, '\0');
  // As 7 is odd, the bytes repeat only every 256 positions, and a read from a slightly wrong
  // offset shows. Byte 38 is 266, cut to 10, a line feed, which text mode would write as two
  // bytes.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  WriteFile(path, content);
  EXPECT_TRUE(fs::is_regular_file(paths::FileSystemPath(path)));

  platform::ReadOnlyFile file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.Size(), 70000);
  struct Case {
    uint64_t offset;
    size_t length;
    int64_t expected;
  };
  // Of 70000 bytes, 69990 leaves 10, and a read at the end or past it gives 0, not an error. Cut
  // to 32 bits, the offset 2^40 would become 0 and deliver 8 bytes, so the last case shows that
  // the upper half counts.
  const Case cases[] = {
      {0, 16, 16}, {65530, 100, 100}, {69990, 100, 10}, {70000, 8, 0}, {uint64_t{1} << 40, 8, 0},
  };
  for (const Case& c : cases) {
    std::string buffer(c.length, '\x55');
    EXPECT_EQ(file.ReadAt(c.offset, buffer.data(), c.length), c.expected) << c.offset;
    if (c.expected > 0) {
      EXPECT_EQ(buffer.substr(0, static_cast<size_t>(c.expected)),
                content.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.expected)));
    }
  }
}

TEST(WindowsFiles, OpeningWhatIsNoFileFailsWithTheSystemsReason) {
  TempFolder folder;
  platform::ReadOnlyFile file;
  EXPECT_FALSE(file.Open(folder.Path() + "\\missing.gdb"));
  const std::string text = platform::SystemErrorText(platform::LastSystemError());
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_FALSE(file.Open(folder.Path()));
  EXPECT_FALSE(file.IsOpen());
  char byte = 0;
  // With no file open the answer is -1, which keeps a failure apart from the 0 of a read at the
  // end.
  EXPECT_EQ(file.ReadAt(0, &byte, 1), -1);
}

TEST(WindowsFiles, EnsureFolderMakesANonAsciiFolderOnce) {
  TempFolder folder;
  const std::string child = folder.Path() + "\\Восстановлено";
  EXPECT_TRUE(platform::EnsureFolder(child));
  EXPECT_TRUE(platform::EnsureFolder(child));
  EXPECT_TRUE(fs::is_directory(paths::FileSystemPath(child)));
  EXPECT_FALSE(platform::EnsureFolder(folder.Path() + "\\no\\such\\parent"));
  EXPECT_GT(platform::FreeSpace(folder.Path()), 0u);
}

TEST(WindowsSettings, TheUserKeyIsReadFromTheRegistryWithTheFilesLimits) {
  TestSettingsKey registry;
  registry.SetText(L"CREATE_COMMAND", L"RECREATE");
  registry.SetText(L"BLOB_PATH", L"C:\\Blobs\\数据");
  registry.SetNumber(L"LL_RECOVERY", 1);
  registry.SetText(L"ADMIN_PASSWORD", std::wstring(40, L'x'));
  auto key = platform::SettingsKey::OpenUserKey();
  ASSERT_TRUE(key.has_value());
  struct Case {
    const char* name;
    size_t bufferSize;
    std::optional<std::string> expected;
  };
  // The buffer size counts the terminator, so "1" just fits in 2, and the number comes back as
  // decimal text. A value too long is withheld whole, not cut, and looks to the caller like
  // OLD_VERSIONS, which was not set.
  const Case cases[] = {
      {"CREATE_COMMAND", 100, "RECREATE"},
      {"BLOB_PATH", 260, "C:\\Blobs\\数据"},
      {"LL_RECOVERY", 2, "1"},
      {"ADMIN_PASSWORD", 40, std::nullopt},  // 40 characters need 41 bytes
      {"ADMIN_PASSWORD", 41, std::string(40, 'x')},
      {"OLD_VERSIONS", 2, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(key->ReadString(c.name, c.bufferSize), c.expected) << c.name;
}

TEST(WindowsSettings, AMissingUserKeyIsNoKey) {
  SetEnvironmentVariableW(L"KESTRUNE_SETTINGS_KEY", L"Software\\Brindlewood\\Kestrune no such key");
  EXPECT_FALSE(platform::SettingsKey::OpenUserKey().has_value());
  // Cleared so that later tests in this process do not inherit the name.
  SetEnvironmentVariableW(L"KESTRUNE_SETTINGS_KEY", nullptr);
}

TEST(WindowsEnvironment, ValuesAreUtf8) {
  // This call changes the process environment but not the C runtime's copy, so a lookup through
  // getenv would miss the value.
  SetEnvironmentVariableW(L"KESTRUNE_TEST_VALUE", L"数据");
  EXPECT_EQ(platform::EnvironmentValue("KESTRUNE_TEST_VALUE"), "数据");
  SetEnvironmentVariableW(L"KESTRUNE_TEST_VALUE", nullptr);
  EXPECT_FALSE(platform::EnvironmentValue("KESTRUNE_TEST_VALUE").has_value());
}

}  // namespace
