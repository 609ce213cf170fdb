// A file whose header page is lost: the page size and the version read from
// the other pages of the corpus's files, each copy damaged by the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_version.h"
#include "child_process.h"
#include "file_text.h"
#include "logger/logger.h"
#include "pages/lost_header.h"
#include "pages/ods_support.h"
#include "pages/page_reader.h"
#include "platform/read_only_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Expected {
  const char* file;
  uint16_t pageSize;
  uint8_t major;
  bool certain;  // Firebird 3 on: the pages carry their own numbers
};

const Expected kFiles[] = {
    {"activity_ods10_0.fdb", 8192, 11, false},  {"fb20_test_ods11_0.fdb", 4096, 11, false},
    {"fb25_test_ods11_2.fdb", 4096, 11, false}, {"hospital_ods11_2.fdb", 8192, 11, false},
    {"fb30_test_ods12_1.fdb", 8192, 12, true},
};

fs::path CopyWithoutHeader(const fs::path& folder, const char* name, const char* fill) {
  const fs::path copy = folder / (std::string(fill) + "_" + name);
  kestrune::test::ProcessRequest damage;
  damage.argv = {KESTRUNE_DAMAGE_PROGRAM, "--pages", "0", "--fill", fill,
                 (fs::path(KESTRUNE_CORPUS_DIR) / name).string(), copy.string()};
  EXPECT_EQ(kestrune::test::RunProcess(damage).exitCode, 0);
  return copy;
}

TEST(LostHeader, PageSizeAndVersionComeFromTheOtherPages) {
  const kestrune::test::TempDir folder("kestrune-lost-header");
  for (const Expected& expected : kFiles) {
    SCOPED_TRACE(expected.file);
    for (const char* fill : {"zero", "random"}) {
      const fs::path copy = CopyWithoutHeader(folder.path(), expected.file, fill);
      platform::ReadOnlyFile file;
      ASSERT_TRUE(file.Open(copy.string()));
      const auto pageSize = InferPageSize(file);
      ASSERT_TRUE(pageSize.has_value());
      EXPECT_EQ(*pageSize, expected.pageSize);
      const InferredStructure inferred = InferOdsVersion(file, *pageSize, CancelFlag());
      EXPECT_TRUE(inferred.ods.IsFirebird());
      EXPECT_EQ(inferred.ods.major, expected.major);
      EXPECT_EQ(inferred.certain, expected.certain);
    }
  }
}

// The pages of files older than Firebird 3 carry no numbers; their version
// shows in the lengths of the catalogue's records, which each version lays
// out its own way. Versions that lay them out alike cannot be told apart:
// the file's own version is then among the alike ones.
TEST(LostHeader, FilesOlderThanFirebird3AreToldApartByTheirCatalogueRecords) {
  struct Case {
    const char* file;
    OdsVersion own;
  };
  constexpr uint8_t kFirebird = OdsVersion::kFirebirdFlag;
  const Case cases[] = {
      {"activity_ods10_0.fdb", {kFirebird, 10, 0}}, {"employee_ods11_1.gdb", {kFirebird, 11, 1}},
      {"fb20_test_ods11_0.fdb", {kFirebird, 11, 0}}, {"fb21_test_ods11_1.fdb", {kFirebird, 11, 1}},
      {"fb25_test_ods11_2.fdb", {kFirebird, 11, 2}}, {"hospital_ods11_2.fdb", {kFirebird, 11, 2}},
  };
  const std::vector<OdsVersion> candidates = {{kFirebird, 11, 2}, {kFirebird, 11, 1}, {kFirebird, 11, 0},
                                              {kFirebird, 10, 1}, {kFirebird, 10, 0}};
  const kestrune::test::TempDir folder("kestrune-lost-header");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path copy = CopyWithoutHeader(folder.path(), c.file, "random");
    PageReader pages(Log());
    ASSERT_TRUE(pages.Open(copy.string(), candidates.front(), CancelFlag(), 0));
    const CatalogueVersion chosen = ChooseCatalogueVersion(pages, candidates, CancelFlag());
    EXPECT_GT(chosen.fittingRecords, 500u);
    std::vector<std::string> fitting = {OdsText(chosen.ods)};
    for (const OdsVersion& other : chosen.alike) fitting.push_back(OdsText(other));
    EXPECT_NE(std::find(fitting.begin(), fitting.end(), OdsText(c.own)), fitting.end());
    // Firebird 2.5's layouts are its own: its files and no others fit them.
    EXPECT_EQ(fitting.front() == OdsText({kFirebird, 11, 2}), c.own.minor == 2 && c.own.major == 11);
  }
}

// The scripts of a whole run, by name, without the folder's own path and
// the line that names the version they were read as.
std::map<std::string, std::string> RecoveredScripts(const fs::path& database, const fs::path& output) {
  fs::create_directories(output);
  kestrune::test::ProcessRequest run;
  run.argv = {KESTRUNE_PROGRAM, database.string(), output.string()};
  EXPECT_EQ(kestrune::test::RunProcess(run).exitCode, 0);
  std::map<std::string, std::string> scripts;
  for (const auto& folder : fs::directory_iterator(output)) {
    if (!folder.is_directory()) continue;
    const std::string prefix = folder.path().string() + "/";
    for (const auto& file : fs::directory_iterator(folder.path())) {
      if (file.path().extension() != ".sql") continue;
      std::string text = kestrune::test::ReadWhole(file.path());
      for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) text.erase(at, prefix.size());
      // Each script names the version it was recovered from, which differs.
      const std::string stamp = "/* Recovered from ODS ";
      for (size_t at = text.find(stamp); at != std::string::npos; at = text.find(stamp, at)) {
        const size_t end = text.find("*/", at + stamp.size());
        if (end == std::string::npos) break;
        text.erase(at, end + 2 - at);
      }
      scripts[file.path().filename().string()] = text;
    }
  }
  return scripts;
}

// Read as the version its catalogue records fit, an older file whose header
// is lost gives the scripts its whole copy gives: read as another version,
// its domains, views and routines came out cut or shifted.
TEST(LostHeader, AnOlderFileWithoutItsHeaderGivesTheScriptsOfItsWholeCopy) {
  const kestrune::test::TempDir folder("kestrune-lost-header");
  for (const char* name : {"activity_ods10_0.fdb", "employee_ods11_1.gdb", "fb20_test_ods11_0.fdb"}) {
    SCOPED_TRACE(name);
    // Both under one name, which the scripts repeat.
    const fs::path whole = folder.path() / name / "whole" / name;
    const fs::path lost = folder.path() / name / "lost" / name;
    fs::create_directories(whole.parent_path());
    fs::create_directories(lost.parent_path());
    fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / name, whole);
    fs::rename(CopyWithoutHeader(folder.path(), name, "zero"), lost);
    const auto expected = RecoveredScripts(whole, whole.parent_path() / "out");
    const auto scripts = RecoveredScripts(lost, lost.parent_path() / "out");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(scripts, expected);
  }
}

TEST(LostHeader, AFileOfNoPagesHasNoPageSize) {
  const kestrune::test::TempDir folder("kestrune-lost-header");
  const fs::path empty = folder.path() / "zeros.fdb";
  {
    std::FILE* out = std::fopen(empty.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const std::string zeros(64 * 1024, '\0');
    std::fwrite(zeros.data(), 1, zeros.size(), out);
    std::fclose(out);
  }
  platform::ReadOnlyFile file;
  ASSERT_TRUE(file.Open(empty.string()));
  EXPECT_FALSE(InferPageSize(file).has_value());
}

}  // namespace
