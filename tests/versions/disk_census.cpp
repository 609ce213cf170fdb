/*
 * Measures what record history a database file holds for one table and reports how that differs
 * from what a test case expects. UnmetOnDisk takes the counts from CensusOfCopy, which runs
 * Firebird's statistics tool on a copy and picks four totals out of its report, and turns each
 * count out of range into a line of text. It then looks for the expected texts in the original
 * file. Problems travel as strings, with an empty one meaning success, and a failed census is
 * returned in place of any comparison.
 */
#include "disk_census.h"

#include <system_error>

#include "child_process.h"
#include "file_text.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// The number after "<label>: " in gstat's report; false when it is absent.
bool ReadCount(const std::string& report, const std::string& label, std::uint64_t& count) {
  const auto at = report.find(label + ": ");
  if (at == std::string::npos) return false;
  // The 2 skips the colon and the space. In "max versions: 12," the digits end at the comma and
  // count becomes 12.
  const auto digits = at + label.size() + 2;
  const auto end = report.find_first_not_of("0123456789", digits);
  if (end == digits) return false;
  count = std::stoull(report.substr(digits, end - digits));
  return true;
}

// Both bounds are inclusive. Finding 2 records with least and most at 3 gives "records: 2, wanted
// 3"; a most at the type's maximum means no upper limit and is left out of the message.
std::string Shortfall(const std::string& what, std::uint64_t found, std::uint64_t least,
                      std::uint64_t most) {
  if (found >= least && found <= most) return "";
  std::string wanted = least == most ? std::to_string(least) : "at least " + std::to_string(least);
  if (most != std::numeric_limits<std::uint64_t>::max() && least != most)
    wanted += " and at most " + std::to_string(most);
  return what + ": " + std::to_string(found) + ", wanted " + wanted + "\n";
}

}  // namespace

TableCensus CensusOfCopy(const FirebirdRoot& root, const fs::path& file, const std::string& table) {
  TableCensus census;
  const fs::path copy = root.WorkFolder() / ("census_" + file.filename().string());
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  ProcessRequest request;
  // Firebird 4's gstat refuses ODS 13.1; Firebird 5's statistics service
  // writes the same report.
  if (root.Server() == FirebirdServer::kFirebird5)
    request.argv = {(FirebirdRoot::ProgramFolder(root.Server()) / "fbsvcmgr5").string(),
                    "service_mgr", "-user", "SYSDBA", "action_db_stats", "dbname", copy.string(),
                    "sts_record_versions", "sts_data_pages", "sts_table", table};
  else
    request.argv = {KESTRUNE_GSTAT_PROGRAM, "-r", "-t", table, copy.string()};
  request.environment = root.Environment();
  request.timeLimit = std::chrono::seconds(30);
  const ProcessResult run = RunProcess(request);
  // With an error code, a copy that can't be deleted doesn't throw and lose the census.
  std::error_code ignored;
  fs::remove(copy, ignored);

  const std::string& report = run.out;
  // The chain stops at the first total it can't read and leaves the later fields at 0, so the
  // counts mean something only while error is empty.
  const bool counted = run.Succeeded() && ReadCount(report, "total records", census.records) &&
                       ReadCount(report, "total versions", census.versions) &&
                       ReadCount(report, "max versions", census.longestChain) &&
                       ReadCount(report, "total fragments", census.fragments);
  if (!counted) census.error = "gstat did not count table " + table + ":\n" + run.out + run.err;
  return census;
}

std::string UnmetOnDisk(const FirebirdRoot& root, const fs::path& file,
                        const DiskExpectation& expected) {
  const TableCensus census = CensusOfCopy(root, file, expected.table);
  if (!census.error.empty()) return census.error;
  constexpr auto kAny = std::numeric_limits<std::uint64_t>::max();
  // Records pass the same number as both bounds and must match exactly; the other counts are
  // ranges.
  std::string unmet = Shortfall("records", census.records, expected.records, expected.records) +
                      Shortfall("back versions", census.versions, expected.minVersions,
                                expected.maxVersions) +
                      Shortfall("longest chain", census.longestChain, expected.minLongestChain, kAny) +
                      Shortfall("fragments", census.fragments, expected.minFragments, kAny);
  const std::string bytes = ReadWhole(file);
  for (const auto& text : expected.texts)
    if (bytes.find(text) == std::string::npos) unmet += "no \"" + text + "\" in the file\n";
  return unmet;
}

}  // namespace kestrune::test
