// An object whose stored text (and, where it has one, its BLR) cannot be
// used is left out of the scripts; each such object, a domain's default or
// check, and a column's default or a computed column left out so, is a loss:
// the run is partial, report.json counts it lost (and left out, for a kind it
// counts, or in its table's account) and its result row is not Good.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "run/file_recover.h"
#include "run/result_lists.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using kestrune::test::FirebirdRoot;
using kestrune::test::ReadWhole;
using kestrune::test::RunIsqlText;
using kestrune::test::TempDir;

// The literal every case's object holds: 'M_' and 64 characters in all.
constexpr std::string_view kMarker = "M_MARK_ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ";

struct LeftOutCase {
  const char* what;
  const char* objects;  // made after a table T (ID, NAME); holds the marker as '$'
  const char* row;      // the result row of its kind; none for a part of a domain
  const char* kind;     // its kind in report.json, the case's folder too
  bool counted = true;  // whether report.json counts its kind's objects
  bool partOfT = false;  // a part of table T's definition, which T's account counts
};

const LeftOutCase kCases[] = {
    {"expression index", "CREATE INDEX X_MARKED ON T COMPUTED BY (NAME || '$');\n", "Indices", "indices"},
    {"function", "SET TERM ^ ;\nCREATE FUNCTION F_MARKED RETURNS VARCHAR(80) AS BEGIN RETURN '$'; END^\nSET TERM ; ^\n",
     "Procedures", "functions"},
    {"package",
     "SET TERM ^ ;\nCREATE PACKAGE PK_MARKED AS BEGIN FUNCTION F RETURNS VARCHAR(80); END^\n"
     "CREATE PACKAGE BODY PK_MARKED AS BEGIN FUNCTION F RETURNS VARCHAR(80) AS BEGIN RETURN '$'; END END^\n"
     "SET TERM ; ^\n",
     "Procedures", "packages"},
    {"domain default", "CREATE DOMAIN D_MARKED AS VARCHAR(80) DEFAULT '$';\n", nullptr, "default", false},
    {"domain check", "CREATE DOMAIN D_MARKED AS VARCHAR(80) CHECK (VALUE <> '$');\n", nullptr, "check", false},
    {"column default", "ALTER TABLE T ADD MARKED VARCHAR(80) DEFAULT '$';\n", "Lost in T", "column-default", false,
     true},
    {"computed column", "ALTER TABLE T ADD MARKED COMPUTED BY (NAME || '$');\n", "Lost in T", "computed-column",
     false, true},
};

std::string WithMarker(std::string text) {
  const size_t at = text.find('$');
  return text.replace(at, 1, kMarker);
}

// Every quoted marker (a stored text) becomes an open quote, which no
// statement may hold; every bare one (the literal of a BLR) gets a length
// past the end of its BLR. How many texts it broke.
int BreakTexts(const fs::path& file) {
  std::string bytes = ReadWhole(file);
  int texts = 0;
  for (size_t at = bytes.find(kMarker); at != std::string::npos; at = bytes.find(kMarker, at + 1)) {
    if (at >= 2 && bytes[at - 1] == '\'') {
      bytes[at] = '\'';
      ++texts;
    } else if (at >= 2) {
      bytes[at - 2] = '\xff';
      bytes[at - 1] = '\x7f';
    }
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  return texts;
}

void IgnoreStatus(const char*, void*) {}
void IgnoreProgress(const char*, int32_t, void*) {}

std::string RatingOfRow(const std::string& name) {
  const ResultLists& results = TheResultLists();
  for (size_t i = 0; i < results.names.Texts().size(); ++i) {
    if (results.names.Texts()[i] == name) return results.ratings.Texts()[i];
  }
  return "";
}

// The "leftOut" number of the kind's entry in report.json; -1 when absent.
long LeftOutOf(const std::string& report, const std::string& kind) {
  const size_t entry = report.find("\"kind\": \"" + kind + "\"");
  if (entry == std::string::npos) return -1;
  const size_t key = report.find("\"leftOut\": ", entry);
  return key == std::string::npos ? -1 : std::strtol(report.c_str() + key + 11, nullptr, 10);
}

// Table T's entry in report.json: its rating and the parts its definition
// left out; an empty rating when there is no entry.
struct TableEntry {
  std::string rating;
  long leftOut = 0;
};

TableEntry EntryOfT(const std::string& report) {
  const size_t entry = report.find("\"name\": \"T\"");
  if (entry == std::string::npos) return {};
  const auto number = [&](const std::string& key) {
    const size_t at = report.find("\"" + key + "\": ", entry);
    return at == std::string::npos ? -1 : std::strtol(report.c_str() + at + key.size() + 4, nullptr, 10);
  };
  const size_t rating = report.find("\"rating\": \"", entry);
  if (rating == std::string::npos) return {};
  const size_t start = rating + 11;
  return {report.substr(start, report.find('"', start) - start), number("defaults") + number("computedColumns")};
}

fs::path OnlyFolderIn(const fs::path& output) {
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory()) return entry.path();
  }
  return {};
}

TEST(LeftOutObjectTest, AnObjectLeftOutMakesTheRunPartialAndIsCountedLost) {
  FirebirdRoot root;
  TempDir work("kestrune-left-out");
  for (const LeftOutCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = work.path() / c.kind;
    fs::create_directories(folder / "out");
    const fs::path database = folder / "marked.fdb";
    const auto made = RunIsqlText(root, "CREATE DATABASE '" + database.string() +
                                            "';\nCREATE TABLE T (ID INTEGER, NAME VARCHAR(80));\n" +
                                            WithMarker(c.objects) + "COMMIT;\n");
    ASSERT_TRUE(made.Succeeded()) << made.err;
    ASSERT_GE(BreakTexts(database), 1);

    const int32_t result = RunFileRecover(database.c_str(), (folder / "out").c_str(), IgnoreStatus, IgnoreProgress,
                                          nullptr, (folder / "run.log").c_str());
    EXPECT_EQ(result, VORL_PARTIAL_RECOVERY) << ReadWhole(folder / "run.log");
    if (c.row != nullptr) {
      const std::string rating = RatingOfRow(c.row);
      EXPECT_NE(rating, "") << "no " << c.row << " row";
      EXPECT_NE(rating, "Good");
    }
    const fs::path recovered = OnlyFolderIn(folder / "out");
    ASSERT_FALSE(recovered.empty());
    const std::string report = ReadWhole(recovered / "report.json");
    if (c.counted) {
      EXPECT_EQ(LeftOutOf(report, c.kind), 1);
    }
    const TableEntry table = EntryOfT(report);
    EXPECT_EQ(table.leftOut, c.partOfT ? 1 : 0) << report;
    if (c.partOfT) {
      EXPECT_NE(table.rating, "");
      EXPECT_NE(table.rating, "Good");
    }
    EXPECT_EQ(report.find("\"lostObjects\": 0"), std::string::npos) << report;
  }
}

}  // namespace
