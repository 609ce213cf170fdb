// kestrune --versions (or the OLD_VERSIONS=1 setting) keeps the record
// versions that are not rows in a table <TABLE>$VERSIONS beside each table
// that has any: the table's columns plus VERSION_STATE, VERSION_TRANSACTION
// and RECORD_NUMBER, loaded after the data by a script <TABLE>_versions.sql.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>

#include "database_compare.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "isql_list_output.h"
#include "recovery_run.h"
#include "version_cases.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

std::string Field(const ListRecord& record, const std::string& name) {
  for (const auto& [column, value] : record)
    if (column == name) return value;
  return "";
}

bool Holds(const ListRecord& record, const std::string& name) {
  return std::any_of(record.begin(), record.end(),
                     [&](const auto& field) { return field.first == name; });
}

// The value of the first record of the output that has the column.
std::string FirstValue(const std::string& listOutput, const std::string& name) {
  for (const auto& record : ParseListOutput(listOutput))
    if (Holds(record, name)) return Field(record, name);
  return "";
}

// Firebird's RDB$DB_KEY of a table row: the relation id in two bytes, one
// reserved byte, the high byte of the record number, its low four bytes,
// all low byte first, the number counted from 1.
std::string RecordNumberOfDbKey(const std::string& hex) {
  const std::string key = DecodeHex(hex);
  if (key.size() != 8) return "bad key " + hex;
  std::uint64_t number = static_cast<unsigned char>(key[3]);
  for (int i = 7; i >= 4; --i) number = (number << 8) | static_cast<unsigned char>(key[i]);
  return std::to_string(number - 1);
}

std::string SortedText(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Runs the SQL on the database in list mode; the rows it printed.
std::vector<ListRecord> Query(const FirebirdRoot& root, const fs::path& database,
                               const std::string& sql) {
  IsqlOptions options;
  options.database = database;
  const ProcessResult run = RunIsqlText(root, "set list on;\n" + sql, options);
  EXPECT_TRUE(run.Succeeded() && run.err.empty()) << sql << "\n" << run.err;
  return ParseListOutput(run.out);
}

constexpr const char* kSelectVersions =
    "select id, name, amount, version_state, version_transaction, record_number "
    "from t$versions order by id, amount;\n";

// Each row's values of the columns joined by '|', one row a line, sorted:
// gtest shows two such texts as a difference of lines.
std::string Lines(const std::vector<ListRecord>& rows, const std::vector<std::string>& columns) {
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) line += (i == 0 ? "" : "|") + Field(row, columns[i]);
    lines.push_back(line);
  }
  return SortedText(std::move(lines));
}

// runme.bat lists the versions script after the table's data.
void ExpectVersionsScriptAfterData(const fs::path& folder) {
  const auto scripts = ReadRunScript(folder / "runme.bat");
  const auto data = std::find(scripts.begin(), scripts.end(), "T.sql");
  const auto versions = std::find(scripts.begin(), scripts.end(), "T_versions.sql");
  EXPECT_NE(versions, scripts.end()) << "runme.bat does not run T_versions.sql";
  EXPECT_LT(data, versions) << "T_versions.sql runs before T.sql";
}

struct Switch {
  std::string how;
  RecoverySettings settings;
};

