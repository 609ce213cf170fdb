// report.json of whole runs of kestrune: valid against its schema, its
// anonymised copy free of names and paths, and each table's rows what
// Firebird counts in the database rebuilt from the folder by isql, for
// EMPLOYEE whole and damaged in the ways that cost rows, and for the corpus.
// Of a damaged EMPLOYEE, every row the rebuild lacks is one the report
// accounts for: on a page it lists as lost, or a record it counts unreadable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/database.h"
#include "child_process.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "logger/logger.h"
#include "pages/header_page.h"
#include "pages/page_layout.h"
#include "platform/read_only_file.h"
#include "rebuild.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::FirebirdRoot;
using kestrune::test::ProcessRequest;
using kestrune::test::ReadWhole;
using kestrune::test::RunProcess;
using kestrune::test::TempDir;

// A table as the report tells it.
struct ReportedTable {
  bool written = false;
  uint64_t rows = 0;
  uint64_t lostDataPages = 0;
  uint64_t lostPointerPages = 0;
  uint64_t unreadRecords = 0;
  uint64_t madeUpNames = 0;
  uint64_t lostBlobs = 0;
  std::set<uint32_t> lostPageNumbers;
};

// What report_check.py printed of one valid report.
struct Report {
  std::string state;
  std::string header;
  uint64_t catalogueUnread = 0;
  std::map<std::string, ReportedTable> tables;
};

// The tables' names come as JSON strings; those of the fixtures need no
// escapes beyond a doubled quote, which they have none of.
std::string Unquoted(const std::string& json) {
  return json.size() >= 2 && json.front() == '"' ? json.substr(1, json.size() - 2) : json;
}

std::vector<Report> ParseSummaries(const std::string& out) {
  std::vector<Report> reports;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "report") reports.emplace_back();
    if (reports.empty()) continue;
    Report& report = reports.back();
    if (word == "state") words >> report.state;
    if (word == "header") words >> report.header;
    if (word == "catalogue") words >> report.catalogueUnread;
    if (word != "table") continue;
    ReportedTable table;
    int written = 0;
    words >> written >> table.rows >> table.lostDataPages >> table.lostPointerPages >> table.unreadRecords >>
        table.madeUpNames >> table.lostBlobs;
    table.written = written != 0;
    std::string pages;
    words >> pages;
    std::istringstream numbers(pages);
    for (std::string number; std::getline(numbers, number, ',');)
      if (number != "-") table.lostPageNumbers.insert(static_cast<uint32_t>(std::stoul(number)));
    std::string name;
    std::getline(words >> std::ws, name);
    report.tables[Unquoted(name)] = table;
  }
  return reports;
}

// Validates the reports against the schema; fails the test (and gives
// nothing) when one is invalid or the check cannot run.
std::vector<Report> CheckedReports(const std::vector<fs::path>& files) {
  ProcessRequest request;
  request.argv = {KESTRUNE_PYTHON, KESTRUNE_REPORT_CHECK, KESTRUNE_REPORT_SCHEMA};
  for (const fs::path& file : files) request.argv.push_back(file.string());
  const auto run = RunProcess(request);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  if (run.exitCode != 0) return {};
  std::vector<Report> reports = ParseSummaries(run.out);
  EXPECT_EQ(reports.size(), files.size()) << run.out;
  return reports;
}

struct KestruneRun {
  int exitCode = -1;
  fs::path folder;
  std::string out;
};

KestruneRun Recover(const fs::path& file, const fs::path& output, const std::vector<std::string>& options = {}) {
  fs::create_directories(output);
  ProcessRequest request;
  request.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string()};
  request.argv.insert(request.argv.end(), options.begin(), options.end());
  request.argv.push_back(file.string());
  request.argv.push_back(output.string());
  request.timeLimit = std::chrono::minutes(5);
  const auto result = RunProcess(request);
  KestruneRun run{result.exitCode, {}, result.out + result.err};
  for (const auto& entry : fs::directory_iterator(output))
    if (entry.is_directory()) run.folder = entry.path();
  return run;
}

