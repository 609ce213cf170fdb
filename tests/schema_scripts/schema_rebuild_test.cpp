// Whole runs on real databases: recover, rebuild with isql-fb through the
// run script, and compare every schema object with the original through
// Firebird's own system tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "catalogue_listing.h"
#include "database_compare.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "engine_environment.h"
#include "run/file_recover.h"
#include "temp_dir.h"
#include "wizard_rebuild.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::CompareDatabases;
using kestrune::test::CompareResult;
using kestrune::test::FirebirdRoot;
using kestrune::test::ReadWhole;
using kestrune::test::IsqlOptions;
using kestrune::test::RebuildResult;
using kestrune::test::RunIsqlText;
using kestrune::test::TempDir;

// The scripts this test area answers for; the table scripts are checked by
// their own tests.
const std::set<std::string> kSchemaScripts = {"database.sql", "UDFs.sql",       "Exceptions.sql",  "Generators.sql",
                                              "Domains.sql",  "Indices.sql",    "Views.sql",       "Procedures.sql",
                                              "Constraints.sql", "Roles.sql",   "Grants.sql",      "Triggers.sql",
                                              "Settings.sql"};

// Recover has no use for the run's messages and progress, but hands over real functions for both.
// It judges a run by its result code and by the folder it leaves.
void IgnoreStatus(const char*, void*) {}
void IgnoreProgress(const char*, int32_t, void*) {}

// Recovers the database into a fresh folder under parent; the recovered
// folder.
fs::path Recover(const fs::path& database, const fs::path& parent) {
  const fs::path output = parent / "out";
  fs::create_directories(output);
  const int32_t result = RunFileRecover(database.c_str(), output.c_str(), IgnoreStatus, IgnoreProgress, nullptr,
                                        (parent / "run.log").c_str());
  EXPECT_EQ(result, 0);
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory()) return entry.path();
  }
  ADD_FAILURE() << "no recovered folder";
  return output;
}

// The isql error output of the schema scripts, without the first script's
// CONNECT to the database that does not exist yet.
std::string SchemaErrors(const RebuildResult& rebuild) {
  std::string errors;
  for (const auto& run : rebuild.runs) {
    // Scripts outside kSchemaScripts are passed over even when they report errors. A test that
    // also cares about the loading of tables has to look at the rebuild's whole error output
    // instead.
    if (kSchemaScripts.count(run.script) == 0 || run.result.err.empty()) continue;
    std::string err = run.result.err;
    if (run.script == "database.sql") {
      // The expected complaint is cut only when both the open error and this marker line are
      // present. Otherwise the text stays whole and shows up in the test's failure.
      const size_t drop = err.find("After line 0 in file database.sql");
      if (err.find("I/O error during \"open\"") != std::string::npos && drop != std::string::npos) {
        // Everything up to the end of the marker line goes, and later errors of the same script
        // stay. If no line break follows the marker, npos + 1 wraps to 0 and nothing is erased, so
        // the message is reported rather than lost.
        err.erase(0, err.find('\n', drop) + 1);
      }
    }
    if (!err.empty()) errors += "== " + run.script + " ==\n" + err;
  }
  return errors;
}

// The listing without the records (blocks between empty lines) that name
// the text.
std::string WithoutBlocksNaming(const std::string& listing, const std::string& text) {
  // Blocks are copied together with the empty line that ends them, so what is kept has the same
  // form as the listing. For "A\n\nB\n\nC" and the text "B", the blocks are "A\n\n", "B\n\n" and
  // "C", and the answer is "A\n\nC".
  std::string kept;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find("\n\n", start);
    // The last block may have no empty line after it and then runs to the end of the listing. In
    // both cases end lies past start, so the loop comes to an end.
    end = end == std::string::npos ? listing.size() : end + 2;
    const std::string block = listing.substr(start, end - start);
    // This is a plain search for a substring: a block goes when the text stands anywhere in it, be
    // it as a name of its own, as part of a longer name or as a reference from another object.
    if (block.find(text) == std::string::npos) kept += block;
    start = end;
  }
  return kept;
}

// What RecoverAndRebuild leaves behind. Both paths lie below the work folder it was given, so they
// are of use only as long as that folder exists.
struct Rebuilt {
  fs::path folder;
  fs::path database;
  RebuildResult rebuild;
};

// Recovers the original and then runs the recovered scripts against the given root. Failures are
// recorded with EXPECT, so the caller gets a result even from a rebuild that did not complete, and
// its later comparisons then fail as well.
Rebuilt RecoverAndRebuild(const FirebirdRoot& root, const fs::path& original, const fs::path& work) {
  Rebuilt rebuilt;
  rebuilt.folder = Recover(original, work);
  rebuilt.rebuild = kestrune::test::RebuildFromFolder(rebuilt.folder, root);
  EXPECT_TRUE(rebuilt.rebuild.Completed()) << rebuilt.rebuild.setupError;
  // The path is put together here and not asked of the rebuild: every_object.fdb becomes
  // Recovered_every_object.fdb in the recovered folder. A test that recovers a copy must therefore
  // keep the original's file name.
  rebuilt.database = rebuilt.folder / ("Recovered_" + original.filename().string());
  return rebuilt;
}

