// A database that Firebird 3 and Firebird 4 lock with nbackup and then
// change (updates, deletes, inserts with blobs, a new table), copied while
// locked: the main file with its delta rebuilds equal to what the server
// shows of the locked database; the main file alone is a partial recovery
// whose report says the changes since the lock are missing; a delta cut
// short still gives every page it holds, the rest read from the main file
// and reported stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "database_compare.h"
#include "firebird_root.h"
#include "isql.h"
#include "logger/logger.h"
#include "pages/header_page.h"
#include "pages/page_reader.h"
#include "rebuild.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::FirebirdRoot;
using kestrune::test::FirebirdServer;
using kestrune::test::ProcessRequest;
using kestrune::test::ProcessResult;
using kestrune::test::RunIsqlText;
using kestrune::test::RunProcess;

// The live database is created with this page size and the page comparison's buffers are sized by
// it, so the two agree only through this constant.
constexpr uint32_t kPageSize = 4096;

// A file that cannot be opened reads as an empty string, so a missing log or marker shows up as a
// failed expectation on its text.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The empty path stands for "nothing recovered", whether output is missing or holds no folder
// whose name starts with "Recovered".
fs::path RecoveredFolder(const fs::path& output) {
  if (!fs::exists(output)) return {};
  for (const auto& entry : fs::directory_iterator(output)) {
    if (entry.is_directory() && entry.path().filename().string().rfind("Recovered", 0) == 0) return entry.path();
  }
  return {};
}

