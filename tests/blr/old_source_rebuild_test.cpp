// Source texts of a Firebird-made file overwritten, byte for byte and at the
// same length, with texts no server reads as SQL: GDML as files from before
// SQL keep it ("value missing", "a | b", a check without CHECK, a view
// without SELECT) and damage (a bracket or a ';' too many, a zero byte).
// The server runs those objects from their BLR, so the file still works;
// the recovery brings each of them back from the BLR. Rebuilt with the real
// isql, the new database holds the same BLR as the original, byte for byte
// as isql prints it, and the same rows through every view and computed
// column, and its checks refuse what the original's refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine_environment.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "run/file_recover.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using kestrune::test::FirebirdRoot;
using kestrune::test::FirebirdServer;
using kestrune::test::IsqlOptions;
using kestrune::test::ReadWhole;
using kestrune::test::RunIsqlText;
using kestrune::test::TempDir;

struct Rewrite {
  std::string_view source;       // as the server stored it
  std::string_view replacement;  // padded with blanks to the source's length
};

const Rewrite kRewrites[] = {
    // Domain checks and defaults.
    {"CHECK (VALUE = 'N' OR VALUE = 'M' OR VALUE IS NULL)", "value = 'N' or value = 'M' or value missing"},
    {"DEFAULT 1.50", "1.50"},
    {"CHECK (VALUE BETWEEN -5.25 AND 100 AND VALUE NOT IN (3, 4))",
     "CHECK (VALUE BETWEEN -5.25 AND 100 AND VALUE NOT IN (3, 4)("},
    {"DEFAULT 'Ann''s'", "'Ann''s'"},
    {"CHECK (VALUE LIKE 'A%' ESCAPE '\\' OR VALUE CONTAINING 'x' OR VALUE STARTING WITH 'y')",
     "value starting with 'y' or value containing 'x'"},
    {"DEFAULT CURRENT_TIMESTAMP", "'now'"},
    // Column defaults.
    {"DEFAULT '2020-01-02'", "'2020-01-02'"},
    {"DEFAULT USER", "user"},
    // Computed columns.
    {"(A || ' ' || B)", "a | ' ' | b"},
    {"(CASE WHEN N > 0 THEN 'pos' WHEN N < 0 THEN 'neg' ELSE 'zero' END)",
     "(CASE WHEN N > 0 THEN 'pos' WHEN N < 0 THEN 'neg' ELSE 'zero' END;"},
    {"(COALESCE(A, B, 'none'))", "a | b | 'none'"},
    {"(SUBSTRING(A FROM 2 FOR 3))", std::string_view("(SUBSTRING(A FROM 2 FOR 3)\0", 27)},
    {"((N * 2 + 1) / 3 - -N)", "n * 2 | 1"},
    {"(EXTRACT(YEAR FROM DT))", "dt missing"},
    {"(ABS(N) + CHAR_LENGTH(A))", "abs(n) | a"},
    {"(CASE TY WHEN 'N' THEN 1 ELSE 2 END)", "ty missing"},
    {"(GEN_ID(G1, 0))", "g1 | 0"},
    // A table check (the source of both its triggers) and an expression index.
    {"CHECK (A IS NOT NULL AND NOT (B = 'bad') OR N >= 10)", "a not missing and not (b = 'bad') or n >= 10"},
    {"(UPPER(A) || B)", "upper(a) | b"},
    // Views.
    {"SELECT ID, A FROM T WHERE N > 0", "x in t with x.n > 0"},
    {"SELECT T.ID, T.A, T2.Q FROM T JOIN T2 ON T2.T_ID = T.ID ORDER BY T.A DESC, T2.Q", "x in t cross y in t2"},
    {"SELECT T_ID, SUM(Q), COUNT(*) FROM T2 GROUP BY T_ID HAVING COUNT(*) > 1", "x in t2 reduced to x.t_id"},
    {"SELECT ID FROM T UNION SELECT ID FROM T2", "x in t union y in t2"},
    {"SELECT T.ID, T2.Q FROM T LEFT JOIN T2 ON T2.T_ID = T.ID WHERE T.A || 'x' <> 'y'", "x in t cross y in t2"},
    {"SELECT ID, N * 2 FROM T", "x in t"},
    {"SELECT P.ID, C.ID FROM T P JOIN T C ON C.ID = P.ID + 1", "p in t cross c in t"},
    {"SELECT ID FROM T WHERE EXISTS (SELECT 1 FROM T2 WHERE T2.T_ID = T.ID)", "x in t with any y in t2"},
    {"SELECT ID FROM T WHERE ID IN (SELECT T_ID FROM T2 WHERE Q > 5)", "x in t with any y in t2"},
    {"SELECT ID, (SELECT MAX(Q) FROM T2 WHERE T2.T_ID = T.ID) FROM T", "x in t"},
};