// Runs the script on a new database at file. Of the script's own CREATE
// DATABASE line only what follows the file name is kept, such as a default
// character set.
fs::path MakeDatabase(const FirebirdRoot& root, const fs::path& file, const fs::path& script) {
  std::string body = ReadWhole(script);
  std::string options;
  // The search is case sensitive, so only this lower-case spelling in a script is recognised and
  // replaced.
  const std::string create = "create database '";
  const size_t start = body.find(create);
  if (start != std::string::npos) {
    // For "create database 'x.fdb' default character set utf8;" afterName is the place just past
    // the second quote and end is the semicolon. The options become " default character set utf8",
    // and the whole statement with its semicolon leaves the body.
    const size_t afterName = body.find('\'', start + create.size()) + 1;
    const size_t end = body.find(';', afterName);
    options = body.substr(afterName, end - afterName);
    body.erase(start, end + 1 - start);
  }
  // CREATE DATABASE leaves isql connected to the new database, so the body runs there without a
  // CONNECT. The options bring their own leading space from the script, which is why none is added
  // here.
  const std::string sql = "CREATE DATABASE '" + file.string() + "'" + options + ";\n" + body;
  const auto made = RunIsqlText(root, sql);
  EXPECT_TRUE(made.Succeeded()) << made.err;
  // The error text is checked as well as the success, so a message from a run that still counts as
  // succeeded fails the test. An original lacking some of its objects would make the later
  // comparisons weaker without anyone noticing.
  EXPECT_EQ(made.err, "");
  return file;
}

// The caller's statement must bring its own semicolon. With SET LIST ON isql prints each column on
// a line of its own with its name, so a difference between two answers shows which column it is
// in.
std::string Query(const FirebirdRoot& root, const fs::path& database, const std::string& sql) {
  IsqlOptions options;
  options.database = database;
  const auto result = RunIsqlText(root, "SET LIST ON;\n" + sql, options);
  // The errors are checked for each query on its own. Without this, a statement that fails in both
  // databases would give two empty answers, and ExpectSameAnswers would take them as equal.
  EXPECT_EQ(result.err, "") << database << ": " << sql;
  return result.out;
}

// Views and procedures of the rebuild answer as the original's do.
void ExpectSameAnswers(const FirebirdRoot& root, const fs::path& original, const fs::path& rebuilt,
                       const std::string& sql) {
  // Each database runs the statement once. That matters for statements that change something, such
  // as NEXT VALUE FOR or INSERT: both sides move by one step and stay comparable for the
  // statements that follow.
  const std::string expected = Query(root, original, sql);
  EXPECT_EQ(Query(root, rebuilt, sql), expected) << sql;
}

TEST(SchemaRebuildTest, EveryKindOfObjectComesBack) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = MakeDatabase(root, work.path() / "every_object.fdb", SCHEMA_EVERY_OBJECT_SCRIPT);
  const Rebuilt rebuilt = RecoverAndRebuild(root, original, work.path());

  EXPECT_EQ(SchemaErrors(rebuilt.rebuild), "");
  // The suffix is given only for the original. A constraint PK_X is then listed as PK_X_1, which
  // is the name it really has in the rebuild, whose own listing is taken with an empty suffix.
  const std::string expected = schema_test::ListSchema(root, original, "_1");
  // Two listings that both lack the objects would also be equal. Finding a known name first shows
  // that the original's listing has content.
  EXPECT_NE(expected.find("E_QUOTE"), std::string::npos) << expected;
  EXPECT_EQ(schema_test::ListSchema(root, rebuilt.database, ""), expected);

  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM P_TOTAL(1);");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM P_LATER;");
  ExpectSameAnswers(root, original, rebuilt.database, "EXECUTE PROCEDURE P_NOTHING;");
  // The view is read with an ORDER BY because SQL promises no row order without one, and the
  // rebuild may store its rows in other places than the original.
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM V_CUSTOMER ORDER BY ID;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM V_ORDER_TOTAL;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM P_PARAMS(1, 2.5, 'c', 'd');");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT F_FULL_NAME('Anna'), F_PLUS(1) FROM RDB$DATABASE;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM PK_TOOLS.LIST_TWICE(3);");
  ExpectSameAnswers(root, original, rebuilt.database,
                    "SELECT PK_TOOLS.TWICE(4), PK_TOOLS.ADD_ONE(1, 2) FROM RDB$DATABASE;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM P_USES_PACKAGE;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM PK_TOOLS.P_TOTAL(1, 1);");
  // Bodies that hold the usual terminator come back whole under another one.
  const std::string procedures = ReadWhole(rebuilt.folder / "Procedures.sql");
  // Finding this line shows that the script really had to switch to another terminator. The equal
  // listings above could not tell, since the terminator belongs to the script and is not stored in
  // the database.
  EXPECT_NE(procedures.find("SET TERM ^!1 ;"), std::string::npos) << procedures;
}

// Lines of the original's listing for the facts of behaviour.sql: they
// show that each fact is really listed, and so compared.
const char* const kBehaviourFacts[] = {
    "DEFAULT_CHARACTER_SET           UTF8\n",
    "RDB$IDENTITY_TYPE               1\nIDENTITY_START                  100\n",
    "RDB$IDENTITY_TYPE               1\nIDENTITY_START                  0\n",
    "COLUMN_COLLATION                UNICODE\n",
    "COLUMN_CHARACTER_SET            ISO8859_1\nCOLUMN_COLLATION                DE_DE\n",
    "COLUMN_CHARACTER_SET            WIN1252\nCOLUMN_COLLATION                PXW_INTL850\n",
    "COLUMN_COLLATION                UNICODE_CI_AI\n",
    "COMPUTED_TEXT                   (PRICE * QTY)\n",
    "COLUMN_NOT_NULL                 1\nCOLUMN_DEFAULT                  DEFAULT 0\n",
    "INDEX_EXPRESSION                (UPPER(NAME))\n",
    "INACTIVE                        1\n",
    "DESCRIBED                       DATABASE\n",
    "DESCRIBED_NAME                  ITEM\n",
    "DESCRIBED_NAME                  V_ITEM\n",
    "DESCRIBED_NAME                  ITEM.TAG\n",
    "DESCRIBED_NAME                  V_ITEM.ITEM_TOTAL\n",
    "DESCRIBED_NAME                  D_RATE\n",
    "DESCRIBED_NAME                  S_TICKET\n",
    "DESCRIBED_NAME                  E_LATE\n",
    "DESCRIBED_NAME                  P_ITEM\n",
    "DESCRIBED_NAME                  P_ITEM.FACTOR\n",
    "DESCRIBED_NAME                  P_ITEM.AMOUNT\n",
    "DESCRIBED_NAME                  F_NET\n",
    "DESCRIBED_NAME                  F_NET.QTY\n",
    "DESCRIBED_NAME                  ADD_TWO\n",
    "DESCRIBED_NAME                  T_ITEM_LATE\n",
    "DESCRIBED_NAME                  IX_ITEM_UPPER_NAME\n",
    "DESCRIBED_NAME                  R_VIEWER\n",
    "DESCRIBED_NAME                  PK_ITEM\n",
    "DESCRIBED_NAME                  PK_ITEM.DOUBLED\n",
    "GENERATOR_NAME                  S_STEP\nGENERATOR_START                 5\nGENERATOR_STEP                  3\n",
    "GENERATOR_NAME                  S_FRESH\nGENERATOR_START                 10\nGENERATOR_STEP                  -2\n",
    "MAPPING_NAME                    M_VIEWERS\nMAP_USING                       P\nMAP_PLUGIN                      SRP\n",
    "MAP_FROM                        Domain\\Viewers\n",
    "MAPPING_NAME                    M_ANY\nMAP_USING                       *\nMAP_PLUGIN                      <null>\n"
    "MAP_DB                          OTHER_DB\n",
};

