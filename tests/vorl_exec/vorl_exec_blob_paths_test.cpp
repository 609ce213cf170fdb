// Blobs come back whatever the paths around the recovered folder: kestrune
// recovers a database with blobs of both kinds, vorl_exec rebuilds it with
// Firebird 3's isql, and the rebuilt database is compared with the original
// value for value.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "database_compare.h"
#include "firebird_root.h"
#include "isql.h"
#include "salvage_run.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

// An output folder whose path is well over 1,000 characters, in names each
// within what a file system takes.
fs::path DeepFolder(const fs::path& base) {
  fs::path folder = base;
  for (char name = 'a'; folder.string().size() < 1050; ++name) folder /= std::string(200, name);
  return folder;
}

struct Case {
  const char* what;
  // Where kestrune writes, with which options; the folder it recovered is
  // then moved to moveTo when that is set.
  fs::path output;
  std::vector<std::string> options;
  fs::path moveTo;
};

TEST(BlobPaths, EveryBlobLoadsWhereverTheFoldersLie) {
  FirebirdRoot original;
  const fs::path work = original.WorkFolder();
  const fs::path database = work / "BLOBS.FDB";
  const ProcessResult made = RunIsqlText(
      original,
      "create database '" + database.string() + "';\n"
      "create table docs (id integer, body blob sub_type 0, memo blob sub_type 1);\n"
      "insert into docs values (1, x'00FF10', 'short memo');\n"
      "insert into docs values (2, cast(lpad('', 30000, 'abc') as blob), cast(lpad('', 32000, 'memo ') as blob sub_type 1));\n"
      "insert into docs values (3, null, '');\n"
      "commit;\n");
  ASSERT_TRUE(made.Succeeded() && made.err.empty()) << made.out << made.err;

  const std::vector<Case> cases = {
      {"under a 1,000-character output path", DeepFolder(work / "deep"), {}, {}},
      {"moved elsewhere after the recovery", work / "first place", {}, work / "elsewhere" / "moved folder"},
      {"with --blob-folder outside the recovered folder", work / "beside",
       {"--blob-folder", (work / "blobs outside").string()}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path folder = RecoverWithKestrune(database, work, c.output, c.options);
    ASSERT_FALSE(folder.empty());
    if (!c.moveTo.empty()) {
      fs::create_directories(c.moveTo.parent_path());
      fs::rename(folder, c.moveTo);
      folder = c.moveTo;
    }
    const ProcessResult rebuild = RebuildWithWizard(folder, FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird3));
    EXPECT_TRUE(rebuild.Succeeded()) << rebuild.out << rebuild.err;
    EXPECT_EQ(rebuild.out.find("No blob at"), std::string::npos) << rebuild.out;
    const fs::path rebuilt = folder / "Recovered_BLOBS.FDB";
    ASSERT_TRUE(fs::exists(rebuilt)) << rebuild.out << rebuild.err;
    const CompareResult compared = CompareDatabases(database, rebuilt, original);
    EXPECT_TRUE(compared.equal) << compared.differences << "\n" << rebuild.out;
    EXPECT_GT(compared.rowsCompared, 0u);
  }
}

}  // namespace
