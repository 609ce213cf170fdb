// The function library's file reading on Windows: the server hands it the
// UTF-8 path the scripts name, and it reads only plain files that lie where
// the folder and the names given say.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/read_only_file.h"

namespace fs = std::filesystem;

namespace {

class UdfFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each process works in its own subfolder of a shared parent. TearDown therefore removes the
    // parent with the overload that does not throw, since another run may still be using it.
    folder_ = fs::temp_directory_path() / fs::path(u8"vorl_udf-数据") / std::to_string(GetCurrentProcessId());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::remove_all(folder_);
    std::error_code ignored;
    fs::remove(folder_.parent_path(), ignored);  // only when empty
  }

  // The path as the server passes it: UTF-8 text.
  static std::string Utf8(const fs::path& path) {
    // In C++20 u8string returns char8_t text, which does not convert to std::string; the bytes are
    // copied unchanged.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  }

  fs::path folder_;
};

TEST_F(UdfFiles, ANonAsciiPathIsReadWithinItsSizeOnly) {
  fs::create_directories(folder_ / fs::path(u8"Tabelle ü"));
  {
    std::ofstream out(folder_ / fs::path(u8"Tabelle ü") / "blob_data0.dat", std::ios::binary);
    out << "0123456789";
  }
  auto opened = vorl_udf::ReadOnlyFile::Open({Utf8(folder_), {Utf8(fs::path(u8"Tabelle ü")), "blob_data0.dat"}});
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Size(), 10u);
  struct Case {
    std::uint64_t offset;
    std::size_t length;
    bool readable;
  };
  const Case cases[] = {{0, 4, true}, {6, 4, true}, {7, 4, false}, {10, 0, true}, {11, 0, false}};
  for (const Case& c : cases) {
    std::array<std::uint8_t, 8> buffer {};
    EXPECT_EQ(opened->ReadAt(c.offset, std::span(buffer.data(), c.length)), c.readable) << c.offset;
  }
  std::array<std::uint8_t, 4> tail {};
  ASSERT_TRUE(opened->ReadAt(6, tail));
  EXPECT_EQ(std::string(tail.begin(), tail.end()), "6789");
}

TEST_F(UdfFiles, WhatIsNoPlainFileIsRefused) {
  fs::create_directories(folder_ / "sub");
  const std::string folder = Utf8(folder_);
  EXPECT_EQ(vorl_udf::ReadOnlyFile::Open({folder, {"sub"}}), nullptr);
  EXPECT_EQ(vorl_udf::ReadOnlyFile::Open({folder, {"missing.dat"}}), nullptr);
  EXPECT_EQ(vorl_udf::ReadOnlyFile::Open({folder, {std::string("bad \xff utf-8.dat")}}), nullptr);
  EXPECT_EQ(vorl_udf::ReadOnlyFile::Open({folder, {}}), nullptr);
  EXPECT_EQ(vorl_udf::ReadOnlyFile::Open({"", {"blob_data0.dat"}}), nullptr);
}

}  // namespace