TEST(VersionsTable, HoldsExactlyTheDeletedRowsThatWereNotCollected) {
  const VersionCase deletes = UncollectedDeletes();
  FirebirdRoot root(RootFor(deletes));
  const MadeFile made = deletes.make(root);
  ASSERT_EQ(made.error, "");
  ASSERT_EQ(UnmetOnDisk(root, made.file, deletes.onDisk), "");
  const fs::path oracle = root.WorkFolder() / "oracle.fdb";
  fs::copy_file(made.file, oracle);

  // As Firebird listed the rows just before it deleted them.
  std::vector<std::string> deleted;
  std::set<std::string> writers = {FirstValue(made.output, "DELETING_TRANSACTION")};
  for (const auto& row : ParseListOutput(made.output)) {
    if (!Holds(row, "DB_KEY")) continue;
    deleted.push_back(Field(row, "ID") + "|" + Field(row, "NAME") + "|" + Field(row, "AMOUNT") +
                       "|DELETED|" + RecordNumberOfDbKey(Field(row, "DB_KEY")));
    writers.insert(Field(row, "RDB$RECORD_VERSION"));
  }
  ASSERT_EQ(deleted.size(), 50u) << made.output;
  const std::string expected = SortedText(deleted);

  const Switch switches[] = {{"option", {.options = {"--versions"}}},
                             {"setting", {.settingsFile = "OLD_VERSIONS=1\n"}}};
  for (const auto& turnedOn : switches) {
    SCOPED_TRACE("versions kept by the " + turnedOn.how);
    const Recovery recovery =
        RecoverAndRebuild(root, made.file, root.WorkFolder() / turnedOn.how, turnedOn.settings);
    ASSERT_TRUE(recovery.run.Succeeded()) << recovery.run.out << recovery.run.err;
    ASSERT_FALSE(recovery.rebuilt.empty()) << recovery.run.out << recovery.rebuild.ErrorOutput();
    EXPECT_EQ(recovery.rebuild.ErrorOutput(), "");
    ExpectVersionsScriptAfterData(recovery.folder);

    const auto versions = Query(root, recovery.rebuilt, kSelectVersions);
    EXPECT_EQ(Lines(versions, {"ID", "NAME", "AMOUNT", "VERSION_STATE", "RECORD_NUMBER"}), expected);
    // The transaction that wrote the values or the one that deleted them.
    std::string strangers;
    for (const auto& row : versions)
      if (writers.count(Field(row, "VERSION_TRANSACTION")) == 0)
        strangers += "row " + Field(row, "ID") + ": " + Field(row, "VERSION_TRANSACTION") + "\n";
    EXPECT_EQ(strangers, "");

    // Beside the versions, the rows are what Firebird reads.
    Query(root, recovery.rebuilt, "drop table t$versions;\ncommit;\n");
    const CompareResult compared = CompareDatabases(oracle, recovery.rebuilt, root);
    EXPECT_TRUE(compared.equal) << compared.differences;
  }
}

// The newest version the changing transaction (its texts starting with the
// mark) left of each row it changed. Its second update of a row it had
// already changed replaced its own version in place: the first change is
// not on the pages.
std::string ChangedValues(const std::string& mark) {
  std::vector<std::string> lines = {"1000|" + mark + "-INSERT|5.00"};
  for (int id = 0; id < 200; id += 3) {
    const std::string amount = id % 6 == 0 ? "-2.00" : "-1.00";
    lines.push_back(std::to_string(id) + "|" + mark + "-UPDATE " + std::to_string(id) + "|" + amount);
  }
  return SortedText(std::move(lines));
}

// The versions not in the state, not written by the transaction, or not at
// the record number of the committed row they belong to.
std::string NotTheTransactions(const std::vector<ListRecord>& versions, const std::string& state,
                               const std::string& transaction,
                               const std::map<std::string, std::string>& recordOfId) {
  std::vector<ListRecord> strays;
  for (const auto& row : versions) {
    const auto committed = recordOfId.find(Field(row, "ID"));
    const bool elsewhere =
        committed != recordOfId.end() && Field(row, "RECORD_NUMBER") != committed->second;
    if (Field(row, "VERSION_STATE") != state || Field(row, "VERSION_TRANSACTION") != transaction || elsewhere)
      strays.push_back(row);
  }
  return Lines(strays, {"ID", "NAME", "VERSION_STATE", "VERSION_TRANSACTION", "RECORD_NUMBER"});
}

// Where the committed rows of T live, from a copy Firebird may collect.
std::map<std::string, std::string> RecordsOfIds(const FirebirdRoot& root, const fs::path& oracle) {
  std::map<std::string, std::string> recordOfId;
  for (const auto& row : Query(root, oracle, "select id, rdb$db_key from t;\n"))
    recordOfId[Field(row, "ID")] = RecordNumberOfDbKey(Field(row, "DB_KEY"));
  return recordOfId;
}

// The versions of T the changing transaction left, in the state they are
// written with; the versions whose texts start with the mark are its
// changes' values.
void ExpectChangedVersions(const std::vector<ListRecord>& versions, const std::string& state,
                           const std::string& transaction, const std::string& mark,
                           const std::map<std::string, std::string>& recordOfId) {
  EXPECT_EQ(NotTheTransactions(versions, state, transaction, recordOfId), "")
      << "wanted state " << state << ", transaction " << transaction
      << " and the committed row's record number";
  // A deletion carries no values: whatever stands for the deletions is left
  // out by its name.
  std::vector<ListRecord> written;
  std::copy_if(versions.begin(), versions.end(), std::back_inserter(written),
               [&](const ListRecord& row) { return Field(row, "NAME").starts_with(mark + "-"); });
  EXPECT_EQ(Lines(written, {"ID", "NAME", "AMOUNT"}), ChangedValues(mark));
}