// The whole journey a user makes: the engine recovers, the wizard rebuilds.
// Besides the catalogue and the rows, sequences and identities must go on
// where the original's stand, and routines answer with their defaults.
TEST(SchemaRebuildTest, TheWizardsRebuildBehavesLikeTheOriginal) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = MakeDatabase(root, work.path() / "behaviour.fdb", SCHEMA_BEHAVIOUR_SCRIPT);
  const fs::path folder = Recover(original, work.path());
  const schema_test::WizardRebuild rebuilt = schema_test::RebuildWithWizard(folder, original);
  // This is an ASSERT because everything below reads the rebuilt database. After a failed run
  // those checks would only bury the wizard's own output, which is printed here.
  ASSERT_TRUE(rebuilt.run.Succeeded()) << rebuilt.run.out << rebuilt.run.err;
  EXPECT_EQ(rebuilt.errors, "");

  const std::string expected = schema_test::ListSchema(root, original, "_1");
  // The facts are searched as plain text. Entries of several lines match only when those lines
  // follow each other in one listing, which ties a value to its object: a start of 5 counts only
  // right after S_STEP.
  for (const char* fact : kBehaviourFacts) EXPECT_NE(expected.find(fact), std::string::npos) << fact << expected;
  EXPECT_EQ(schema_test::ListSchema(root, rebuilt.database, ""), expected);
  // The rows are compared before the statements below, since two of those insert rows of their
  // own.
  const CompareResult rows = CompareDatabases(original, rebuilt.database, root);
  EXPECT_TRUE(rows.equal) << rows.differences;
  // A comparison that met no rows at all could also end without differences, so at least one row
  // must have been compared.
  EXPECT_GT(rows.rowsCompared, 0u);

  // The order counts. GEN_ID with a step of 0 reads a sequence without moving it, so the standing
  // values are compared first. NEXT VALUE then moves the sequences in both databases, which shows
  // that the start and step carry on alike, and the inserts do the same for the numbers that
  // RETURNING hands back.
  for (const char* sql : {"SELECT GEN_ID(S_TICKET, 0) FROM RDB$DATABASE;",
                          "SELECT NEXT VALUE FOR S_TICKET FROM RDB$DATABASE;",
                          "SELECT GEN_ID(S_STEP, 0), GEN_ID(S_FRESH, 0) FROM RDB$DATABASE;",
                          "SELECT NEXT VALUE FOR S_STEP, NEXT VALUE FOR S_FRESH FROM RDB$DATABASE;",
                          "INSERT INTO ITEM (NAME, PRICE) VALUES ('Dora', 3) RETURNING ID;",
                          "INSERT INTO TICKET (ITEM_ID) VALUES (100) RETURNING NR;",
                          "SELECT * FROM P_ITEM(100);",
                          "SELECT F_NET(2.5), PK_ITEM.DOUBLED(4) FROM RDB$DATABASE;"}) {
    ExpectSameAnswers(root, original, rebuilt.database, sql);
  }
}

// A database may declare functions of its own under the names the rebuild's
// loaders have in the function library: the rebuild declares them as the
// database did and still loads every blob.
TEST(SchemaRebuildTest, FunctionsNamedLikeTheLoadersKeepTheirDeclarations) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = work.path() / "own_loaders.fdb";
  const auto made =
      RunIsqlText(root, "CREATE DATABASE '" + original.string() +
                            "';\n"
                            "DECLARE EXTERNAL FUNCTION DATAFILE2BLOB CSTRING(80), INTEGER RETURNS INTEGER BY VALUE "
                            "ENTRY_POINT 'their_datafile' MODULE_NAME 'their_lib';\n"
                            "DECLARE EXTERNAL FUNCTION HEX2BLOB CSTRING(80) RETURNS CSTRING(80) FREE_IT "
                            "ENTRY_POINT 'their_hex' MODULE_NAME 'their_lib';\n"
                            "CREATE TABLE DOCS (ID INTEGER, BODY BLOB SUB_TYPE 0, MEMO BLOB SUB_TYPE 1);\n"
                            "INSERT INTO DOCS VALUES (1, x'00FF10', 'short memo');\n"
                            "INSERT INTO DOCS VALUES (2, CAST(LPAD('', 30000, 'abc') AS BLOB), "
                            "CAST(LPAD('', 32000, 'memo ') AS BLOB SUB_TYPE 1));\n"
                            "COMMIT;\n");
  ASSERT_TRUE(made.Succeeded()) << made.err;
  const Rebuilt rebuilt = RecoverAndRebuild(root, original, work.path());
  EXPECT_EQ(rebuilt.rebuild.ErrorOutput(), "");

  const std::string expected = schema_test::ListSchema(root, original, "_1");
  for (const char* entry : {"MODULE                          their_lib\nENTRY                           their_datafile\n",
                            "MODULE                          their_lib\nENTRY                           their_hex\n"})
    EXPECT_NE(expected.find(entry), std::string::npos) << entry << expected;
  EXPECT_EQ(schema_test::ListSchema(root, rebuilt.database, ""), expected);
  const CompareResult rows = CompareDatabases(original, rebuilt.database, root);
  EXPECT_TRUE(rows.equal) << rows.differences;
  EXPECT_EQ(rows.rowsCompared, 2u);
}

