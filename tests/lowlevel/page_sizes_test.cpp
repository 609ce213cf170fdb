// Databases of every page size Firebird 3 and 4 write, made by the servers
// themselves: the corpus's Firebird 3 file (arrays of every element type,
// procedures, triggers, domains) restored by gbak at each page size, and a
// table of thousands of rows with small blobs and blobs of many pages. Each
// is recovered, rebuilt with the real isql and compared value for value.
// Every rebuild is Firebird 3's: Firebird 4 refuses three of the corpus's
// procedures (SUSPEND without RETURNS), which Firebird 3 made and keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "database_compare.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "recover_and_rebuild.h"

namespace {

namespace fs = std::filesystem;
using kestrune::test::FirebirdRoot;
using kestrune::test::FirebirdServer;
using kestrune::test::ProcessRequest;
using kestrune::test::RunIsqlText;
using kestrune::test::RunProcess;
using lowlevel_test::Recovered;
using lowlevel_test::RecoverAndRebuild;

struct PageSizeCase {
  uint32_t pageSize;
  FirebirdServer server;  // Firebird 4 makes 32 KiB pages, Firebird 3 none
};

std::string NameOf(const testing::TestParamInfo<PageSizeCase>& info) {
  return std::to_string(info.param.pageSize / 1024) + "KiB";
}

FirebirdRoot::Options OptionsOf(FirebirdServer server) {
  return server == FirebirdServer::kFirebird4 ? FirebirdRoot::Firebird4Options() : FirebirdRoot::Options{};
}

kestrune::test::ProcessResult Gbak(const FirebirdRoot& root, const std::vector<std::string>& arguments) {
  ProcessRequest request;
  const fs::path folder = FirebirdRoot::ProgramFolder(root.Server());
  request.argv = {(folder / (root.Server() == FirebirdServer::kFirebird4 ? "gbak4" : "gbak")).string(), "-user",
                  "SYSDBA"};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  request.environment = root.Environment();
  request.timeLimit = std::chrono::minutes(5);
  return RunProcess(request);
}

// PAGED: 3000 rows, each with a small text blob; every 300th also a binary
// blob of 240,000 bytes (pages of it at every page size), and one of
// 7,680,000 bytes, whose page list at 4 KiB needs pointer pages of its own.
// MANY: 20,000 short rows.
const char* kPagedTables = R"(
create table paged (id integer not null, note blob sub_type 1, big blob sub_type 0, s varchar(100));
create table many (id integer not null, name varchar(40));
commit;
set term ^;
execute block as
  declare i integer = 0;
  declare chunk varchar(30000) = '';
  declare big blob sub_type 0;
begin
  while (i < 24) do begin i = i + 1; chunk = chunk || lpad(i, 10, '0'); end
  big = chunk;
  i = 0;
  while (i < 10) do begin i = i + 1; big = big || big; end
  big = substring(big from 1 for 240000);
  i = 0;
  while (i < 3000) do begin
    i = i + 1;
    insert into paged values (:i, 'note ' || :i || ' ' || lpad('', mod(:i, 90), 'n'),
                              iif(mod(:i, 300) = 0, :big, null), rpad(:i, mod(:i, 100), 'abc'));
  end
  big = big || big || big || big; big = big || big || big || big; big = big || big;
  insert into paged values (0, 'the longest', :big, null);
  i = 0;
  while (i < 20000) do begin i = i + 1; insert into many values (:i, 'row ' || :i); end
end^
set term ;^
commit;
)";

class PageSizes : public testing::TestWithParam<PageSizeCase> {
 protected:
  void SetUp() override {
    root_ = std::make_unique<FirebirdRoot>(OptionsOf(GetParam().server));
    // gbak opens what it backs up for writing: a copy, never the corpus file.
    const fs::path copy = root_->WorkFolder() / "corpus.fdb";
    fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    // The backup is Firebird 3's, so that Firebird 4 restores it too.
    FirebirdRoot firebird3;
    const fs::path backup = root_->WorkFolder() / "corpus.fbk";
    const auto backedUp = Gbak(firebird3, {"-b", copy.string(), backup.string()});
    ASSERT_TRUE(backedUp.Succeeded()) << backedUp.out << backedUp.err;
    original_ = root_->WorkFolder() / ("made" + std::to_string(GetParam().pageSize) + ".fdb");
    const auto restored =
        Gbak(*root_, {"-c", "-page_size", std::to_string(GetParam().pageSize), backup.string(), original_.string()});
    ASSERT_TRUE(restored.Succeeded()) << restored.out << restored.err;
    kestrune::test::IsqlOptions options;
    options.database = original_;
    options.timeLimit = std::chrono::minutes(5);
    const auto filled = RunIsqlText(*root_, kPagedTables, options);
    ASSERT_TRUE(filled.Succeeded()) << filled.err;
    ASSERT_EQ(PageSizeOf(original_), GetParam().pageSize);
  }

