// Dialect 1 databases, made by Firebird 3 and 4 as old InterBase and
// Firebird 1 databases were: kestrune recovers them, vorl_exec rebuilds them
// with the same server, and the rebuilt database is dialect 1 again, its
// NUMERIC and DECIMAL columns of more than 9 digits stored as DOUBLE
// PRECISION with their scale, its procedure and trigger compiled from
// sources with double-quoted strings, and its rows the original's value for
// value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "child_process.h"
#include "database_compare.h"
#include "firebird_root.h"
#include "isql.h"
#include "salvage_run.h"

namespace fs = std::filesystem;
using namespace kestrune::test;

namespace {

// Dialect 1's NUMERIC(15,2) and DECIMAL(18,4) are doubles with a scale, its
// NUMERIC(9,2) an integer, its DATE a timestamp; the procedure and the
// trigger say their strings in double quotes, as dialect 1 allows.
std::string Dialect1Database(const fs::path& database) {
  return "SET SQL DIALECT 1;\n"
         "CREATE DATABASE '" + database.string() + "';\n"
         "CREATE DOMAIN MONEY AS NUMERIC(15,2);\n"
         "CREATE TABLE LEDGER (ID INTEGER NOT NULL, AMOUNT MONEY, RATE DECIMAL(18,4), SMALL NUMERIC(9,2),\n"
         "  BOOKED DATE, NOTE VARCHAR(20));\n"
         "CREATE TABLE AUDIT_LOG (ID INTEGER, WHAT VARCHAR(20));\n"
         "SET TERM ^ ;\n"
         "CREATE PROCEDURE SIDE_OF (X NUMERIC(15,2)) RETURNS (SIDE VARCHAR(10)) AS\n"
         "BEGIN IF (X < 0) THEN SIDE = \"debit\"; ELSE SIDE = \"credit\"; SUSPEND; END^\n"
         "CREATE TRIGGER LEDGER_BOOKED FOR LEDGER AFTER INSERT AS\n"
         "BEGIN INSERT INTO AUDIT_LOG VALUES (NEW.ID, \"booked\"); END^\n"
         "SET TERM ; ^\n"
         "INSERT INTO LEDGER VALUES (1, 1234567890123.45, 12345678901234.5678, 1234567.89,\n"
         "  '2024-02-29 13:14:15', \"double quoted\");\n"
         "INSERT INTO LEDGER VALUES (2, -0.01, -0.0001, -0.01, '1899-12-31 00:00:01', 'it''s');\n"
         "INSERT INTO LEDGER VALUES (3, NULL, NULL, NULL, NULL, NULL);\n"
         // Enough rows that the rebuild loads some from a rows file.
         "CREATE TABLE POSTINGS (ID INTEGER, AMOUNT NUMERIC(15,2), BOOKED DATE);\n"
         "SET TERM ^ ;\n"
         "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2500) DO BEGIN\n"
         "  INSERT INTO POSTINGS VALUES (:I, :I * 1000003.01 / 7, CAST('2001-01-01' AS DATE) + :I / 3.0);\n"
         "  I = I + 1; END END^\n"
         "SET TERM ; ^\n"
         "COMMIT;\n";
}

std::string QueryOutput(const FirebirdRoot& root, const fs::path& database, const std::string& sql) {
  IsqlOptions options;
  options.database = database;
  const ProcessResult result = RunIsqlText(root, "SET LIST ON;\n" + sql, options);
  EXPECT_EQ(result.err, "") << sql;
  return result.out;
}

struct Server {
  const char* name;
  bool firebird4;
  // The copy recovered has lost its header page: the dialect comes from the
  // catalogue, whose NUMERIC(15,2) stored as a double only dialect 1 makes.
  bool headerLost;
};

void PrintTo(const Server& server, std::ostream* out) { *out << server.name; }

// A copy of the database whose header page is no header page any more.
fs::path CopyWithoutHeader(const fs::path& database) {
  const fs::path copy = database.parent_path() / ("LOST_" + database.filename().string());
  fs::copy_file(database, copy, fs::copy_options::overwrite_existing);
  std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
  file.put('\0');
  EXPECT_TRUE(file.good()) << copy;
  return copy;
}

class Dialect1Rebuild : public ::testing::TestWithParam<Server> {
 protected:
  FirebirdRoot root{GetParam().firebird4 ? FirebirdRoot::Firebird4Options() : FirebirdRoot::Options{}};