TEST(SchemaRebuildTest, TheEmployeeSampleComesBack) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = MakeDatabase(root, work.path() / "employee.fdb", SCHEMA_EMPLOYEE_SCRIPT);
  const Rebuilt rebuilt = RecoverAndRebuild(root, original, work.path());

  EXPECT_EQ(SchemaErrors(rebuilt.rebuild), "");
  const std::string expected = schema_test::ListSchema(root, original, "_1");
  // The name of a known procedure shows that the listing is not empty before it serves as the
  // expected value.
  EXPECT_NE(expected.find("ORG_CHART"), std::string::npos) << expected;
  EXPECT_EQ(schema_test::ListSchema(root, rebuilt.database, ""), expected);

  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM ORG_CHART;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM SUB_TOT_BUDGET('100');");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM PHONE_LIST ORDER BY EMP_NO;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM GET_EMP_PROJ(71);");
}

TEST(SchemaRebuildTest, TheFirebird3SampleFileComesBack) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = work.path() / "fb30_test_ods12_1.fdb";
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", original);
  // copy_file can carry over the permissions of a read-only sample file, while the server needs to
  // write to a database it opens. The option add leaves the other permission bits as they are.
  fs::permissions(original, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  const Rebuilt rebuilt = RecoverAndRebuild(root, original, work.path());

  // Expected: the foreign key INTEG_29_1 of EMPLOYEE cannot be added because
  // the rebuilt JOB table lacks rows the table scripts hold (a table data
  // matter, not a schema one); that key is left out of the comparison.
  const std::string errors = SchemaErrors(rebuilt.rebuild);
  // The errors may be absent, but if there are some they must name this one foreign key. The test
  // therefore also passes when the key can be added.
  if (!errors.empty()) {
    EXPECT_NE(errors.find("violation of FOREIGN KEY constraint \"INTEG_29_1\""), std::string::npos) << errors;
    // The first and the last find meet only when the text occurs once or not at all, so a second
    // failed statement of any kind fails the test.
    EXPECT_EQ(errors.find("Statement failed"), errors.rfind("Statement failed")) << errors;
  }
  // Applied to both listings, so the key is left out whether or not the rebuild managed to add it.
  // One text serves both sides because the original's INTEG_29 is listed with the suffix "_1".
  const auto comparable = [](const std::string& listing) { return WithoutBlocksNaming(listing, "INTEG_29_1"); };
  const std::string expected = schema_test::ListSchema(root, original, "_1");
  EXPECT_NE(expected.find("PACKAGE_NAME                    TEST2"), std::string::npos) << expected;
  EXPECT_EQ(comparable(schema_test::ListSchema(root, rebuilt.database, "")), comparable(expected));

  ExpectSameAnswers(root, original, rebuilt.database, "EXECUTE PROCEDURE TEST.P1(1);");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT TEST2.F3(1), F2(1), FX('a', 'b') FROM RDB$DATABASE;");
}

// The one name the listing of grants pads to.
std::string ListedGrantOn(const std::string& object) { return "ON_OBJECT                       " + object + "\n"; }

// A fact of the original's listing, two listed lines in a row: each is really
// listed, and so compared.
const char* const kOrderAndGrantFacts[] = {
    "RDB$FIELD_POSITION              2\nTABLE_COLUMN                    CUSTOMER_NAME\n",
    "DOMAIN_NAME                     D_CUSTOMER_ID\n",
    "GRANTEE                         TR_ORDERS\nRDB$PRIVILEGE                   G     \n",
    "GRANTEE                         PK_ORDERS\nRDB$PRIVILEGE                   X     \n",
    "GRANTEE                         F_TWICE\nRDB$PRIVILEGE                   S     \n",
    "GRANTEE                         V_ORDERS\nRDB$PRIVILEGE                   S     \n",
    "GRANTEE                         BERT\nRDB$PRIVILEGE                   L     \n",
    "GRANTEE                         CARL\nRDB$PRIVILEGE                   L     \n",
    "GRANTEE                         R_CHIEF\nRDB$PRIVILEGE                   O     \n",
    "GRANTEE                         R_CLERK\nRDB$PRIVILEGE                   C     \n",
    "GRANTEE                         DORA\nRDB$PRIVILEGE                   G     \n",
};