// The view points into header, which has to live until the version is read; a temporary string
// here would leave it dangling.
OdsVersion OdsOf(const fs::path& file) {
  const std::string header = ReadBytes(file).substr(0, 1024);
  return ReadOdsVersion(ByteView(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
}

// What the tests read of a run's report.json, after checking it against the
// schema: "state <run state>" and the delta's fields, one a line.
std::string DeltaSummary(const fs::path& recovered) {
  // A schema failure is only an expectation, so the summary below is still read and shown beside
  // it.
  ProcessRequest check;
  check.argv = {KESTRUNE_PYTHON, KESTRUNE_REPORT_CHECK, KESTRUNE_REPORT_SCHEMA, (recovered / "report.json").string()};
  const ProcessResult valid = RunProcess(check);
  EXPECT_TRUE(valid.Succeeded()) << valid.err;
  ProcessRequest read;
  // Python prints the values, hence True, False and None in the expected texts. Page counts are
  // reduced to "more than 0", so one text serves both servers. The stalePages line has two
  // answers: "False True" means no page is stale and the losses section gives the same count.
  read.argv = {KESTRUNE_PYTHON, "-c",
               "import json,sys\n"
               "r=json.load(open(sys.argv[1]))\n"
               "d=r['file']['delta']\n"
               "print('state', r['run']['state'])\n"
               "print('backupState', d['backupState'])\n"
               "print('read', d['read'])\n"
               "print('notReadBecause', d['notReadBecause'])\n"
               "print('fromDelta', d['pagesFromDelta'] > 0)\n"
               "print('stalePages', d['stalePages'] > 0, r['losses']['stalePages'] == d['stalePages'])\n"
               "print('changesMissing', d['changesMissing'])\n",
               (recovered / "report.json").string()};
  const ProcessResult summary = RunProcess(read);
  EXPECT_TRUE(summary.Succeeded()) << summary.err;
  return summary.out;
}

// Each test runs once per server. The databases in made_ are shared by the tests of one process
// and are only read after Lock; folder_ belongs to a single test and takes its input copies and
// output.
class LockedDatabaseTest : public ::testing::TestWithParam<FirebirdServer> {
 protected:
  // The three paths lie in root's work folder, so they are of use only while root is held.
  struct Made {
    std::unique_ptr<FirebirdRoot> root;
    fs::path locked;  // the live database, locked and changed
    fs::path copy;    // its main file, copied while locked, alone in its folder
    fs::path delta;   // its delta, copied at the same time
  };

  // One locked database per server, made by the first test that needs it:
  // ctest runs each test in a process of its own.
  void SetUp() override {
    // root is set before Lock, which needs its work folder and server, and it doubles as the mark
    // that this server's database was already set up.
    Made& made = made_[Index(GetParam())];
    if (made.root) return;
    made.root = std::make_unique<FirebirdRoot>(GetParam() == FirebirdServer::kFirebird4 ? FirebirdRoot::Firebird4Options()
                                                                                        : FirebirdRoot::Options());
    Lock(made);
  }
  // made_ is static and would otherwise hold the roots until the process exits.
  static void TearDownTestSuite() {
    for (Made& made : made_) made.root.reset();
  }
  static size_t Index(FirebirdServer server) { return server == FirebirdServer::kFirebird4 ? 1 : 0; }

  // The order matters: rows committed before the lock are in the main file, changes made after it
  // go to the delta, and both are copied last. Returns void because the ASSERT macros need it.
  static void Lock(Made& made) {
    const fs::path folder = made.root->WorkFolder() / "live";
    fs::create_directories(folder);
    made.locked = folder / "locked.fdb";
    // IDs run from 0 to 2999, and every hundredth row has a blob: 0, 100, up to 2900, so 30 old
    // blobs.
    const auto created = RunIsqlText(
        *made.root, "CREATE DATABASE '" + made.locked.string() + "' PAGE_SIZE " + std::to_string(kPageSize) + ";\n"
                    "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), NOTE BLOB SUB_TYPE TEXT);\n"
                    "SET TERM ^;\n"
                    "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 3000) DO BEGIN\n"
                    "  INSERT INTO T VALUES (:i, 'row ' || :i, IIF(MOD(:i, 100) = 0, 'old blob ' || :i, NULL));\n"
                    "  i = i + 1; END END^\n"
                    "SET TERM ;^\n"
                    "COMMIT;\n");
    ASSERT_TRUE(created.Succeeded()) << created.err;
    // From this lock on the server writes changed pages to locked.fdb.delta and leaves the main
    // file's data pages as they are.
    ProcessRequest lock;
    lock.argv = {Nbackup(made.root->Server()), "-L", made.locked.string()};
    lock.environment = made.root->Environment();
    const ProcessResult locked = RunProcess(lock);
    ASSERT_TRUE(locked.Succeeded()) << locked.out << locked.err;
    kestrune::test::IsqlOptions options;
    options.database = made.locked;
    // Touches old pages and adds new ones. Of the 3000 old rows 429 are renamed, then 273 deleted;
    // row 77 is in both groups and ends up deleted. The delete runs before the inserts, so a new
    // row such as 3003, also a multiple of 11, stays. T ends with 3000 - 273 + 1500 = 4227 rows.
    // ADDED is committed before rows go into it.
    const auto changed = RunIsqlText(*made.root,
                                     "UPDATE T SET NAME = 'changed ' || ID WHERE MOD(ID, 7) = 0;\n"
                                     "DELETE FROM T WHERE MOD(ID, 11) = 0;\n"
                                     "SET TERM ^;\n"
                                     "EXECUTE BLOCK AS DECLARE i INTEGER = 3000; BEGIN WHILE (i < 4500) DO BEGIN\n"
                                     "  INSERT INTO T VALUES (:i, 'new ' || :i, 'new blob ' || :i); i = i + 1;\n"
                                     "  END END^\n"
                                     "SET TERM ;^\n"
                                     "CREATE TABLE ADDED (A INTEGER, S VARCHAR(20));\n"
                                     "COMMIT;\n"
                                     "INSERT INTO ADDED VALUES (1, 'one');\n"
                                     "INSERT INTO ADDED VALUES (2, 'two');\n"
                                     "COMMIT;\n",
                                     options);
    ASSERT_TRUE(changed.Succeeded()) << changed.err;
    // The delta file is the proof that the lock took effect and the changes went around the main
    // file.
    ASSERT_TRUE(fs::exists(made.locked.string() + ".delta"));
    const fs::path copies = made.root->WorkFolder() / "copies";
    fs::create_directories(copies);
    made.copy = copies / "locked.fdb";
    // Not named locked.fdb.delta, so a test gets a delta only by placing it beside its input or
    // naming it on the command line.
    made.delta = copies / "locked.fdb.saved-delta";
    // Both files are taken after isql has ended and with the lock still on, so they belong to the
    // same state. Nothing unlocks the database afterwards.
    fs::copy_file(made.locked, made.copy);
    fs::copy_file(made.locked.string() + ".delta", made.delta);
  }

  static std::string Nbackup(FirebirdServer server) {
    return server == FirebirdServer::kFirebird4 ? (FirebirdRoot::ProgramFolder(server) / "nbackup4").string()
                                                : std::string(KESTRUNE_NBACKUP3);
  }

  // Filled by SetUp, so it is valid in a test's body and in the helpers called from there.
  const Made& Database() const { return made_[Index(GetParam())]; }

  // The main file copied into a folder of its own, with the delta beside it
  // (as <name>.delta, cut to deltaBytes when given) or without one.
  fs::path Place(const std::string& name, bool withDelta, std::optional<uint64_t> deltaBytes = std::nullopt) {
    // copy_file throws when its target exists, so each name serves once per test.
    const fs::path folder = folder_.path() / name;
    fs::create_directories(folder);
    const fs::path input = folder / "locked.fdb";
    fs::copy_file(Database().copy, input);
    if (withDelta) {
      const fs::path delta = input.string() + ".delta";
      fs::copy_file(Database().delta, delta);
      // Only the placed copy is cut; the shared delta stays whole for the other tests.
      if (deltaBytes) fs::resize_file(delta, *deltaBytes);
    }
    return input;
  }

  // kestrune on input, with the delta --delta names when given.
  ProcessResult Run(const fs::path& input, const fs::path& output, const fs::path& delta = {}) {
    // Made before the run because the log goes into it.
    fs::create_directories(output);
    ProcessRequest request;
    request.argv = {KESTRUNE_PROGRAM, "-l", (output / "kestrune.log").string()};
    if (!delta.empty()) request.argv.insert(request.argv.end(), {"--delta", delta.string()});
    request.argv.insert(request.argv.end(), {input.string(), output.string()});
    // A configuration folder inside the test's own keeps the user's settings out of the run.
    request.environment = {{"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
                           {"QUELLMARKTMP", folder_.path().string()}};
    request.timeLimit = std::chrono::minutes(2);
    return RunProcess(request);
  }

  // One place per server, at the number Index gives.
  static inline Made made_[2];
  kestrune::test::TempDir folder_{"kestrune-delta"};
};

// Goes the whole way: recover from the two copies, rebuild a database from the recovered folder,
// and compare that with the live one.
TEST_P(LockedDatabaseTest, TheMainFileWithItsDeltaRebuildsAsTheServerShowsTheLockedDatabase) {
  const fs::path output = folder_.path() / "out";
  const ProcessResult run = Run(Place("with delta", true), output);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.out << ReadBytes(output / "kestrune.log");
  const fs::path recovered = RecoveredFolder(output);
  ASSERT_FALSE(recovered.empty()) << run.out;
  EXPECT_EQ(DeltaSummary(recovered),
            "state complete\nbackupState stalled\nread True\nnotReadBecause None\nfromDelta True\n"
            "stalePages False True\nchangesMissing False\n");
  // Has to complete before the comparison, which opens the rebuilt database in the recovered
  // folder.
  const auto rebuilt = kestrune::test::RebuildFromFolder(recovered, *Database().root);
  ASSERT_TRUE(rebuilt.Completed()) << rebuilt.setupError;
  // Compared with the live database, not the copy, because the server shows the main file and
  // delta together.
  const auto compared =
      kestrune::test::CompareDatabases(Database().locked, recovered / "Recovered_locked.fdb", *Database().root);
  EXPECT_TRUE(compared.equal) << compared.differences << rebuilt.ErrorOutput();
  // T and ADDED. ADDED was created after the lock, so its presence shows that the delta's changes
  // came through.
  EXPECT_EQ(compared.tablesCompared, 2u);
}

TEST_P(LockedDatabaseTest, TheMainFileAloneIsPartialAndItsReportSaysTheChangesAreMissing) {
  // The saved delta lies in another folder and under another name, so nothing beside this input
  // can stand in for it.
  const fs::path input = Place("alone", false);
  const fs::path output = folder_.path() / "out";
  const ProcessResult run = Run(input, output);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 7) << run.out;
  EXPECT_NE(run.out.find("nbackup state"), std::string::npos) << run.out;
  const std::string log = ReadBytes(output / "kestrune.log");
  EXPECT_NE(log.find("is not read: it is missing; every change since the lock is missing"), std::string::npos) << log;
  const fs::path recovered = RecoveredFolder(output);
  ASSERT_FALSE(recovered.empty()) << run.out;
  EXPECT_EQ(DeltaSummary(recovered),
            "state partial\nbackupState stalled\nread False\nnotReadBecause it is missing\nfromDelta False\n"
            "stalePages False True\nchangesMissing True\n");
  // rfind from position 0 finds the text only at the very start, so this asks for a file that
  // begins with it.
  EXPECT_EQ(ReadBytes(recovered / "recovery.complete").rfind("State: partial", 0), 0u);

  // The delta kept under another name elsewhere, named on the command line.
  const fs::path named = folder_.path() / "named";
  // The same input as before, so the change from partial to complete comes from the named delta
  // alone. An output folder of its own keeps RecoveredFolder from finding the first run's result.
  const ProcessResult withDelta = Run(input, named, Database().delta);
  EXPECT_EQ(withDelta.exitCode, 0) << withDelta.out;
  EXPECT_EQ(DeltaSummary(RecoveredFolder(named)),
            "state complete\nbackupState stalled\nread True\nnotReadBecause None\nfromDelta True\n"
            "stalePages False True\nchangesMissing False\n");
}

// Checks the cut delta twice: page by page against two readers whose content is known, then
// through a run of the program.
TEST_P(LockedDatabaseTest, ADeltaCutShortGivesEveryPageItStillHoldsAndTheRestIsStale) {
  const uint64_t deltaBytes = fs::file_size(Database().delta);
  // Cut inside a page, some way into the changed pages.
  const fs::path cut = Place("cut", true, deltaBytes / 2 + 100);
  const fs::path whole = Place("whole", true);
  const fs::path alone = Place("alone", false);
  // The whole delta's reader tells what a page still held must contain, the main file's reader
  // what a stale one must.
  PageReader cutPages(Log());
  PageReader wholePages(Log());
  PageReader mainPages(Log());
  const OdsVersion ods = OdsOf(cut);
  ASSERT_TRUE(cutPages.Open(cut.string(), ods, CancelFlag(), 0));
  ASSERT_TRUE(wholePages.Open(whole.string(), ods, CancelFlag(), 0));
  ASSERT_TRUE(mainPages.Open(alone.string(), ods, CancelFlag(), 0));
  const DeltaOutcome& delta = cutPages.Delta();
  EXPECT_TRUE(delta.read);
  // cutShort concerns the map's table, which can still be followed here; the pages lost behind the
  // cut are listed in stalePages instead.
  EXPECT_FALSE(delta.cutShort);
  ASSERT_FALSE(delta.stalePages.empty());
  // No mapped page may drop out unnoticed: if the whole delta gives 300 pages and the cut one 140,
  // the other 160 must be stale.
  EXPECT_EQ(delta.pagesFromDelta + delta.stalePages.size(), wholePages.Delta().pagesFromDelta);
  const std::set<uint32_t> stale(delta.stalePages.begin(), delta.stalePages.end());
  std::vector<uint8_t> got(kPageSize), expected(kPageSize);
  for (uint32_t page = 0; page < wholePages.PagesOnDisk(); ++page) {
    // Kept rather than asserted at once, since a page with no source at all may fail to read.
    const bool read = cutPages.ReadPage(page, got.data());
    const PageReader& truth = stale.count(page) != 0 ? mainPages : wholePages;
    // A page the locked database added is in the delta alone.
    if (!truth.ReadPage(page, expected.data())) {
      // Only a stale page past the main file's end may lack a comparison page; for one of these
      // the result of the read is left open.
      EXPECT_TRUE(stale.count(page) != 0 && page >= mainPages.PagesOnDisk()) << page;
      continue;
    }
    ASSERT_TRUE(read) << page;
    // Compared inside EXPECT_TRUE so that a mismatch prints the page number and not two buffers of
    // 4096 bytes.
    EXPECT_TRUE(got == expected) << "page " << page << (stale.count(page) != 0 ? " (stale)" : "");
  }
  const fs::path output = folder_.path() / "out";
  const ProcessResult run = Run(cut, output);
  EXPECT_EQ(run.exitCode, 7) << run.out;
  EXPECT_NE(run.out.find("Stale pages"), std::string::npos) << run.out;
  const fs::path recovered = RecoveredFolder(output);
  ASSERT_FALSE(recovered.empty()) << run.out;
  // The delta was read, so changesMissing is False although the run is partial; the loss shows in
  // the stale pages, whose count the losses section must repeat.
  EXPECT_EQ(DeltaSummary(recovered),
            "state partial\nbackupState stalled\nread True\nnotReadBecause None\nfromDelta True\n"
            "stalePages True True\nchangesMissing False\n");
}

// Three tests for two servers make six runs. The function gives each a readable suffix, which may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, LockedDatabaseTest,
                         ::testing::Values(FirebirdServer::kFirebird3, FirebirdServer::kFirebird4),
                         [](const ::testing::TestParamInfo<FirebirdServer>& info) {
                           return info.param == FirebirdServer::kFirebird4 ? "Firebird4" : "Firebird3";
                         });

}  // namespace
