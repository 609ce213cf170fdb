// A blob of the catalogue that cannot be read is a loss of the run like a
// blob of a table: the run is a partial recovery, never a success.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"

namespace {

namespace fs = std::filesystem;

TEST(LostCatalogueBlobTest, ATableDescriptionLostWithItsBlobPagesMakesTheRunPartial) {
  kestrune::test::FirebirdRoot root;
  const fs::path original = root.WorkFolder() / "described.fdb";
  // A description longer than a page is kept on blob pages of its own.
  const auto made = kestrune::test::RunIsqlText(
      root, "create database '" + original.string() + "' page_size 4096;\n"
            "create table t (id integer);\n"
            "insert into t values (1);\n"
            "commit;\n"
            "set term ^;\n"
            "execute block as declare d varchar(9000); begin\n"
            "  d = rpad('a long description ', 9000, 'of table t ');\n"
            "  execute statement 'comment on table t is ''' || d || '''';\n"
            "end^\n"
            "set term ;^\n"
            "commit;\n");
  ASSERT_TRUE(made.Succeeded()) << made.err;

  struct Case {
    const char* name;
    bool damaged;
    int exitCode;
  };
  for (const Case& c : {Case{"whole", false, 0}, Case{"blob pages lost", true, 7}}) {
    fs::path file = original;
    if (c.damaged) {
      file = root.WorkFolder() / "no_blob_pages.fdb";
      kestrune::test::ProcessRequest damage;
      damage.argv = {KESTRUNE_DAMAGE_PROGRAM, "--type", "blob", original.string(), file.string()};
      const auto damaged = kestrune::test::RunProcess(damage);
      ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
      ASSERT_EQ(damaged.out.rfind("damaged ", 0), 0u) << damaged.out;
    }
    const fs::path output = root.WorkFolder() / c.name;
    fs::create_directories(output);
    kestrune::test::ProcessRequest run;
    run.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string(), file.string(), output.string()};
    const auto recovered = kestrune::test::RunProcess(run);
    EXPECT_EQ(recovered.exitCode, c.exitCode) << c.name << "\n" << recovered.out;
    const std::string log = kestrune::test::ReadWhole(output / "kestrune.log");
    EXPECT_EQ(log.find("lost blob, value left NULL (table = RDB$RELATIONS") != std::string::npos, c.damaged)
        << c.name << "\n" << log;
    EXPECT_EQ(log.find("Partial recovery: 0 data pages, 0 records, ") != std::string::npos, c.damaged) << c.name;
  }
}

}  // namespace