// Firebird 3 and 4: a computed column that selects from a table made after
// its own no longer costs its table's rows and keeps its place among the
// columns, nor does a domain whose check selects from a table cost the
// tables with columns of it; grants to triggers and every kind of privilege come back, but for
// USAGE on a domain, which the server grants the domain's owner itself and
// SQL has no GRANT for.
TEST(SchemaRebuildTest, DependentObjectsComeAfterWhatTheyNameAndEveryGrantComesBack) {
  for (const auto server : {kestrune::test::FirebirdServer::kFirebird3, kestrune::test::FirebirdServer::kFirebird4}) {
    SCOPED_TRACE(server == kestrune::test::FirebirdServer::kFirebird3 ? "Firebird 3" : "Firebird 4");
    FirebirdRoot::Options options;
    options.server = server;
    FirebirdRoot root(options);
    TempDir work("kestrune-schema");
    const fs::path original =
        MakeDatabase(root, work.path() / "grants_and_order.fdb", SCHEMA_GRANTS_AND_ORDER_SCRIPT);
    const auto owned = RunIsqlText(
        root, "CONNECT '" + original.string() + "' USER DORA;\nCREATE DOMAIN D_OWNED INTEGER;\nCOMMIT;\n");
    ASSERT_TRUE(owned.Succeeded() && owned.err.empty()) << owned.err;
    // Firebird may change a file it reads: the engine reads a copy.
    const fs::path copy = work.path() / "copy" / original.filename();
    fs::create_directories(copy.parent_path());
    fs::copy_file(original, copy);
    const Rebuilt rebuilt = RecoverAndRebuild(root, copy, work.path());
    EXPECT_EQ(rebuilt.rebuild.ErrorOutput(), "");

    const std::string expected = schema_test::ListSchema(root, original, "_1");
    for (const char* fact : kOrderAndGrantFacts) EXPECT_NE(expected.find(fact), std::string::npos) << fact << expected;
    const auto comparable = [](const std::string& listing) { return WithoutBlocksNaming(listing, ListedGrantOn("D_OWNED")); };
    EXPECT_EQ(comparable(schema_test::ListSchema(root, rebuilt.database, "")), comparable(expected));
    const CompareResult rows = CompareDatabases(original, rebuilt.database, root);
    EXPECT_TRUE(rows.equal) << rows.differences;
    EXPECT_EQ(rows.rowsCompared, 7u);
    ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM ORDERS ORDER BY ID;");
    ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM V_ORDERS ORDER BY ID;");
    ExpectSameAnswers(root, original, rebuilt.database, "SELECT * FROM P_COUNT;");
  }
}