TEST(VersionsTable, HoldsTheVersionsADeadTransactionLeft) {
  const VersionCase dead = DeadTransaction();
  FirebirdRoot root(RootFor(dead));
  const MadeFile made = dead.make(root);
  ASSERT_EQ(made.error, "");
  ASSERT_EQ(UnmetOnDisk(root, made.file, dead.onDisk), "");
  const std::string deadTransaction = FirstValue(made.output, "CHANGING_TRANSACTION");
  ASSERT_NE(deadTransaction, "") << made.output;

  const fs::path oracle = root.WorkFolder() / "oracle.fdb";
  fs::copy_file(made.file, oracle);
  const auto recordOfId = RecordsOfIds(root, oracle);

  const Recovery recovery = RecoverAndRebuild(root, made.file, root.WorkFolder() / "recovered",
                                              {.options = {"--versions"}});
  ASSERT_TRUE(recovery.run.Succeeded()) << recovery.run.out << recovery.run.err;
  ASSERT_FALSE(recovery.rebuilt.empty()) << recovery.run.out << recovery.rebuild.ErrorOutput();
  EXPECT_EQ(recovery.rebuild.ErrorOutput(), "");
  ExpectChangedVersions(Query(root, recovery.rebuilt, kSelectVersions), "DEAD", deadTransaction, "DEAD",
                        recordOfId);
}

// Firebird 5's record packing and ODS 13.1 under a transaction killed while
// its changes reach the file: the rows are the committed ones Firebird 5
// reads, and --versions keeps the killed transaction's as ACTIVE.
TEST(VersionsTable, HoldsTheVersionsAKilledTransactionLeftInAFirebird5File) {
  const VersionCase killed = KilledTransaction();
  FirebirdRoot root(RootFor(killed, FirebirdServer::kFirebird5));
  const MadeFile made = killed.make(root);
  ASSERT_EQ(made.error, "");
  ASSERT_EQ(UnmetOnDisk(root, made.file, killed.onDisk), "");
  const std::string header = ReadWhole(made.file).substr(0, 66);
  ASSERT_EQ(header.size(), 66u);
  ASSERT_EQ(header[18], 13);
  ASSERT_EQ(header[64], 1) << "not ODS 13.1";
  const std::string killedTransaction = FirstValue(made.output, "CHANGING_TRANSACTION");
  ASSERT_NE(killedTransaction, "") << made.output;

  const fs::path oracle = root.WorkFolder() / "oracle.fdb";
  fs::copy_file(made.file, oracle);
  const auto recordOfId = RecordsOfIds(root, oracle);

  const Recovery committed = RecoverAndRebuild(root, made.file, root.WorkFolder() / "committed");
  ASSERT_TRUE(committed.run.Succeeded()) << committed.run.out << committed.run.err;
  ASSERT_FALSE(committed.rebuilt.empty()) << committed.run.out << committed.rebuild.ErrorOutput();
  EXPECT_EQ(committed.rebuild.ErrorOutput(), "");
  const CompareResult compared = CompareDatabases(oracle, committed.rebuilt, root);
  EXPECT_TRUE(compared.equal) << compared.differences;
  EXPECT_EQ(compared.rowsCompared, 200u);

  const Recovery versions = RecoverAndRebuild(root, made.file, root.WorkFolder() / "versions",
                                              {.options = {"--versions"}});
  ASSERT_TRUE(versions.run.Succeeded()) << versions.run.out << versions.run.err;
  ASSERT_FALSE(versions.rebuilt.empty()) << versions.run.out << versions.rebuild.ErrorOutput();
  EXPECT_EQ(versions.rebuild.ErrorOutput(), "");
  ExpectChangedVersions(Query(root, versions.rebuilt, kSelectVersions), "ACTIVE", killedTransaction, "KILLED",
                        recordOfId);
}

}  // namespace
}  // namespace kestrune::test
