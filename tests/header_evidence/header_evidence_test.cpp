// The header page is evidence, not the truth: a damaged page size or version
// byte no longer decides how every other page is read. Each run is a whole
// recovery in process; a run that recovers is held against the recovered
// folder of the undamaged copy, file by file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "file_text.h"
#include "firebird_root.h"
#include "folder_files.h"
#include "isql.h"
#include "pages/header_page.h"
#include "pages/ods_support.h"
#include "pages/page_layout.h"
#include "engine_environment.h"
#include "run/file_recover.h"
#include "run/result_lists.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using portable_test::PathText;
using portable_test::ScratchFolder;
using kestrune::test::FirstDifference;

struct Recovery {
  int32_t result = 0;
  // Every file of the recovered folder by its path inside it, without the
  // folder's own path and the line that names the version it was read as.
  std::map<std::string, std::string> files;
  std::string log;
  // "value, rating" of each row of the results by its name.
  std::map<std::string, std::string> results;

  std::string Result(const std::string& name) const {
    const auto found = results.find(name);
    return found != results.end() ? found->second : "no " + name + " row";
  }
};

// The recovered folder's files, without the version line that names the
// structure the run settled on.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files = kestrune::test::FolderFiles(folder);
  for (auto& [name, text] : files) {
    const size_t version = text.find("/* Recovered from ODS ");
    if (version != std::string::npos) text.erase(version, text.find("*/", version) + 2 - version);
  }
  return files;
}

// A whole run on the file, its output removed again.
Recovery Recover(const fs::path& database, const fs::path& output) {
  fs::create_directories(output);
  const fs::path log = output / "run.log";
  Recovery run;
  run.result = RunFileRecover(PathText(database).c_str(), PathText(output).c_str(), nullptr, nullptr, nullptr,
                              PathText(log).c_str());
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory()) run.files = FolderFiles(entry.path());
  }
  run.log = kestrune::test::ReadWhole(log);
  const ResultLists& lists = TheResultLists();
  for (size_t i = 0; i < lists.names.Texts().size(); ++i) {
    run.results[lists.names.Texts()[i]] = lists.values.Texts()[i] + ", " + lists.ratings.Texts()[i];
  }
  fs::remove_all(output);
  return run;
}


std::vector<uint8_t> HeaderBytes(const fs::path& file) {
  std::vector<uint8_t> header(layout::kHeaderReadSize);
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
  return header;
}

void WriteBytes(const fs::path& file, uint32_t offset, const std::vector<uint8_t>& bytes) {
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(offset);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out) << file;
}

// EMPLOYEE as Firebird 3 makes it from its examples, in the scratch folder.
fs::path MakeEmployee(const ScratchFolder& folder) {
  kestrune::test::FirebirdRoot root;
  kestrune::test::IsqlOptions options;
  options.workingDirectory = root.WorkFolder();
  const auto made = kestrune::test::RunIsqlScript(root, KESTRUNE_EMPLOYEE_SCRIPT, options);
  EXPECT_TRUE(made.Succeeded()) << made.err;
  const fs::path copy = folder / "employee.fdb";
  fs::copy_file(root.WorkFolder() / "employee.fdb", copy);
  return copy;
}

// A small database of Firebird 4, in the scratch folder.
fs::path MakeFirebird4(const ScratchFolder& folder) {
  kestrune::test::FirebirdRoot root(kestrune::test::FirebirdRoot::Firebird4Options());
  const fs::path database = root.WorkFolder() / "FOUR.FDB";
  const auto made = kestrune::test::RunIsqlText(
      root, "CREATE DATABASE '" + database.string() +
                "';\nCREATE TABLE T (ID INTEGER, NAME VARCHAR(20));\n"
                "INSERT INTO T VALUES (1, 'one');\nINSERT INTO T VALUES (2, 'two');\nCOMMIT;\n");
  EXPECT_TRUE(made.Succeeded()) << made.out << made.err;
  const fs::path copy = folder / "four.fdb";
  fs::copy_file(database, copy);
  return copy;
}

fs::path CopyOf(const ScratchFolder& folder, const std::string& name) {
  if (name == "EMPLOYEE") return MakeEmployee(folder);
  if (name == "FIREBIRD4") return MakeFirebird4(folder);
  const fs::path copy = folder / name;
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / name, copy);
  fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
  return copy;
}

class EveryHeaderBit : public ::testing::TestWithParam<std::string> {};

// Whether a refusal names a version the file's pages show: its own, or for
// pages of Firebird 4, which cannot tell a later version from theirs, a
// later version of Firebird.
bool PagesShow(const std::string& refused, const OdsVersion& own) {
  if (refused == OdsText(own) + ", Not supported") return true;
  if (!own.IsFirebird3OrLater() || own.major < 13 || refused.rfind("ODS ", 0) != 0) return false;
  return std::stoi(refused.substr(4)) >= 13 && refused.find(" (Firebird") != std::string::npos;
}