// Replaces text in the file by other text of the same length, as a damaged
// or older file holds it.
void EditBytes(const fs::path& file, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = ReadWhole(file);
  const size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(bytes.find(from, at + 1), std::string::npos) << from;
  bytes.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A trigger older versions took and Firebird 3 refuses (an AFTER trigger
// assigning to NEW), made by editing its stored source in a copy, since the
// server ran the trigger from its compiled form: the wizard's summary names
// it and says why, every table and row is there, and the run is no success.
TEST(SchemaRebuildTest, ATriggerTheServerRefusesIsNamedAndTheRestRebuilds) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = MakeDatabase(root, work.path() / "grants_and_order.fdb", SCHEMA_GRANTS_AND_ORDER_SCRIPT);
  const fs::path copy = work.path() / "copy" / original.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(original, copy);
  EditBytes(copy, "IF (NEW.ID = -1) THEN EXIT;", "NEW.ID = -1;               ");
  const fs::path folder = Recover(copy, work.path());
  const schema_test::WizardRebuild rebuilt = schema_test::RebuildWithWizard(folder, copy);

  EXPECT_EQ(rebuilt.run.exitCode, 1) << rebuilt.run.out << rebuilt.run.err;
  const std::string& out = rebuilt.run.out;
  EXPECT_NE(out.find(", statements failed: 1\nTriggers.sql: 1 failed\n   "), std::string::npos) << out;
  EXPECT_NE(out.find(" in file Triggers.sql: CREATE TRIGGER TR_CUSTOMER_SEEN FOR CUSTOMER "
                     "[attempted update of read-only column]\nRows verified: each of "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nRebuild FAILED: "), std::string::npos) << out;

  const CompareResult rows = CompareDatabases(original, rebuilt.database, root);
  EXPECT_TRUE(rows.equal) << rows.differences;
  EXPECT_EQ(rows.rowsCompared, 7u);
  // All else is there: the listings differ by that trigger alone.
  const auto comparable = [](const std::string& listing) {
    return WithoutBlocksNaming(WithoutBlocksNaming(listing, "TR_CUSTOMER_SEEN"), ListedGrantOn("D_OWNED"));
  };
  EXPECT_EQ(comparable(schema_test::ListSchema(root, rebuilt.database, "")),
            comparable(schema_test::ListSchema(root, original, "_1")));
  EXPECT_NE(schema_test::ListSchema(root, original, "_1").find("TR_CUSTOMER_SEEN"), std::string::npos);
}

// Replaces every occurrence of text in the file by other text of the same
// length: a name the catalogue keeps in its row and in its index alike.
void EditEveryOccurrence(const fs::path& file, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = ReadWhole(file);
  size_t edits = 0;
  for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()), ++edits)
    bytes.replace(at, from.size(), to);
  ASSERT_NE(edits, 0u) << from;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A column whose domain the server refuses (its collation renamed in a copy
// of the file to one no server has) costs that column only: both tables are
// made without it and get all their rows, by INSERT and by rows file, the
// other columns of the domain and the other columns that may fail (their own
// collation, a default, a domain of NOT NULL) come back, and the wizard names
// the column left out with the server's reason and does not call it success.
TEST(SchemaRebuildTest, AColumnWhoseDefinitionFailsCostsOnlyThatColumn) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = MakeDatabase(root, work.path() / "column_gap.fdb", SCHEMA_COLUMN_GAP_SCRIPT);
  const fs::path copy = work.path() / "copy" / original.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(original, copy);
  EditEveryOccurrence(copy, "PXW_CSY", "PXW_CSQ");
  const fs::path folder = Recover(copy, work.path());
  const schema_test::WizardRebuild rebuilt = schema_test::RebuildWithWizard(folder, copy);

  EXPECT_EQ(rebuilt.run.exitCode, 1) << rebuilt.run.out << rebuilt.run.err;
  const std::string& out = rebuilt.run.out;
  for (const char* named :
       {"in file Domains.sql: CREATE DOMAIN D_CZECH ", "COLLATION PXW_CSQ for CHARACTER SET WIN1250 is not defined]",
        "in file PEOPLE.sql: ALTER TABLE \"PEOPLE\" ADD \"NAME\" \"D_CZECH\"; [",
        "in file ONLY_DOMAINS.sql: ALTER TABLE \"ONLY_DOMAINS\" ADD \"NAME\" \"D_CZECH\"; [",
        "in file ONLY_DOMAINS.sql: ALTER TABLE \"ONLY_DOMAINS\" ADD \"it's \"\"odd\"\"\" \"D_CZECH\"; [",
        "Specified domain or source column D_CZECH does not exist]", "INDEX PEOPLE_NAME ON PEOPLE (NAME); [",
        ", statements failed: 5\n"})
    EXPECT_NE(out.find(named), std::string::npos) << named << "\n" << out;
  EXPECT_NE(out.find("Loaded 1500 rows with "), std::string::npos) << out;
  EXPECT_NE(out.find("\nRebuild FAILED: "), std::string::npos) << out;
  EXPECT_EQ(out.find("Rebuild succeeded"), std::string::npos) << out;

  // The columns left keep the original's positions, the lost one's a gap.
  const std::string columns =
      "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) || ' ' || RDB$FIELD_POSITION C "
      "FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME IN ('PEOPLE', 'ONLY_DOMAINS') ORDER BY 1;";
  EXPECT_EQ(Query(root, rebuilt.database, columns),
            "\nC                               ONLY_DOMAINS.CODE 1\n\n"
            "C                               PEOPLE.CODE 2\n\nC                               PEOPLE.ID 0\n\n"
            "C                               PEOPLE.NOTE 4\n\nC                               PEOPLE.SEEN 5\n\n"
            "C                               PEOPLE.TITLE 3\n\n\n");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT ID, CODE, TITLE, NOTE, SEEN FROM PEOPLE ORDER BY ID;");
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT CODE FROM ONLY_DOMAINS ORDER BY CODE;");
  // The columns that were made keep their collation, default and NOT NULL.
  ExpectSameAnswers(root, original, rebuilt.database,
                    "SELECT TRIM(F.RDB$FIELD_NAME) N, F.RDB$COLLATION_ID, F.RDB$NULL_FLAG, "
                    "CAST(F.RDB$DEFAULT_SOURCE AS VARCHAR(40)) D FROM RDB$RELATION_FIELDS F "
                    "WHERE F.RDB$RELATION_NAME = 'PEOPLE' AND F.RDB$FIELD_NAME <> 'NAME' ORDER BY 1;");
}

TEST(SchemaRebuildTest, LongConstraintNamesStayWithinTheLimit) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = work.path() / "long_names.fdb";
  // 31 and 30 characters; the two checks share their first 29.
  const auto made = RunIsqlText(root, "CREATE DATABASE '" + original.string() +
                                          "';\n"
                                          "CREATE TABLE T (A INTEGER NOT NULL, B INTEGER NOT NULL, C INTEGER,\n"
                                          "  CONSTRAINT PK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_1 PRIMARY KEY (A),\n"
                                          "  CONSTRAINT UQ_ABCDEFGHIJKLMNOPQRSTUVWXYZ_ UNIQUE (B),\n"
                                          "  CONSTRAINT CK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_A CHECK (C > 0),\n"
                                          "  CONSTRAINT CK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_B CHECK (C < 9));\n"
                                          "CREATE TABLE U (A INTEGER,\n"
                                          "  CONSTRAINT FK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_1 FOREIGN KEY (A) REFERENCES T);\n"
                                          "COMMIT;\n");
  ASSERT_TRUE(made.Succeeded()) << made.err;
  const Rebuilt rebuilt = RecoverAndRebuild(root, original, work.path());
  EXPECT_EQ(SchemaErrors(rebuilt.rebuild), "");
  // Each is cut to 29 characters and takes the first of "_1", "_2", ...
  // that no constraint or index of the original has.
  const std::string rebuiltNames = Query(root, rebuilt.database,
                                         "SELECT TRIM(RDB$CONSTRAINT_NAME) || ' ' || TRIM(RDB$RELATION_NAME) || ' ' || "
                                         "TRIM(RDB$CONSTRAINT_TYPE) K FROM RDB$RELATION_CONSTRAINTS WHERE "
                                         "RDB$CONSTRAINT_TYPE <> 'NOT NULL' ORDER BY 1;");
  // PK_..._1 is cut to its first 29 characters, and "_1" would give the original's own name again,
  // so it becomes "_2"; the foreign key goes the same way. UQ_..._ finds "_1" free. Both checks
  // shrink to the same 29 characters and share out "_1" and "_2". ListSchema cannot compare these
  // names, as it only appends a fixed suffix.
  for (const char* expected : {"PK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_2 T PRIMARY KEY", "UQ_ABCDEFGHIJKLMNOPQRSTUVWXYZ_1 T UNIQUE",
                               "CK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_1 T CHECK", "CK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_2 T CHECK",
                               "FK_ABCDEFGHIJKLMNOPQRSTUVWXYZ_2 U FOREIGN KEY"}) {
    EXPECT_NE(rebuiltNames.find(std::string(expected) + "\n"), std::string::npos) << expected << "\n" << rebuiltNames;
  }
  // With the names changed, the checks are compared by their text. Firebird keeps a check as one
  // trigger before insert and one before update, and type 1 picks the former, so each check is
  // listed once. The cast turns the source blob into text that isql prints in place and that ORDER
  // BY can sort, which makes the order independent of names.
  const std::string checks =
      "SELECT CAST(T.RDB$TRIGGER_SOURCE AS VARCHAR(100)) CHECK_TEXT FROM RDB$CHECK_CONSTRAINTS K JOIN RDB$TRIGGERS T "
      "ON T.RDB$TRIGGER_NAME = K.RDB$TRIGGER_NAME WHERE T.RDB$TRIGGER_TYPE = 1 ORDER BY 1;";
  ExpectSameAnswers(root, original, rebuilt.database, checks);
}

}  // namespace