// The BLR of every object above, as isql prints it, without the blob ids.
constexpr const char* kBlrQuery =
    "SET BLOB ALL;\nSET LIST ON;\n"
    "SELECT RDB$FIELD_NAME, RDB$VALIDATION_BLR, RDB$DEFAULT_VALUE FROM RDB$FIELDS"
    " WHERE RDB$FIELD_NAME STARTING WITH 'D_' ORDER BY 1;\n"
    "SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, RF.RDB$DEFAULT_VALUE, F.RDB$COMPUTED_BLR"
    " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
    " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
    " WHERE R.RDB$SYSTEM_FLAG = 0 ORDER BY 1, 2;\n"
    "SELECT RDB$INDEX_NAME, RDB$EXPRESSION_BLR FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX';\n"
    "SELECT RDB$RELATION_NAME, RDB$VIEW_BLR FROM RDB$RELATIONS"
    " WHERE RDB$VIEW_BLR IS NOT NULL AND RDB$SYSTEM_FLAG = 0 ORDER BY 1;\n"
    "SELECT TR.RDB$TRIGGER_TYPE, TR.RDB$TRIGGER_BLR FROM RDB$TRIGGERS TR"
    " JOIN RDB$CHECK_CONSTRAINTS C ON C.RDB$TRIGGER_NAME = TR.RDB$TRIGGER_NAME"
    " JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME"
    " WHERE RC.RDB$CONSTRAINT_TYPE = 'CHECK' ORDER BY 1;\n";

// The rows through every computed column and view.
constexpr const char* kRowsQuery =
    "SET LIST ON;\n"
    "SELECT ID, A, B, N, TY, NUM, NAME, DT, AB, CC, CO, SU, AR, EX, SF, CS, GI FROM T ORDER BY ID;\n"
    "SELECT * FROM V_WHERE ORDER BY ID;\n"
    "SELECT * FROM V_JOIN;\n"
    "SELECT * FROM V_GROUP ORDER BY 1;\n"
    "SELECT * FROM V_UNION ORDER BY 1;\n"
    "SELECT * FROM V_LEFT ORDER BY 1, 2;\n"
    "SELECT * FROM V_EXPRESSION ORDER BY 1;\n"
    "SELECT * FROM V_SELF ORDER BY 1;\n"
    "SELECT * FROM V_EXISTS ORDER BY 1;\n"
    "SELECT * FROM V_IN ORDER BY 1;\n"
    "SELECT * FROM V_SCALAR ORDER BY 1;\n"
    "SELECT A FROM T WHERE UPPER(A) || B = 'BOBbad';\n";

// Rows each check refuses, then a row that takes every default.
constexpr const char* kBehaviourScript =
    "SET LIST ON;\n"
    "INSERT INTO T (ID, TY) VALUES (100, 'X');\n"
    "INSERT INTO T (ID, NUM) VALUES (101, 3);\n"
    "INSERT INTO T (ID, NAME) VALUES (102, 'Bz');\n"
    "INSERT INTO T (ID, A, B, N) VALUES (103, NULL, 'bad', 1);\n"
    "INSERT INTO T (ID, A, B, N) VALUES (104, 'ok', 'ok', 1);\n"
    "SELECT NUM, NAME, DT, WHO, STAMP IS NOT NULL AS STAMPED FROM T WHERE ID = 104;\n"
    "SELECT COUNT(*) AS REFUSED_ROWS_IN FROM T WHERE ID BETWEEN 100 AND 103;\n";

IsqlOptions OnDatabase(const fs::path& database) {
  IsqlOptions options;
  options.database = database;
  return options;
}