// The rows Firebird counts in each of the tables of the database.
std::map<std::string, uint64_t> CountedRows(const FirebirdRoot& root, const fs::path& database,
                                            const std::vector<std::string>& tables) {
  std::string sql = "set heading off;\n";
  for (const std::string& table : tables) {
    std::string quoted;
    for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    sql += "select 'rows ' || count(*) from \"" + quoted + "\";\n";
  }
  kestrune::test::IsqlOptions options;
  options.database = database;
  const auto run = kestrune::test::RunIsqlText(root, sql, options);
  EXPECT_TRUE(run.Succeeded()) << run.err;
  std::map<std::string, uint64_t> counted;
  std::istringstream lines(run.out);
  size_t next = 0;
  for (std::string line; std::getline(lines, line) && next < tables.size();) {
    const size_t at = line.find("rows ");
    if (at != std::string::npos) counted[tables[next++]] = std::stoull(line.substr(at + 5));
  }
  EXPECT_EQ(next, tables.size()) << run.out << run.err;
  return counted;
}

// The rebuilt database holds, table by table, the rows the report says
// were recovered.
void ExpectRowsRebuilt(const FirebirdRoot& root, const fs::path& folder, const Report& report) {
  const auto rebuilt = kestrune::test::RebuildFromFolder(folder, root);
  ASSERT_TRUE(rebuilt.Completed()) << rebuilt.setupError;
  fs::path database;
  for (const auto& made : fs::directory_iterator(folder))
    if (made.path().filename().string().rfind("Recovered_", 0) == 0) database = made.path();
  ASSERT_FALSE(database.empty()) << rebuilt.ErrorOutput();
  std::vector<std::string> tables;
  for (const auto& [name, table] : report.tables)
    if (table.written) tables.push_back(name);
  const auto counted = CountedRows(root, database, tables);
  for (const std::string& name : tables) {
    const auto found = counted.find(name);
    if (found == counted.end()) continue;
    EXPECT_EQ(found->second, report.tables.at(name).rows) << "table " << name << "\n" << rebuilt.ErrorOutput();
  }
}

// The anonymised copy names no table and no path of the run: its tables are
// T1, T2, ... (a table of the file may have such a name itself).
void ExpectAnonymised(const fs::path& folder, const fs::path& input, const Report& report,
                      const Report& anonymised) {
  const std::string text = ReadWhole(folder / "report.anonymised.json");
  EXPECT_EQ(text.find(input.filename().string()), std::string::npos);
  EXPECT_EQ(text.find(folder.parent_path().string()), std::string::npos);
  for (const auto& [name, table] : report.tables) {
    if (anonymised.tables.count(name) != 0) continue;
    EXPECT_EQ(text.find("\"" + name + "\""), std::string::npos) << name;
  }
  ASSERT_EQ(anonymised.tables.size(), report.tables.size());
  for (size_t i = 1; i <= report.tables.size(); ++i) EXPECT_EQ(anonymised.tables.count("T" + std::to_string(i)), 1u);
}

// Each user table's rows by the data page they stand on, as the engine
// reads the file: a row's page is its page list's entry for its record
// number.
using RowsByPage = std::map<uint32_t, uint64_t>;

std::map<std::string, RowsByPage> RowsOnPages(const fs::path& file) {
  uint8_t header[layout::kHeaderReadSize] = {};
  platform::ReadOnlyFile reader;
  if (reader.Open(file.string())) reader.ReadAt(0, header, sizeof header);
  CDatabase database(ReadContext{ReadOdsVersion(ByteView(header, sizeof header)), CancelFlag(), Log()});
  std::map<std::string, RowsByPage> tables;
  if (!database.Open(file.string(), false)) return tables;
  for (const CRdbRELATIONS& relation : database.catalogue().m_RDB$RELATIONS) {
    if (relation.RDB$RELATION_ID < layout::kFirstUserRelation || relation.RDB$SYSTEM_FLAG != 0) continue;
    const auto table = database.OpenTable(static_cast<uint16_t>(relation.RDB$RELATION_ID));
    if (!table || !table->MoveFirst()) continue;
    const std::vector<PageListEntry>& pages = table->Info().pages;
    RowsByPage& rows = tables[relation.RDB$RELATION_NAME];
    do {
      const uint32_t number = table->CurrentRecordNumber();
      const auto after = std::upper_bound(pages.begin(), pages.end(), number,
                                          [](uint32_t n, const PageListEntry& e) { return n < e.firstRecord; });
      if (after != pages.begin()) ++rows[std::prev(after)->page];
    } while (table->MoveNext());
  }
  return tables;
}