TEST(SchemaRebuildTest, GeneratorsKeepTheirValues) {
  FirebirdRoot root;
  TempDir work("kestrune-schema");
  const fs::path original = work.path() / "generators.fdb";
  // The values are chosen for what could go wrong: 123456789012 does not fit into 32 bits, -5
  // needs its sign, "g lower" must stay quoted to keep its case and space, and G_UNTOUCHED is
  // never set.
  const auto made = RunIsqlText(root, "CREATE DATABASE '" + original.string() +
                                          "';\n"
                                          "CREATE GENERATOR G_BIG; CREATE GENERATOR G_NEGATIVE;\n"
                                          "CREATE SEQUENCE \"g lower\"; CREATE GENERATOR G_UNTOUCHED;\n"
                                          "SET GENERATOR G_BIG TO 123456789012;\n"
                                          "SET GENERATOR G_NEGATIVE TO -5;\n"
                                          "ALTER SEQUENCE \"g lower\" RESTART WITH 77;\n"
                                          "COMMIT;\n");
  ASSERT_TRUE(made.Succeeded()) << made.err;
  const Rebuilt rebuilt = RecoverAndRebuild(root, original, work.path());
  EXPECT_EQ(SchemaErrors(rebuilt.rebuild), "");
  const std::string values =
      "SELECT GEN_ID(G_BIG, 0), GEN_ID(G_NEGATIVE, 0), GEN_ID(\"g lower\", 0), GEN_ID(G_UNTOUCHED, 0)"
      " FROM RDB$DATABASE;";
  // This shows that the original really holds the large value. The query may run again afterwards,
  // because GEN_ID with a step of 0 changes nothing.
  EXPECT_NE(Query(root, original, values).find("123456789012"), std::string::npos);
  ExpectSameAnswers(root, original, rebuilt.database, values);
}

// Only the recovery runs here. No database is rebuilt, and the generator values are judged by the
// text of Generators.sql.
TEST(SchemaRebuildTest, GeneratorValuesOfOlderOnDiskVersions) {
  struct Case {
    const char* file;
    const char* expected;
  };
  // The first expected text spans two generators, so it also fixes their order and the empty lines
  // between the statements.
  const Case cases[] = {
      {"employee_ods11_1.gdb", "SET GENERATOR EMP_NO_GEN TO 145;\n\nCREATE GENERATOR CUST_NO_GEN;\n\n"
                               "SET GENERATOR CUST_NO_GEN TO 1015;\n"},
      {"activity_ods10_0.fdb", "SET GENERATOR GEN_NU_RECURSO TO 24;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case needs a folder of its own because Recover always writes to "out" below the folder
    // it is given.
    TempDir work("kestrune-schema");
    const fs::path copy = work.path() / c.file;
    fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / c.file, copy);
    const fs::path folder = Recover(copy, work.path());
    EXPECT_NE(ReadWhole(folder / "Generators.sql").find(c.expected), std::string::npos)
        << ReadWhole(folder / "Generators.sql");
  }
}

namespace {

// Lines of the original's Firebird 4 listing: each fact of
// firebird4_schema.sql is really listed, and so compared.
const char* const kFirebird4Facts[] = {
    "DEFAULT_SQL_SECURITY            <true>\n",
    "RELATION_NAME                   T_OWNER\nNO_PACKAGE                      \nRDB$SQL_SECURITY                <true>\n",
    "RELATION_NAME                   T_CALLER\nNO_PACKAGE                      \nRDB$SQL_SECURITY                <false>\n",
    "RELATION_NAME                   T_DEFAULT\nNO_PACKAGE                      \nRDB$SQL_SECURITY                <null>\n",
    "PROCEDURE_NAME                  P_DEFINER\nPROCEDURE_PACKAGE               <null>\nRDB$SQL_SECURITY                <true>\n",
    "PROCEDURE_NAME                  P_INVOKER\nPROCEDURE_PACKAGE               <null>\nRDB$SQL_SECURITY                <false>\n",
    "PROCEDURE_NAME                  P_UNSET\nPROCEDURE_PACKAGE               <null>\nRDB$SQL_SECURITY                <null>\n",
    "ENGINE                          UDR\nENTRY                           vorl_udf.dll!put_array\n",
    "FUNCTION_NAME                   F_INVOKER\nFUNCTION_PACKAGE                <null>\nRDB$SQL_SECURITY                <false>\n",
    "FUNCTION_NAME                   F_DEFINER\nFUNCTION_PACKAGE                <null>\nRDB$SQL_SECURITY                <true>\n",
    "PACKAGE_NAME                    PK_DEFINER\nNO_PACKAGE                      \nRDB$SQL_SECURITY                <true>\n",
    "PACKAGE_NAME                    PK_UNSET\nNO_PACKAGE                      \nRDB$SQL_SECURITY                <null>\n",
    "TRIGGER_NAME                    TR_DEFINER\nNO_PACKAGE                      \nRDB$SQL_SECURITY                <true>\n",
    "TRIGGER_NAME                    TR_INVOKER\nNO_PACKAGE                      \nRDB$SQL_SECURITY                <false>\n",
    "ENGINE                          UDR\nENTRY                           absent_module!log_row\n",
    "ROLE_NAME                       R_ADMINISTRATION\nRDB$SYSTEM_PRIVILEGES           0200000400000000\n",
    "ROLE_NAME                       R_OPERATOR\nRDB$SYSTEM_PRIVILEGES           8018090200000000\n",
    "ROLE_NAME                       R_PLAIN\nRDB$SYSTEM_PRIVILEGES           0000000000000000\n",
    "PUBLICATION_NAME                RDB$DEFAULT\nRDB$ACTIVE_FLAG                 1\n",
    "PUBLISHED_TABLE                 T_LOG\n",
    "PUBLISHED_TABLE                 T_OWNER\n",
    "MAPPING_NAME                    m any\nMAP_USING                       *\n",
    "MAP_FROM                        Domain\\Admins\n",
    "GENERATOR_NAME                  S_STEP\nGENERATOR_START                 5\nGENERATOR_STEP                  3\n",
};

}  // namespace