  fs::path Program() const {
    return GetParam().firebird4 ? fs::path(KESTRUNE_FIREBIRD4_ROOT)
                                : FirebirdRoot::ProgramFolder(FirebirdServer::kFirebird3);
  }

  // The database made, recovered and rebuilt; the rebuilt database.
  fs::path MadeRecoveredAndRebuilt(const fs::path& database) {
    const ProcessResult made = RunIsqlText(root, Dialect1Database(database));
    EXPECT_TRUE(made.Succeeded()) << made.out << made.err;
    const fs::path recovered = GetParam().headerLost ? CopyWithoutHeader(database) : database;
    const fs::path folder = RecoverWithKestrune(recovered, root.WorkFolder());
    std::ifstream script(folder / "database.sql");
    const std::string created((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    EXPECT_NE(created.find("SET SQL DIALECT 1;\nCREATE DATABASE"), std::string::npos) << created;
    const ProcessResult rebuild = RebuildWithWizard(folder, Program());
    EXPECT_TRUE(rebuild.Succeeded()) << rebuild.out << rebuild.err;
    EXPECT_NE(rebuild.out.find("statements failed: 0"), std::string::npos) << rebuild.out;
    return folder / ("Recovered_" + recovered.filename().string());
  }
};

TEST_P(Dialect1Rebuild, ComesBackInDialect1ValueForValueWithItsScalesAndSources) {
  const fs::path database = root.WorkFolder() / "DIALECT1.FDB";
  const fs::path rebuilt = MadeRecoveredAndRebuilt(database);
  ASSERT_TRUE(fs::exists(rebuilt));

  // Type, scale and rows of every column, the audit rows the trigger wrote
  // in the original among them.
  const CompareResult compared = CompareDatabases(database, rebuilt, root);
  EXPECT_TRUE(compared.equal) << compared.differences;
  EXPECT_EQ(compared.tablesCompared, 3u);

  EXPECT_NE(QueryOutput(root, rebuilt, "SELECT 'dialect ' || MON$SQL_DIALECT AS D FROM MON$DATABASE;").find("dialect 1"),
            std::string::npos);
  const std::string scales = QueryOutput(
      root, rebuilt,
      "SELECT TRIM(R.RDB$FIELD_NAME) || '=' || F.RDB$FIELD_TYPE || '/' || F.RDB$FIELD_SCALE AS C\n"
      "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE\n"
      "WHERE R.RDB$RELATION_NAME = 'LEDGER' ORDER BY R.RDB$FIELD_NAME;\n");
  for (const char* column : {"AMOUNT=27/-2", "BOOKED=35/0", "RATE=27/-4", "SMALL=8/-2"})
    EXPECT_NE(scales.find(column), std::string::npos) << column << "\n" << scales;

  // The procedure compiled, and the trigger runs as the original's did.
  EXPECT_NE(QueryOutput(root, rebuilt, "SELECT SIDE FROM SIDE_OF(-5);").find("debit"), std::string::npos);
  const std::string audited =
      QueryOutput(root, rebuilt,
                  "INSERT INTO LEDGER (ID) VALUES (4);\n"
                  "SELECT WHAT FROM AUDIT_LOG WHERE ID = 4;\n");
  EXPECT_NE(audited.find("booked"), std::string::npos) << audited;
}

INSTANTIATE_TEST_SUITE_P(Servers, Dialect1Rebuild,
                         ::testing::Values(Server{"Firebird3", false, false}, Server{"Firebird4", true, false},
                                           Server{"Firebird3WithoutHeader", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