// Bytes 16 and 17 hold the page size, 18 the major version, 19 the type
// (the Firebird flag) and the minor version the two bytes at 62 or 64. Each
// bit flipped alone either leaves the file recovered whole, or refuses it
// by a version its pages show; never a run that ends well with less.
TEST_P(EveryHeaderBit, FlippedAloneRecoversTheWholeFileOrRefusesItByTheVersionOfItsPages) {
  const ScratchFolder folder("kestrune-header-bits");
  const fs::path copy = CopyOf(folder, GetParam());
  const Recovery whole = Recover(copy, folder / "whole");
  ASSERT_EQ(whole.result, VORL_OK) << whole.log;
  ASSERT_GT(whole.files.size(), 3u);
  // A header that its first pages agree with is taken without reading the
  // whole file for its version.
  EXPECT_EQ(whole.log.find("The header says"), std::string::npos) << whole.log;
  EXPECT_EQ(whole.log.find("catalogue records fit the layouts"), std::string::npos) << whole.log;

  const std::vector<uint8_t> header = HeaderBytes(copy);
  const OdsVersion own = ReadOdsVersion(ByteView(header.data(), header.size()));
  const uint32_t minorAt = layout::HeaderOdsMinorOffset(own);
  for (const uint32_t offset : {layout::kHeaderPageSizeOffset, layout::kHeaderPageSizeOffset + 1,
                                layout::kHeaderOdsMajorOffset, layout::kHeaderOdsTypeOffset, minorAt, minorAt + 1}) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE("byte " + std::to_string(offset) + " bit " + std::to_string(bit));
      WriteBytes(copy, offset, {static_cast<uint8_t>(header[offset] ^ (1u << bit))});
      const Recovery flipped = Recover(copy, folder / "flipped");
      WriteBytes(copy, offset, {header[offset]});
      if (flipped.result == VORL_OK) {
        EXPECT_EQ(FirstDifference(flipped.files, whole.files), "");
      } else {
        EXPECT_EQ(flipped.result, VORL_UNSUPPORTED_VERSION) << flipped.log;
        EXPECT_TRUE(PagesShow(flipped.Result("Version"), own)) << flipped.Result("Version");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, EveryHeaderBit,
                         ::testing::Values("EMPLOYEE", "FIREBIRD4", "activity_ods10_0.fdb", "employee_ods11_1.gdb",
                                           "fb20_test_ods11_0.fdb", "fb21_test_ods11_1.fdb", "fb25_test_ods11_2.fdb",
                                           "fb30_test_ods12_1.fdb", "hospital_ods11_2.fdb"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

// Values the server could have written but did not: the pages decide, and
// the log and the results say what the header said and what was used.
TEST(HeaderEvidence, AHeaderThePagesContradictIsOverruledAndSaysSo) {
  const struct {
    const char* file;
    uint32_t offset;
    std::vector<uint8_t> bytes;
    const char* logged;
    const char* result;  // the row's name, then its value and rating
    const char* row;
  } cases[] = {
      {"fb30_test_ods12_1.fdb", 16, {0x00, 0x80},
       "The header says the page size is 32768, but the other pages line up under 8192: 8192 is used", "Page size",
       "8192, Inferred"},
      {"fb30_test_ods12_1.fdb", 16, {0x00, 0x04},
       "The header says the page size is 1024, but the other pages line up under 8192: 8192 is used", "Page size",
       "8192, Inferred"},
      // Every page of these carries the same checksum, so twice their size
      // finds only marked pages too.
      {"fb25_test_ods11_2.fdb", 16, {0x00, 0x20},
       "The header says the page size is 8192, but the other pages line up under 4096: 4096 is used", "Page size",
       "4096, Inferred"},
      {"fb25_test_ods11_2.fdb", 16, {0x00, 0x08},
       "The header says the page size is 2048, but the other pages line up under 4096: 4096 is used", "Page size",
       "4096, Inferred"},
      {"fb30_test_ods12_1.fdb", 18, {13},
       "The header says ODS 13.0 (Firebird 4), but the page headers show ODS 12.0 (Firebird 3): ODS 12.0 (Firebird 3) "
       "is used",
       "Version", "ODS 12.0 (Firebird 3), Inferred"},
      {"fb30_test_ods12_1.fdb", 19, {0x00},
       "The header says ODS 12.1 (InterBase), but the page headers show ODS 12.0 (Firebird 3)", "Version",
       "ODS 12.0 (Firebird 3), Inferred"},
      {"fb25_test_ods11_2.fdb", 19, {0x00},
       "The header says ODS 11.2 (InterBase), but the lengths of the catalogue's records show ODS 11.2 (Firebird 2)",
       "Version", "ODS 11.2 (Firebird 2), Inferred"},
      {"hospital_ods11_2.fdb", 62, {0x00},
       "The header says ODS 11.0 (Firebird 2), but the lengths of the catalogue's records show ODS 11.2 (Firebird 2)",
       "Version", "ODS 11.2 (Firebird 2), Inferred"},
  };
  const ScratchFolder folder("kestrune-header-overruled");
  std::map<std::string, Recovery> wholes;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.logged);
    const fs::path copy = folder / c.file;
    if (wholes.count(c.file) == 0) wholes[c.file] = Recover(CopyOf(folder, c.file), folder / "whole");
    ASSERT_FALSE(wholes[c.file].files.empty());
    const std::vector<uint8_t> header = HeaderBytes(copy);
    WriteBytes(copy, c.offset, c.bytes);
    const Recovery run = Recover(copy, folder / "damaged");
    WriteBytes(copy, 0, header);
    EXPECT_EQ(run.result, VORL_OK);
    EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
    EXPECT_EQ(run.Result(c.result), c.row);
    EXPECT_EQ(FirstDifference(run.files, wholes[c.file].files), "");
  }
}

// Firebird 4's pages tell its version from Firebird 3's; they cannot tell it
// from Firebird 5's, which is read alike, or a later one's, whose headers
// are then believed and their files refused by name.
TEST(HeaderEvidence, AFirebird4FileIsReadAsItsPagesShowOrRefusedByTheVersionTheyAllow) {
  const ScratchFolder folder("kestrune-header-four");
  const fs::path database = MakeFirebird4(folder);
  const Recovery whole = Recover(database, folder / "whole");
  ASSERT_EQ(whole.result, VORL_OK) << whole.log;
  ASSERT_EQ(whole.log.find("The header says"), std::string::npos) << whole.log;

  const struct {
    uint32_t offset;
    uint8_t byte;
    int32_t result;
    const char* version;  // the Version row
  } cases[] = {
      {18, 12, VORL_OK, "ODS 13.0 (Firebird 4), Inferred"},
      {64, 2, VORL_UNSUPPORTED_VERSION, "ODS 13.2 (Firebird), Not supported"},
      {18, 14, VORL_UNSUPPORTED_VERSION, "ODS 14.0 (Firebird), Not supported"},
  };
  const std::vector<uint8_t> header = HeaderBytes(database);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    WriteBytes(database, c.offset, {c.byte});
    const Recovery run = Recover(database, folder / "damaged");
    WriteBytes(database, 0, header);
    EXPECT_EQ(run.result, c.result) << run.log;
    EXPECT_EQ(run.Result("Version"), c.version);
    // A refused file gets no recovered folder.
    EXPECT_EQ(FirstDifference(run.files, c.result == VORL_OK ? whole.files : std::map<std::string, std::string>{}),
              "");
  }
}

}  // namespace