uint64_t RowsIn(const RowsByPage& rows) {
  uint64_t sum = 0;
  for (const auto& [page, count] : rows) sum += count;
  return sum;
}

// Each table's rows the report lacks against the original lie on its pages
// listed lost or in its records counted unreadable; a table not written is a
// lost object whole. A lost pointer page's data pages the page scan did not
// find are not listed: such a table's rows are not placed.
void ExpectMissingRowsAccounted(const std::map<std::string, RowsByPage>& original, const Report& report) {
  for (const auto& [name, rows] : original) {
    SCOPED_TRACE(name);
    const auto reported = report.tables.find(name);
    if (reported == report.tables.end()) continue;  // its name lost with the catalogue
    const ReportedTable& table = reported->second;
    if (!table.written || table.lostPointerPages != 0) continue;
    const uint64_t whole = RowsIn(rows);
    EXPECT_LE(table.rows, whole);
    uint64_t onLostPages = 0;
    for (uint32_t page : table.lostPageNumbers) {
      const auto found = rows.find(page);
      if (found != rows.end()) onLostPages += found->second;
    }
    EXPECT_LE(whole - std::min(whole, table.rows), onLostPages + table.unreadRecords)
        << "of " << whole << " rows " << table.rows << " recovered, " << onLostPages << " on pages listed lost, "
        << table.unreadRecords << " records unreadable";
  }
}

class EmployeeReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<FirebirdRoot>();
    folder_ = std::make_unique<TempDir>("kestrune-report");
    kestrune::test::IsqlOptions options;
    options.workingDirectory = root_->WorkFolder();
    const auto made = kestrune::test::RunIsqlScript(*root_, KESTRUNE_EMPLOYEE_SCRIPT, options);
    ASSERT_TRUE(made.Succeeded()) << made.err;
    fs::copy_file(root_->WorkFolder() / "employee.fdb", Employee());
  }
  static void TearDownTestSuite() {
    folder_.reset();
    root_.reset();
  }
  static fs::path Employee() { return folder_->path() / "employee.fdb"; }

  static inline std::unique_ptr<FirebirdRoot> root_;
  static inline std::unique_ptr<TempDir> folder_;
};