// A Firebird 4 database recovered and rebuilt by the wizard with Firebird 4:
// SQL SECURITY, system privileges, mappings, the publication, the start and
// step of sequences and routines of an external engine come back, and the
// sequences go on where the original's stand.
TEST(SchemaRebuildTest, Firebird4SchemaFactsComeBack) {
  FirebirdRoot root(FirebirdRoot::Firebird4Options());
  TempDir work("kestrune-schema");
  const fs::path original = MakeDatabase(root, work.path() / "firebird4_schema.fdb", SCHEMA_FIREBIRD4_SCRIPT);
  // Firebird may change a file it reads: the engine reads a copy.
  const fs::path copy = work.path() / "copy" / original.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(original, copy);
  const fs::path folder = Recover(copy, work.path());
  // The wizard gets the copy and the Firebird 4 installation to use. The comparisons below go back
  // to the original, which neither the recovery nor the wizard was given.
  const schema_test::WizardRebuild rebuilt = schema_test::RebuildWithWizard(folder, copy, KESTRUNE_FIREBIRD4_ROOT);
  ASSERT_TRUE(rebuilt.run.Succeeded()) << rebuilt.run.out << rebuilt.run.err;
  EXPECT_EQ(rebuilt.errors, "");

  // Both listings are joined into one text, in the same order for the original and the rebuild, so
  // a single search loop and a single comparison cover them.
  const std::string expected =
      schema_test::ListFirebird4Facts(root, original) + schema_test::ListSchema(root, original, "_1");
  for (const char* fact : kFirebird4Facts) EXPECT_NE(expected.find(fact), std::string::npos) << fact << expected;
  EXPECT_EQ(schema_test::ListFirebird4Facts(root, rebuilt.database) + schema_test::ListSchema(root, rebuilt.database, ""),
            expected);

  // The sequences are first read with a step of 0 and only then moved, so a wrong standing value
  // and a wrong step show up in different statements.
  for (const char* sql : {"SELECT GEN_ID(S_STEP, 0), GEN_ID(S_FRESH, 0), GEN_ID(S_DOWN, 0), GEN_ID(S_PLAIN, 0) "
                          "FROM RDB$DATABASE;",
                          "SELECT NEXT VALUE FOR S_STEP, NEXT VALUE FOR S_FRESH, NEXT VALUE FOR S_DOWN, "
                          "NEXT VALUE FOR S_PLAIN FROM RDB$DATABASE;",
                          "SELECT * FROM T_OWNER ORDER BY ID;",
                          "SELECT F_INVOKER(1), F_DEFINER(2), PK_DEFINER.TRIPLE(3) FROM RDB$DATABASE;"}) {
    ExpectSameAnswers(root, original, rebuilt.database, sql);
  }
}

// Functions of an external engine come back declared as they were: the
// server needs their module to take the declaration, so the original and
// the rebuild share a root that holds the module Firebird 4 ships.
TEST(SchemaRebuildTest, Firebird4ExternalFunctionsComeBack) {
  FirebirdRoot root(FirebirdRoot::Firebird4Options());
  const fs::path module = "libudf_compat.so";
  // This has to happen before the first statement that declares a function. copy_file throws if
  // the module is not installed or is already in the folder, which ends the test here as a
  // failure.
  fs::copy_file(FirebirdRoot::InstalledFirebirdHome(kestrune::test::FirebirdServer::kFirebird4) / "plugins" / "udr" /
                    module,
                root.UdrFolder() / module);
  TempDir work("kestrune-schema");
  const fs::path original = work.path() / "external_functions.fdb";
  const auto made = RunIsqlText(root, "CREATE DATABASE '" + original.string() +
                                          "';\n"
                                          "CREATE FUNCTION F_FRAC (VAL DOUBLE PRECISION) RETURNS DOUBLE PRECISION\n"
                                          "  EXTERNAL NAME 'udf_compat!UC_frac' ENGINE UDR;\n"
                                          "CREATE FUNCTION \"f_div\" (N1 INTEGER, N2 INTEGER) RETURNS DOUBLE PRECISION\n"
                                          "  EXTERNAL NAME 'udf_compat!UC_div' ENGINE UDR;\n"
                                          "COMMIT;\n");
  ASSERT_TRUE(made.Succeeded()) << made.err;
  // A refused CREATE FUNCTION must stop the test at this point, since the rest would otherwise
  // compare two databases without the functions.
  ASSERT_EQ(made.err, "");
  const fs::path copy = work.path() / "copy" / original.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(original, copy);
  // The same root is passed on, so the server that runs the rebuild finds the module too. The copy
  // has the original's file name, from which RecoverAndRebuild derives the name of the rebuilt
  // database.
  const Rebuilt rebuilt = RecoverAndRebuild(root, copy, work.path());
  EXPECT_EQ(SchemaErrors(rebuilt.rebuild), "");

  const std::string expected = schema_test::ListFirebird4Facts(root, original);
  EXPECT_NE(expected.find("ENGINE                          UDR\nENTRY                           udf_compat!UC_frac\n"),
            std::string::npos)
      << expected;
  EXPECT_EQ(schema_test::ListFirebird4Facts(root, rebuilt.database), expected);
  EXPECT_EQ(schema_test::ListSchema(root, rebuilt.database, ""), schema_test::ListSchema(root, original, "_1"));
  // Calling the functions goes further than the listings: both databases must reach the module
  // through their declarations and get the same numbers from it. The quotes keep the lower-case
  // name f_div.
  ExpectSameAnswers(root, original, rebuilt.database, "SELECT F_FRAC(2.25), \"f_div\"(7, 2) FROM RDB$DATABASE;");
}
