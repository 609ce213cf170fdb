// Arrays of a table whose RDB$RELATION_FIELDS rows are lost with their page:
// the record format says no more than "array", the array blobs themselves
// carry their element type and bounds, and the rebuilt arrays equal the
// original's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "firebird_root.h"
#include "isql.h"
#include "recover_and_rebuild.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::FirebirdRoot;

// The page of the corpus's Firebird 3 file that holds the RDB$RELATION_FIELDS
// rows of PROJ_DEPT_BUDGET's key columns, of all JOB's columns and others.
constexpr const char* kRelationFieldsPage = "83";

// Every element of the arrays, row by row, as isql lists them: JOB's
// LANGUAGE_REQ, under the name given.
std::string ArrayElements(const FirebirdRoot& root, const fs::path& database, const std::string& languages) {
  kestrune::test::IsqlOptions options;
  options.database = database;
  std::string elements;
  for (int i = 1; i <= 5; ++i) elements += (i > 1 ? ", " : "") + languages + "[" + std::to_string(i) + "]";
  const auto listed = kestrune::test::RunIsqlText(
      root,
      "set list on;\n"
      "select projected_budget, quart_head_cnt[1], quart_head_cnt[2], quart_head_cnt[3], quart_head_cnt[4]\n"
      " from proj_dept_budget order by 1, 2, 3, 4, 5;\n"
      "select count(*) as with_arrays from proj_dept_budget where quart_head_cnt is not null;\n"
      "select " + elements + " from job order by 1, 2, 3, 4, 5;\n"
      "select count(*) as languages from job where " + languages + " is not null;\n",
      options);
  EXPECT_TRUE(listed.Succeeded()) << listed.err;
  // Each column's heading is its name, padded to the longer of it and its
  // values.
  std::string out = listed.out;
  for (size_t at = out.find(languages); at != std::string::npos; at = out.find(languages, at))
    out.replace(at, languages.size(), "LANGUAGES");
  std::string unpadded;
  for (char c : out)
    if (c != ' ' || unpadded.empty() || unpadded.back() != ' ') unpadded += c;
  return unpadded;
}

TEST(ArraysWithoutColumnsTest, ALostRelationFieldsPageKeepsTheArrays) {
  FirebirdRoot root;
  const fs::path original = root.WorkFolder() / "fb30.fdb";
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", original);
  fs::permissions(original, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  const fs::path copy = root.WorkFolder() / "no_relation_fields_page.fdb";
  kestrune::test::ProcessRequest damage;
  damage.argv = {KESTRUNE_DAMAGE_PROGRAM, "--pages", kRelationFieldsPage, original.string(), copy.string()};
  const auto damaged = kestrune::test::RunProcess(damage);
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;

  const lowlevel_test::Recovered recovered =
      lowlevel_test::RecoverAndRebuild(root, copy, root.WorkFolder() / "out", false);
  // The columns' names are lost: a partial recovery.
  EXPECT_EQ(recovered.exitCode, 7) << recovered.out;
  ASSERT_FALSE(recovered.database.empty()) << recovered.out;
  const std::string expected = ArrayElements(root, original, "LANGUAGE_REQ");
  ASSERT_NE(expected.find("WITH_ARRAYS 24"), std::string::npos) << expected;
  // LANGUAGE_REQ's row is on the page: the column is named by its field id
  // and typed by the descriptor its arrays carry.
  EXPECT_EQ(ArrayElements(root, recovered.database, "FIELD_7"), expected) << recovered.rebuildErrors;
}

}  // namespace