TEST_F(EmployeeReportTest, AWholeFileReportsEveryRowOfTheOriginalAndNothingLost) {
  const KestruneRun run = Recover(Employee(), folder_->path() / "whole", {"--anonymise"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto reports = CheckedReports({run.folder / "report.json", run.folder / "report.anonymised.json"});
  ASSERT_EQ(reports.size(), 2u);
  const Report& report = reports[0];
  EXPECT_EQ(report.state, "complete");
  EXPECT_EQ(report.header, "checked");
  ASSERT_FALSE(report.tables.empty());
  std::vector<std::string> names;
  for (const auto& [name, table] : report.tables) {
    names.push_back(name);
    EXPECT_TRUE(table.written) << name;
    EXPECT_EQ(table.lostDataPages + table.lostPointerPages + table.unreadRecords + table.lostBlobs, 0u) << name;
  }
  const auto original = CountedRows(*root_, Employee(), names);
  const auto onPages = RowsOnPages(Employee());
  for (const auto& [name, table] : report.tables) {
    EXPECT_EQ(original.at(name), table.rows) << name;
    // The rows the damaged cases place are all the original's.
    const auto placed = onPages.find(name);
    EXPECT_EQ(placed == onPages.end() ? 0 : RowsIn(placed->second), original.at(name)) << name;
  }
  ExpectRowsRebuilt(*root_, run.folder, report);
  ExpectAnonymised(run.folder, Employee(), report, reports[1]);
}

struct Damage {
  const char* what;
  std::vector<std::string> options;  // of kestrune-damage
  // What the report must show of it, given the pages damaged, besides rows
  // that match the rebuild (a lost pointer page costs nothing where the
  // page scan finds its pages).
  bool (*shows)(const Report&, const std::vector<uint32_t>& damaged);
};

// The pages kestrune-damage says it damaged ("damaged 1 of 300 pages: 17").
std::vector<uint32_t> DamagedPages(const std::string& out) {
  std::vector<uint32_t> pages;
  const size_t colon = out.find(':');
  if (colon == std::string::npos) return pages;
  std::istringstream numbers(out.substr(colon + 1));
  for (uint32_t page = 0; numbers >> page;) pages.push_back(page);
  return pages;
}

// Each damaged page is one a table lists as lost.
bool ListedAsLost(const Report& report, const std::vector<uint32_t>& damaged) {
  for (uint32_t page : damaged) {
    bool listed = false;
    for (const auto& [name, table] : report.tables) listed = listed || table.lostPageNumbers.count(page) != 0;
    if (!listed) return false;
  }
  return !damaged.empty();
}

uint64_t Sum(const Report& report, uint64_t ReportedTable::*count) {
  uint64_t sum = 0;
  for (const auto& [name, table] : report.tables) sum += table.*count;
  return sum;
}

TEST_F(EmployeeReportTest, ADamagedFileReportsTheRowsTheRebuiltDatabaseHolds) {
  const Damage damages[] = {
      {"a user data page",
       {"--type", "user-data", "--fraction", "0.000001", "--seed", "4"},
       [](const Report& r, const std::vector<uint32_t>& damaged) {
         return Sum(r, &ReportedTable::lostDataPages) == damaged.size() && ListedAsLost(r, damaged);
       }},
      {"a user table's pointer page",
       {"--type", "pointer", "--relation", "131"},
       [](const Report&, const std::vector<uint32_t>&) { return true; }},
      {"the data pages of RDB$RELATION_FIELDS",
       {"--type", "data", "--relation", "5"},
       [](const Report& r, const std::vector<uint32_t>&) {
         return r.catalogueUnread + Sum(r, &ReportedTable::madeUpNames) != 0;
       }},
      {"the header",
       {"--type", "header"},
       [](const Report& r, const std::vector<uint32_t>&) { return r.header == "inferred"; }},
      {"5 % of pages at random",
       {"--fraction", "0.05", "--seed", "30"},
       [](const Report& r, const std::vector<uint32_t>&) { return r.state == "partial"; }},
  };
  const auto original = RowsOnPages(Employee());
  ASSERT_FALSE(original.empty());
  int number = 0;
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    const fs::path copy = folder_->path() / ("damaged" + std::to_string(++number) + ".fdb");
    ProcessRequest request;
    request.argv = {KESTRUNE_DAMAGE_PROGRAM};
    request.argv.insert(request.argv.end(), damage.options.begin(), damage.options.end());
    request.argv.push_back(Employee().string());
    request.argv.push_back(copy.string());
    const auto damaged = RunProcess(request);
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    ASSERT_NE(ReadWhole(copy), ReadWhole(Employee())) << "no page of the kind was found to damage";
    const KestruneRun run = Recover(copy, folder_->path() / ("out" + std::to_string(number)), {"--anonymise"});
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 7) << run.exitCode << "\n" << run.out;
    const auto reports = CheckedReports({run.folder / "report.json", run.folder / "report.anonymised.json"});
    ASSERT_EQ(reports.size(), 2u);
    const Report& report = reports[0];
    EXPECT_EQ(report.state, run.exitCode == 0 ? "complete" : "partial");
    EXPECT_TRUE(damage.shows(report, DamagedPages(damaged.out))) << damaged.out << ReadWhole(run.folder / "report.json");
    ExpectRowsRebuilt(*root_, run.folder, report);
    ExpectMissingRowsAccounted(original, report);
    ExpectAnonymised(run.folder, copy, report, reports[1]);
  }
}