// A header of InterBase's later versions (ODS 12 and on, whose layouts no
// file has been read against) or of its earliest ones (ODS 8 and 9) is
// refused by name, whatever its pages look like: pages that carry their
// numbers as Firebird 3's do, or whose catalogue records fit Firebird 2's,
// do not turn it into a version that is read. One damaged byte away from
// the pages' version, the header is still overruled (see above).
TEST(HeaderEvidence, AnInterBaseVersionThatIsNotReadIsRefusedAndNotReadAsFirebirds) {
  const struct {
    const char* file;
    std::vector<uint8_t> version;  // bytes 18 and 19, the major and the type
    std::vector<uint8_t> minor;    // bytes 62 and 63, where InterBase keeps its minor version
    const char* refused;           // the Version row
  } cases[] = {
      {"EMPLOYEE", {13, 0x00}, {2, 0}, "ODS 13.2 (InterBase), Not supported"},
      {"hospital_ods11_2.fdb", {13, 0x00}, {2, 0}, "ODS 13.2 (InterBase), Not supported"},
      {"fb25_test_ods11_2.fdb", {9, 0x00}, {1, 0}, "ODS 9.1 (InterBase), Not supported"},
      {"FIREBIRD4", {18, 0x00}, {0, 0}, "ODS 18.0 (InterBase), Not supported"},
  };
  const ScratchFolder folder("kestrune-header-interbase");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.refused);
    const fs::path copy = CopyOf(folder, c.file);
    WriteBytes(copy, layout::kHeaderOdsMajorOffset, c.version);
    WriteBytes(copy, 62, c.minor);
    const Recovery run = Recover(copy, folder / "refused");
    EXPECT_EQ(run.result, VORL_UNSUPPORTED_VERSION) << run.log;
    EXPECT_EQ(run.Result("Version"), c.refused);
    EXPECT_TRUE(run.files.empty());
    fs::remove(copy);
  }
}