// The listing with each blob's id ("2:1e3"), which differs between
// databases, left out.
std::string WithoutBlobIds(const std::string& listing) {
  std::string kept;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    const size_t colon = line.rfind(':');
    const size_t blank = line.rfind(' ');
    if (line.starts_with("RDB$") && colon != std::string::npos && blank != std::string::npos && blank < colon &&
        line.find_first_not_of("0123456789abcdef:", blank + 1) == std::string::npos) {
      line = line.substr(0, blank) + " <blob>";
    }
    kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

// A copy of the file with every source rewritten; the sources not found.
std::string WriteRewrittenCopy(const fs::path& original, const fs::path& copy) {
  std::string bytes = ReadWhole(original);
  std::string missing;
  for (const Rewrite& rewrite : kRewrites) {
    std::string replacement(rewrite.replacement);
    replacement.resize(rewrite.source.size(), ' ');
    int found = 0;
    for (size_t at = bytes.find(rewrite.source); at != std::string::npos; at = bytes.find(rewrite.source, at + 1)) {
      bytes.replace(at, rewrite.source.size(), replacement);
      ++found;
    }
    if (found == 0) missing += std::string(rewrite.source) + "\n";
  }
  std::ofstream(copy, std::ios::binary) << bytes;
  return missing;
}

// How many statements of the script failed, and its output.
std::string Behaviour(const FirebirdRoot& root, const fs::path& database) {
  const auto result = RunIsqlText(root, kBehaviourScript, OnDatabase(database));
  int failed = 0;
  for (size_t at = result.err.find("Statement failed"); at != std::string::npos;
       at = result.err.find("Statement failed", at + 1)) {
    ++failed;
  }
  return result.out + "failed statements: " + std::to_string(failed) + "\n";
}

class OldSourceRebuildTest : public ::testing::TestWithParam<FirebirdServer> {};

TEST_P(OldSourceRebuildTest, EveryObjectComesBackFromItsBlr) {
  FirebirdRoot::Options options;
  if (GetParam() == FirebirdServer::kFirebird4) options = FirebirdRoot::Firebird4Options();
  const FirebirdRoot root(options);
  const TempDir work("kestrune-old-sources");
  const fs::path original = work.path() / "old.fdb";
  const auto made = RunIsqlText(root, "CREATE DATABASE '" + original.string() + "';\n" + ReadWhole(OLD_SOURCES_SCRIPT));
  ASSERT_TRUE(made.Succeeded()) << made.err;
  ASSERT_EQ(made.err, "");

  const fs::path copy = work.path() / "rewritten.fdb";
  ASSERT_EQ(WriteRewrittenCopy(original, copy), "");
  // The server runs the rewritten copy as it ran the original.
  const std::string rows = RunIsqlText(root, kRowsQuery, OnDatabase(original)).out;
  ASSERT_NE(rows.find("Anna Berg"), std::string::npos) << rows;
  ASSERT_EQ(RunIsqlText(root, kRowsQuery, OnDatabase(copy)).out, rows);

  const fs::path output = work.path() / "out";
  fs::create_directories(output);
  const fs::path log = work.path() / "run.log";
  EXPECT_EQ(RunFileRecover(copy.c_str(), output.c_str(), [](const char*, void*) {},
                           [](const char*, int32_t, void*) {}, nullptr, log.c_str()),
            VORL_OK);
  fs::path recovered;
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory()) recovered = entry.path();
  }
  ASSERT_FALSE(recovered.empty());
  const std::string logText = ReadWhole(log);
  EXPECT_NE(logText.find("VIEW V_GROUP: its source is not used: it does not start with SELECT; rebuilt from its BLR"),
            std::string::npos)
      << logText;
  EXPECT_EQ(logText.find("its BLR is not used either"), std::string::npos) << logText;
  // Every rewritten source is told of once, the check's two triggers as
  // their one constraint.
  size_t fromBlr = 0;
  for (size_t at = logText.find("; rebuilt from its BLR"); at != std::string::npos;
       at = logText.find("; rebuilt from its BLR", at + 1)) {
    ++fromBlr;
  }
  EXPECT_EQ(fromBlr, std::size(kRewrites)) << logText;

  const auto rebuild = kestrune::test::RebuildFromFolder(recovered, root);
  ASSERT_TRUE(rebuild.Completed()) << rebuild.ErrorOutput();
  const fs::path rebuilt = recovered / "Recovered_rewritten.fdb";
  EXPECT_EQ(RunIsqlText(root, kRowsQuery, OnDatabase(rebuilt)).out, rows) << rebuild.ErrorOutput();
  EXPECT_EQ(WithoutBlobIds(RunIsqlText(root, kBlrQuery, OnDatabase(rebuilt)).out),
            WithoutBlobIds(RunIsqlText(root, kBlrQuery, OnDatabase(original)).out));
  const std::string behaviour = Behaviour(root, original);
  EXPECT_NE(behaviour.find("failed statements: 4"), std::string::npos) << behaviour;
  EXPECT_EQ(Behaviour(root, rebuilt), behaviour);
}

INSTANTIATE_TEST_SUITE_P(Servers, OldSourceRebuildTest,
                         ::testing::Values(FirebirdServer::kFirebird3, FirebirdServer::kFirebird4),
                         [](const auto& info) {
                           return std::string(info.param == FirebirdServer::kFirebird3 ? "Firebird3" : "Firebird4");
                         });

}  // namespace