  static uint32_t PageSizeOf(const fs::path& file) {
    const std::string header = kestrune::test::ReadWhole(file);
    return header.size() < 18 ? 0 : static_cast<uint8_t>(header[16]) | static_cast<uint8_t>(header[17]) << 8;
  }

  // The source texts of the procedures and triggers, as the server lists
  // them: the rebuild must carry every one.
  static std::string Sources(const FirebirdRoot& root, const fs::path& database) {
    kestrune::test::IsqlOptions options;
    options.database = database;
    const auto listed = RunIsqlText(root,
                                    "set list on; set blob all;\n"
                                    "select rdb$procedure_name, rdb$procedure_source from rdb$procedures\n"
                                    " where coalesce(rdb$system_flag, 0) = 0 order by 1;\n"
                                    "select rdb$trigger_name, rdb$trigger_source from rdb$triggers\n"
                                    " where coalesce(rdb$system_flag, 0) = 0 order by 1;\n",
                                    options);
    EXPECT_TRUE(listed.Succeeded()) << listed.err;
    // isql names each text by its blob id, which is the database's own, and
    // pads names to the width of its server's metadata names.
    std::istringstream lines(listed.out);
    std::string sources;
    for (std::string line; std::getline(lines, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      const size_t source = line.find("_SOURCE ");
      if (line.rfind("RDB$", 0) == 0 && source != std::string::npos && line.find(':', source) != std::string::npos) {
        line.erase(source + 7);
      }
      sources += line + "\n";
    }
    return sources;
  }

  void ExpectRebuiltEqual(const Recovered& recovered) const {
    ASSERT_FALSE(recovered.database.empty()) << recovered.out;
    const auto compared = kestrune::test::CompareDatabases(original_, *root_, recovered.database, rebuild_);
    EXPECT_TRUE(compared.equal) << compared.differences;
    EXPECT_GE(compared.rowsCompared, 23000u);
    const std::string sources = Sources(*root_, original_);
    EXPECT_NE(sources.find("RDB$PROCEDURE_SOURCE"), std::string::npos) << sources;
    EXPECT_EQ(Sources(rebuild_, recovered.database), sources) << recovered.rebuildErrors;
  }

  std::unique_ptr<FirebirdRoot> root_;  // the maker's
  FirebirdRoot rebuild_;
  fs::path original_;
};

TEST_P(PageSizes, EverythingComesBackValueForValue) {
  const Recovered recovered = RecoverAndRebuild(rebuild_, original_, root_->WorkFolder() / "out", false);
  EXPECT_EQ(recovered.exitCode, 0) << recovered.out;
  ExpectRebuiltEqual(recovered);
}

// A lost pointer page costs no row at any page size: the page scan finds
// its data pages, and the blobs on them keep their record numbers.
TEST_P(PageSizes, ALostPointerPageCostsNoRow) {
  kestrune::test::IsqlOptions options;
  options.database = original_;
  const auto ids = RunIsqlText(*root_,
                               "set list on;\n"
                               "select rdb$relation_id from rdb$relations where rdb$relation_name = 'MANY';\n"
                               "select rdb$relation_id from rdb$relations where rdb$relation_name = 'PAGED';\n",
                               options);
  ASSERT_TRUE(ids.Succeeded()) << ids.err;
  std::vector<std::string> relations;
  for (size_t at = ids.out.find("RDB$RELATION_ID"); at != std::string::npos;
       at = ids.out.find("RDB$RELATION_ID", at + 1)) {
    relations.push_back(std::to_string(std::stoi(ids.out.substr(at + 15))));
  }
  ASSERT_EQ(relations.size(), 2u) << ids.out;
  fs::path from = original_;
  for (const std::string& relation : relations) {
    const fs::path next = root_->WorkFolder() / ("damaged" + relation + ".fdb");
    ProcessRequest damage;
    damage.argv = {KESTRUNE_DAMAGE_PROGRAM, "--type", "pointer", "--relation", relation, from.string(), next.string()};
    const auto damaged = RunProcess(damage);
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    ASSERT_EQ(damaged.out.rfind("damaged 1 of", 0), 0u) << damaged.out;
    from = next;
  }
  const Recovered recovered = RecoverAndRebuild(rebuild_, from, root_->WorkFolder() / "out", false);
  EXPECT_EQ(recovered.exitCode, 0) << recovered.out;
  ExpectRebuiltEqual(recovered);
}

INSTANTIATE_TEST_SUITE_P(FirebirdMade, PageSizes,
                         testing::Values(PageSizeCase{4096, FirebirdServer::kFirebird3},
                                         PageSizeCase{8192, FirebirdServer::kFirebird3},
                                         PageSizeCase{16384, FirebirdServer::kFirebird3},
                                         PageSizeCase{32768, FirebirdServer::kFirebird4}),
                         NameOf);

}  // namespace