// A name is hostile input: quotes, backslashes, control characters and
// non-ASCII letters of a table's name come back whole in valid JSON.
TEST_F(EmployeeReportTest, ATableNameOfAnyCharactersGivesValidJson) {
  const fs::path file = folder_->path() / "names.fdb";
  const std::string name = "Q\"T\\\t\x01\xc3\x89";
  std::string quoted;
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  const auto made = kestrune::test::RunIsqlText(
      *root_, "create database '" + file.string() + "' default character set utf8;\n" + "create table \"" + quoted +
                  "\" (id integer);\ninsert into \"" + quoted + "\" values (1);\ncommit;\n");
  ASSERT_TRUE(made.Succeeded()) << made.err;
  const KestruneRun run = Recover(file, folder_->path() / "names");
  ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 7) << run.out;
  const auto reports = CheckedReports({run.folder / "report.json"});
  ASSERT_EQ(reports.size(), 1u);
  // As Python's json.dumps spells it: the name as it is stored.
  const auto table = reports[0].tables.find("Q\\\"T\\\\\\t\\u0001\\u00c9");
  ASSERT_NE(table, reports[0].tables.end()) << ReadWhole(run.folder / "report.json");
  EXPECT_EQ(table->second.rows, 1u);
}

// An inspection reads the file as the recovery does and writes the reports
// alone: no script, blob file, run script or marker, and the same account.
TEST_F(EmployeeReportTest, AnInspectionWritesOnlyTheReportsWithTheRecoverysAccount) {
  const fs::path copy = folder_->path() / "inspected.fdb";
  ProcessRequest damage;
  damage.argv = {KESTRUNE_DAMAGE_PROGRAM, "--type", "user-data", "--fraction", "0.000001", "--seed", "4",
                 Employee().string(), copy.string()};
  ASSERT_EQ(RunProcess(damage).exitCode, 0);
  const KestruneRun recovered = Recover(copy, folder_->path() / "recovered");
  const KestruneRun inspected = Recover(copy, folder_->path() / "inspected", {"--inspect"});
  EXPECT_EQ(inspected.exitCode, recovered.exitCode) << inspected.out;
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(inspected.folder))
    files.insert(fs::relative(entry.path(), inspected.folder).string());
  EXPECT_EQ(files, (std::set<std::string>{"report.html", "report.json"}));
  const auto reports = CheckedReports({recovered.folder / "report.json", inspected.folder / "report.json"});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].tables.size(), reports[0].tables.size());
  for (const auto& [name, table] : reports[0].tables) {
    SCOPED_TRACE(name);
    const ReportedTable& seen = reports[1].tables.at(name);
    EXPECT_EQ(seen.written, table.written);
    EXPECT_EQ(seen.rows, table.rows);
    EXPECT_EQ(seen.lostDataPages, table.lostDataPages);
    EXPECT_EQ(seen.lostPointerPages, table.lostPointerPages);
    EXPECT_EQ(seen.unreadRecords, table.unreadRecords);
    EXPECT_EQ(seen.lostBlobs, table.lostBlobs);
    EXPECT_EQ(seen.lostPageNumbers, table.lostPageNumbers);
  }
  EXPECT_EQ(reports[1].state, reports[0].state);
}

// Every corpus file's report and anonymised copy are valid, whatever its
// version, and the anonymised copy names nothing of the file.
TEST(CorpusReportTest, EveryCorpusFileGivesAValidReport) {
  TempDir scratch("kestrune-report-corpus");
  int number = 0;
  for (const auto& entry : fs::directory_iterator(KESTRUNE_CORPUS_DIR)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".fdb" && extension != ".gdb") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const fs::path copy = scratch.path() / entry.path().filename();
    fs::copy_file(entry.path(), copy);
    const KestruneRun run = Recover(copy, scratch.path() / ("out" + std::to_string(++number)), {"--anonymise"});
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 7) << run.out;
    const auto reports = CheckedReports({run.folder / "report.json", run.folder / "report.anonymised.json"});
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].tables.empty());
    ExpectAnonymised(run.folder, copy, reports[0], reports[1]);
  }
}

}  // namespace
