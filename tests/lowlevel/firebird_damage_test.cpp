// Damaged copies of databases that Firebird makes while the tests run: the
// damage tool itself, and tables read through the scan when their pointer
// page is gone, blobs included.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "blob_fetch.h"
#include "child_process.h"
#include "database_compare.h"
#include "file_text.h"
#include "firebird_root.h"
#include "isql.h"
#include "rebuild.h"
#include "reading_test_support.h"
#include "recover_and_rebuild.h"
#include "records/field_type.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using lowlevel_test::RatingOf;
using kestrune::test::FirebirdRoot;
using kestrune::test::ReadWhole;
using kestrune::test::ProcessRequest;
using kestrune::test::RunIsqlText;
using kestrune::test::RunProcess;
using kestrune::test::TempDir;
using lowlevel_test::Recovered;

// T (relation 128) of 3000 rows with a text blob each, spread over many
// pages; rows 700..1199 deleted and collected, so the pointer page has holes
// and the live pages' sequence has gaps. DROPPED had rows and was dropped:
// its freed pages keep their records.
fs::path MakeDatabase(const FirebirdRoot& root, const fs::path& folder) {
  const fs::path file = folder / "made.fdb";
  const std::string sql = "create database '" + file.string() + "' page_size 4096;\n" + R"(
create table t (id integer not null, name varchar(60), note blob sub_type 1);
create table dropped (id integer, what varchar(40));
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < 3000) do begin
    insert into t values (:i, 'name of row ' || :i, 'note ' || :i || ' ' || lpad('', mod(:i, 200), 'n'));
    insert into dropped values (:i, 'never to be seen again');
    i = i + 1;
  end
end^
set term ;^
commit;
delete from t where id between 700 and 1199;
commit;
select count(*) from t;
commit;
drop table dropped;
commit;
)";
  const auto made = RunIsqlText(root, sql);
  EXPECT_TRUE(made.Succeeded()) << made.err;
  return file;
}

struct Row {
  std::string name;
  std::string note;
  bool operator==(const Row&) const = default;
};

// The rows of relation 128 as the engine reads them; empty when the table
// does not open.
std::map<int32_t, Row> ReadTable(const fs::path& file, bool lowLevel) {
  std::map<int32_t, Row> rows;
  auto database = reading_test::OpenDatabase(file, nullptr, lowLevel);
  if (auto table = database->OpenTable(128)) {
    const FieldDescriptor& id = table->Info().fields.at(0);
    const FieldDescriptor& name = table->Info().fields.at(1);
    const FieldDescriptor& note = table->Info().fields.at(2);
    for (bool more = table->MoveFirst(); more; more = table->MoveNext()) {
      const auto idValue = table->FieldValue(id);
      EXPECT_TRUE(idValue && !table->IsNull(id));
      const auto nameValue = table->FieldValue(name);
      Row row{nameValue && !table->IsNull(name) ? std::string(nameValue->text) : std::string(), {}};
      const auto noteValue = table->FieldValue(note);
      if (noteValue && noteValue->kind == Value::Kind::kBlob && !table->IsNull(note)) {
        row.note = table->ReadBlob(noteValue->blob).value_or("");
      }
      const int32_t key = idValue ? static_cast<int32_t>(idValue->integer) : -1;
      EXPECT_TRUE(rows.emplace(key, row).second) << "row " << key << " twice";
    }
  }
  EXPECT_EQ(database->OpenTable(129), nullptr) << "the dropped table came back";
  return rows;
}

kestrune::test::ProcessResult Damage(const std::vector<std::string>& arguments) {
  ProcessRequest request;
  request.argv = {KESTRUNE_DAMAGE_PROGRAM};
  request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
  return RunProcess(request);
}

class FirebirdDamageTest : public lowlevel_test::MadeDatabaseTest<MakeDatabase> {};

TEST_F(FirebirdDamageTest, TheDamageToolIsDeterministicAndLeavesTheOriginalAlone) {
  const std::string before = ReadWhole(*original_);
  const fs::path a = folder_->path() / "a.fdb";
  const fs::path b = folder_->path() / "b.fdb";
  const fs::path c = folder_->path() / "c.fdb";
  const auto first = Damage({"--type", "data", "--fraction", "0.2", "--fill", "random", "--seed", "5",
                             original_->string(), a.string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto second = Damage({"--type", "data", "--fraction", "0.2", "--fill", "random", "--seed", "5",
                              original_->string(), b.string()});
  const auto third = Damage({"--type", "data", "--fraction", "0.2", "--fill", "random", "--seed", "6",
                             original_->string(), c.string()});
  EXPECT_EQ(first.out, second.out);
  EXPECT_EQ(ReadWhole(a), ReadWhole(b));
  EXPECT_NE(ReadWhole(a), ReadWhole(c));
  EXPECT_NE(ReadWhole(a), before);
  EXPECT_EQ(ReadWhole(*original_), before);
  EXPECT_EQ(ReadWhole(a).size(), before.size());

  // The original itself, under another name or not, is never a target.
  EXPECT_NE(Damage({"--pages", "3", original_->string(), original_->string()}).exitCode, 0);
  EXPECT_NE(Damage({"--type", "nonsense", original_->string(), c.string()}).exitCode, 0);
  EXPECT_NE(Damage({"--relation", "128", original_->string(), c.string()}).exitCode, 0);
  EXPECT_EQ(ReadWhole(*original_), before);
}

// The page numbers of the tool's "damaged N of M pages: ..." line.
std::set<uint32_t> DamagedPages(const std::string& out) {
  std::set<uint32_t> pages;
  std::istringstream words(out.substr(out.find(':') + 1));
  for (uint32_t page = 0; words >> page;) pages.insert(page);
  return pages;
}

TEST_F(FirebirdDamageTest, UserDataPagesAreTheDataPagesOfUserRelationsOnly) {
  const fs::path copy = folder_->path() / "pages.fdb";
  const auto pagesOf = [&](const std::vector<std::string>& selection) {
    std::vector<std::string> arguments = selection;
    arguments.insert(arguments.end(), {original_->string(), copy.string()});
    const auto damaged = Damage(arguments);
    EXPECT_EQ(damaged.exitCode, 0) << damaged.err;
    return DamagedPages(damaged.out);
  };
  const auto userData = pagesOf({"--type", "user-data"});
  const auto allData = pagesOf({"--type", "data"});
  const auto tableT = pagesOf({"--type", "data", "--relation", "128"});
  ASSERT_FALSE(tableT.empty());
  EXPECT_TRUE(std::includes(userData.begin(), userData.end(), tableT.begin(), tableT.end()));
  EXPECT_TRUE(std::includes(allData.begin(), allData.end(), userData.begin(), userData.end()));
  const auto catalogue = pagesOf({"--type", "data", "--relation", "6"});  // RDB$RELATIONS
  ASSERT_FALSE(catalogue.empty());
  for (uint32_t page : catalogue) EXPECT_EQ(userData.count(page), 0u) << page;
}

// The table's only pointer page is lost: the page scan fills in its data
// pages by itself, and the whole-file scan gives the same rows.
TEST_F(FirebirdDamageTest, AZeroedPointerPageCostsNoRowWithOrWithoutTheWholeScan) {
  const auto expected = ReadTable(*original_, false);
  ASSERT_EQ(expected.size(), 2500u);
  EXPECT_EQ(expected.at(2999).note, "note 2999 " + std::string(199, 'n'));
  EXPECT_EQ(ReadTable(*original_, true), expected);

  const fs::path copy = folder_->path() / "no_pointer_page.fdb";
  const auto damaged = Damage({"--type", "pointer", "--relation", "128", original_->string(), copy.string()});
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  ASSERT_EQ(damaged.out.rfind("damaged 1 of", 0), 0u) << damaged.out;
  EXPECT_EQ(ReadTable(copy, false), expected);
  EXPECT_EQ(ReadTable(copy, true), expected);
}

TEST_F(FirebirdDamageTest, ZeroedDataPagesCostTheirRowsAndNoOthers) {
  const auto expected = ReadTable(*original_, false);
  const fs::path copy = folder_->path() / "data_pages.fdb";
  const auto damaged = Damage({"--type", "data", "--relation", "128", "--fraction", "0.2", "--seed", "3",
                               original_->string(), copy.string()});
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  for (bool lowLevel : {false, true}) {
    const auto rows = ReadTable(copy, lowLevel);
    EXPECT_GT(rows.size(), expected.size() / 2);
    EXPECT_LT(rows.size(), expected.size());
    for (const auto& [id, row] : rows) {
      const auto found = expected.find(id);
      ASSERT_NE(found, expected.end()) << id;
      EXPECT_EQ(found->second.name, row.name) << id;
      // A blob on a lost page reads as empty, never as another row's blob.
      if (!row.note.empty()) {
        EXPECT_EQ(found->second.note, row.note) << id;
      }
    }
  }
}

TEST_F(FirebirdDamageTest, ATableWhoseRecordFormatsAreLostIsReadByTheFormatItsColumnsLayOut) {
  // RDB$FORMATS (relation 8) loses its pointer page, so no user table has a
  // stored record format left; the current one is laid out from the columns
  // and every record that fills it exactly is read.
  const auto expected = ReadTable(*original_, false);
  const fs::path copy = folder_->path() / "no_formats.fdb";
  const auto damaged = Damage({"--type", "pointer", "--relation", "8", original_->string(), copy.string()});
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  ASSERT_EQ(damaged.out.rfind("damaged 1 of", 0), 0u) << damaged.out;
  for (bool lowLevel : {false, true}) {
    EXPECT_EQ(ReadTable(copy, lowLevel), expected) << (lowLevel ? "low-level" : "normal");
  }
}

// A whole run of the program, rebuilt with the real server; no script may
// be the dropped table's.
Recovered RecoverAndRebuild(const FirebirdRoot& root, const fs::path& file, const fs::path& output,
                            bool lowLevel) {
  Recovered recovered = lowlevel_test::RecoverAndRebuild(root, file, output, lowLevel);
  if (recovered.folder.empty()) return recovered;
  for (const auto& script : fs::directory_iterator(recovered.folder)) {
    EXPECT_EQ(script.path().filename().string().find("DROPPED"), std::string::npos)
        << "a script for the dropped table: " << script.path();
  }
  return recovered;
}

TEST_F(FirebirdDamageTest, RunsWithAndWithoutLowLevelRebuildTheTableWhosePointerPageIsZeroed) {
  const fs::path copy = folder_->path() / "run_no_pointer_page.fdb";
  ASSERT_EQ(Damage({"--type", "pointer", "--relation", "128", original_->string(), copy.string()}).exitCode, 0);

  // Every row is found again: nothing was lost.
  const Recovered lowLevel = RecoverAndRebuild(*root_, copy, folder_->path() / "low", true);
  ASSERT_FALSE(lowLevel.database.empty());
  EXPECT_EQ(lowLevel.exitCode, 0) << lowLevel.out;
  const auto compared = kestrune::test::CompareDatabases(*original_, lowLevel.database, *root_);
  EXPECT_TRUE(compared.equal) << compared.differences;
  EXPECT_EQ(compared.rowsCompared, 2500u);

  const Recovered normal = RecoverAndRebuild(*root_, copy, folder_->path() / "normal", false);
  ASSERT_FALSE(normal.database.empty());
  EXPECT_EQ(normal.exitCode, 0) << normal.out;
  EXPECT_EQ(RatingOf(normal.out, "Tables"), "Good") << normal.out;
  const auto comparedNormal = kestrune::test::CompareDatabases(*original_, normal.database, *root_);
  EXPECT_TRUE(comparedNormal.equal) << comparedNormal.differences;
  EXPECT_EQ(comparedNormal.rowsCompared, 2500u);
}

// One page of the catalogue or the header lost: the run finds what it held
// elsewhere (page sizes and version from the other pages, pointer pages and
// data pages by the page scan, the table's name from its columns) and the
// rebuilt database equals the original.
TEST_F(FirebirdDamageTest, ALostCataloguePageOrHeaderCostsNoRow) {
  struct Case {
    const char* what;
    std::vector<std::string> damage;
  };
  const Case cases[] = {
      {"header zeroed", {"--pages", "0"}},
      {"header random", {"--pages", "0", "--fill", "random"}},
      {"RDB$PAGES pointer page", {"--type", "pointer", "--relation", "0"}},
      {"RDB$PAGES data pages", {"--type", "data", "--relation", "0"}},
      {"RDB$FIELDS pointer page", {"--type", "pointer", "--relation", "2"}},
      {"RDB$FIELDS data pages", {"--type", "data", "--relation", "2"}},
      {"RDB$RELATION_FIELDS pointer page", {"--type", "pointer", "--relation", "5"}},
      {"RDB$RELATIONS pointer page", {"--type", "pointer", "--relation", "6"}},
      {"RDB$RELATIONS data pages", {"--type", "data", "--relation", "6"}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path copy = folder_->path() / ("catalogue_" + std::to_string(++number) + ".fdb");
    std::vector<std::string> arguments = c.damage;
    arguments.insert(arguments.end(), {original_->string(), copy.string()});
    const auto damaged = Damage(arguments);
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    const Recovered rebuilt =
        RecoverAndRebuild(*root_, copy, folder_->path() / ("catalogue_" + std::to_string(number)), false);
    ASSERT_FALSE(rebuilt.database.empty());
    EXPECT_EQ(rebuilt.exitCode, 0) << rebuilt.out;
    const auto compared = kestrune::test::CompareDatabases(*original_, rebuilt.database, *root_);
    EXPECT_TRUE(compared.equal) << compared.differences;
    EXPECT_EQ(compared.rowsCompared, 2500u);
  }
}

// Every RDB$RELATION_FIELDS row is lost: the table keeps every column,
// named from its field id and typed from its record format, and every row.
TEST_F(FirebirdDamageTest, ColumnsWhoseNamesAreLostKeepTheirValuesUnderNamesOfTheirFieldIds) {
  const auto expected = ReadTable(*original_, false);
  const fs::path copy = folder_->path() / "no_relation_fields.fdb";
  const auto damaged = Damage({"--type", "data", "--relation", "5", original_->string(), copy.string()});
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  auto database = reading_test::OpenDatabase(copy, nullptr, false);
  auto table = database->OpenTable(128);
  ASSERT_NE(table, nullptr);
  std::vector<std::string> names;
  for (const FieldDescriptor& field : table->Info().fields) names.push_back(field.name);
  EXPECT_EQ(names, (std::vector<std::string>{"FIELD_0", "FIELD_1", "FIELD_2"}));
  EXPECT_EQ(table->Info().lostNames, names);
  EXPECT_EQ(table->Info().fields.at(1).sqlType, SQL_VARCHAR);
  EXPECT_EQ(table->Info().fields.at(1).length, 60);
  EXPECT_EQ(table->Info().fields.at(2).sqlType, SQL_BLOB);
  EXPECT_EQ(ReadTable(copy, false), expected);
}

// BIG (relation 128) holds blobs of three blob pages each beside a small
// blob, an empty one and a NULL one.
fs::path MakeBlobDatabase(const FirebirdRoot& root, const fs::path& folder) {
  const fs::path file = folder / "blobs.fdb";
  const std::string sql = "create database '" + file.string() + "' page_size 4096;\n" + R"(
create table big (id integer not null, body blob sub_type 1);
commit;
insert into big values (1, 'a small blob');
insert into big values (2, '');
insert into big values (3, null);
set term ^;
execute block as declare i integer = 4; begin
  while (i < 7) do begin
    insert into big values (:i, :i || ' ' || lpad('', 11000, 'page text ' || :i || ' '));
    i = i + 1;
  end
end^
set term ;^
commit;
)";
  const auto made = RunIsqlText(root, sql);
  EXPECT_TRUE(made.Succeeded()) << made.err;
  return file;
}

// The log lines that name a blob the engine could not read.
std::vector<std::string> LostBlobLines(const fs::path& log) {
  std::vector<std::string> lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find("lost blob") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::vector<std::optional<std::string>> Bodies(const FirebirdRoot& root, const fs::path& database) {
  const auto fetched = kestrune::test::FetchBlobs(root, database, "SELECT body FROM big ORDER BY id");
  EXPECT_TRUE(fetched.error.empty()) << fetched.error;
  return fetched.values;
}

// What each damage cost is what the exit status and the ratings say: rows
// lost with their data pages or names guessed for lost columns make a partial
// recovery whose table is not Good; rows the page scan finds again are no
// loss.
TEST_F(FirebirdDamageTest, TheExitStatusAndTheTablesRatingSayWhatTheDamageLost) {
  struct Case {
    const char* what;
    std::vector<std::string> damage;
    int exitCode;
    const char* tables;    // the Tables row's rating
    const char* itsRow;    // the row that names what T lost, or none
    const char* itsRating;
  };
  const Case cases[] = {
      {"undamaged", {}, 0, "Good", nullptr, nullptr},
      {"T's pointer page, its data pages found again", {"--type", "pointer", "--relation", "128"}, 0, "Good", nullptr,
       nullptr},
      {"a twentieth of T's data pages",
       {"--type", "user-data", "--fraction", "0.05", "--seed", "3"}, 7, "Average", "Lost in T", "Average"},
      {"every data page of T", {"--type", "user-data"}, 7, "Poor", "Lost in T", "Poor"},
      {"RDB$RELATION_FIELDS data pages: T's column names guessed", {"--type", "data", "--relation", "5"}, 7,
       "Average", "Names lost in T", "Average"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "rated_" + std::to_string(++number);
    fs::path file = *original_;
    if (!c.damage.empty()) {
      file = folder_->path() / (name + ".fdb");
      std::vector<std::string> arguments = c.damage;
      arguments.insert(arguments.end(), {original_->string(), file.string()});
      const auto damaged = Damage(arguments);
      ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
      ASSERT_EQ(damaged.out.find("damaged 0 of"), std::string::npos) << damaged.out;
    }
    const Recovered recovered = RecoverAndRebuild(*root_, file, folder_->path() / name, false);
    ASSERT_FALSE(recovered.database.empty());
    EXPECT_EQ(recovered.exitCode, c.exitCode) << recovered.out;
    EXPECT_EQ(RatingOf(recovered.out, "Tables"), c.tables) << recovered.out;
    if (c.itsRow != nullptr) {
      EXPECT_EQ(RatingOf(recovered.out, c.itsRow), c.itsRating) << recovered.out;
    } else {
      EXPECT_EQ(recovered.out.find("Lost in"), std::string::npos) << recovered.out;
    }
  }
}

TEST_F(FirebirdDamageTest, ABlobOnAZeroedBlobPageComesBackNullAndTheLogNamesIt) {
  const fs::path original = MakeBlobDatabase(*root_, folder_->path());
  const auto expected = Bodies(*root_, original);
  ASSERT_EQ(expected.size(), 6u);

  // Undamaged, empty and NULL blobs included: every value back, no line.
  const fs::path whole = folder_->path() / "blobs_whole";
  const Recovered rebuiltWhole = RecoverAndRebuild(*root_, original, whole, false);
  ASSERT_FALSE(rebuiltWhole.database.empty());
  EXPECT_EQ(rebuiltWhole.exitCode, 0) << rebuiltWhole.out;
  EXPECT_EQ(Bodies(*root_, rebuiltWhole.database), expected);
  EXPECT_TRUE(LostBlobLines(whole / "kestrune.log").empty());

  const fs::path copy = folder_->path() / "blob_page.fdb";
  const auto damaged = Damage({"--type", "blob", "--fraction", "0.01", original.string(), copy.string()});
  ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
  ASSERT_EQ(damaged.out.rfind("damaged 1 of", 0), 0u) << damaged.out;
  const fs::path output = folder_->path() / "blobs_damaged";
  const Recovered rebuilt = RecoverAndRebuild(*root_, copy, output, false);
  ASSERT_FALSE(rebuilt.database.empty());
  // The lost blob makes the recovery partial, and the table's row says so.
  EXPECT_EQ(rebuilt.exitCode, 7) << rebuilt.out;
  EXPECT_EQ(RatingOf(rebuilt.out, "Lost in BIG"), "Average") << rebuilt.out;
  EXPECT_NE(rebuilt.out.find("1 of 5 blobs lost"), std::string::npos) << rebuilt.out;
  const auto bodies = Bodies(*root_, rebuilt.database);
  ASSERT_EQ(bodies.size(), expected.size());
  size_t lost = 0;
  for (size_t i = 0; i < bodies.size(); ++i) {
    // Never a blob with a hole: the row keeps its other values, the blob is NULL.
    if (bodies[i] != expected[i]) {
      EXPECT_FALSE(bodies[i].has_value()) << "row " << i + 1;
      EXPECT_GE(i, 3u) << "only the big blobs have blob pages";
      ++lost;
    }
  }
  EXPECT_EQ(lost, 1u);
  const auto lines = LostBlobLines(output / "kestrune.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("ERROR"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("lost blob, value left NULL (table = BIG, rec_numb = "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(", column = BODY)"), std::string::npos) << lines[0];
}

// Every pointer page and every data page of every catalogue relation, each
// kind lost in turn: not one value of the user table is lost or altered.
TEST_F(FirebirdDamageTest, NoCataloguePageCostsAValueOfAUserTable) {
  const auto expected = ReadTable(*original_, false);
  constexpr int kFirstUserRelation = 128;
  size_t damagedKinds = 0;
  for (int relation = 0; relation < kFirstUserRelation; ++relation) {
    for (const char* kind : {"pointer", "data"}) {
      const std::string what = std::string(kind) + " pages of relation " + std::to_string(relation);
      SCOPED_TRACE(what);
      const fs::path copy = folder_->path() / "catalogue_kind.fdb";
      const auto damaged =
          Damage({"--type", kind, "--relation", std::to_string(relation), original_->string(), copy.string()});
      ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
      // Relations that never stored a row have no pages of either kind.
      if (damaged.out.rfind("damaged 0 of", 0) == 0) continue;
      ++damagedKinds;
      EXPECT_EQ(ReadTable(copy, false), expected);
    }
  }
  // The pointer and data pages of at least the relations every catalogue fills.
  EXPECT_GE(damagedKinds, 30u);
}

// The corpus's Firebird 3 file has arrays of every element type (AR, JOB,
// PROJ_DEPT_BUDGET) and tables with rows of two formats (AR, T2, altered
// after rows were stored). Losing the domains, the stored formats or a
// table's pointer page must cost none of them: arrays are typed from the
// descriptors their values start with, the older format is laid out again
// from the first fields of the newer one, a table that never stored a row
// is still defined, and the rebuild equals the file.
TEST_F(FirebirdDamageTest, TheFirebird3SampleLosesNoRowToALostCataloguePage) {
  const fs::path sample = folder_->path() / "fb30.fdb";
  fs::copy_file(fs::path(KESTRUNE_CORPUS_DIR) / "fb30_test_ods12_1.fdb", sample);
  fs::permissions(sample, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  struct Case {
    const char* what;
    std::vector<std::string> damage;
    // Computed columns keep their expression in their domain, so they go
    // with it; AR.C16 was never set, so its type is a guess.
    std::set<std::string> lost;
    // 7 where a column is lost or a type or layout guessed, even when the
    // guess proves right.
    int exitCode;
  };
  const std::set<std::string> lostWithTheDomains = {"EMPLOYEE.FULL_NAME", "SALARY_HISTORY.NEW_SALARY", "SALES.AGED",
                                                    "AR.C16"};
  const Case cases[] = {
      {"header random", {"--pages", "0", "--fill", "random"}, {}, 0},
      {"RDB$PAGES data pages", {"--type", "data", "--relation", "0"}, {}, 0},
      {"RDB$FIELDS data pages", {"--type", "data", "--relation", "2"}, lostWithTheDomains, 7},
      {"RDB$FORMATS data pages: AR's older format laid out by a guess", {"--type", "data", "--relation", "8"}, {}, 7},
      {"RDB$FORMATS pointer page", {"--type", "pointer", "--relation", "8"}, {}, 0},
      {"pointer page of T2", {"--type", "pointer", "--relation", "142"}, {}, 0},
      {"pointer page of T5, which never stored a row", {"--type", "pointer", "--relation", "145"}, {}, 0},
  };
  const auto whole = kestrune::test::CompareDatabases(sample, sample, *root_);
  ASSERT_TRUE(whole.equal) << whole.differences;
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "fb30_" + std::to_string(++number);
    const fs::path copy = folder_->path() / (name + ".fdb");
    std::vector<std::string> arguments = c.damage;
    arguments.insert(arguments.end(), {sample.string(), copy.string()});
    const auto damaged = Damage(arguments);
    ASSERT_EQ(damaged.exitCode, 0) << damaged.err;
    ASSERT_EQ(damaged.out.find("damaged 0 of"), std::string::npos) << damaged.out;
    const Recovered rebuilt = RecoverAndRebuild(*root_, copy, folder_->path() / name, false);
    ASSERT_FALSE(rebuilt.database.empty());
    EXPECT_EQ(rebuilt.exitCode, c.exitCode) << rebuilt.out;
    kestrune::test::CompareOptions options;
    options.columnsLeftOut = c.lost;
    const auto compared = kestrune::test::CompareDatabases(sample, rebuilt.database, *root_, options);
    EXPECT_TRUE(compared.equal) << compared.differences << compared.notes;
    EXPECT_EQ(compared.rowsCompared, whole.rowsCompared);
  }
}

// Array columns whose domains are lost and none of whose values is set:
// nothing says their element type or bounds, yet the table keeps them, NULL
// in every row, under a type the table's description calls a guess.
TEST_F(FirebirdDamageTest, AnArrayColumnWithoutValuesKeepsItsPlaceUnderAGuessedType) {
  const fs::path file = folder_->path() / "arrays.fdb";
  const std::string sql = "create database '" + file.string() + "' page_size 4096;\n" + R"(
create table a (id integer not null, never_set smallint[3], names varchar(8)[0:1, 2]);
commit;
insert into a (id) values (1);
insert into a (id) values (2);
commit;
)";
  ASSERT_TRUE(RunIsqlText(*root_, sql).Succeeded());
  const fs::path copy = folder_->path() / "arrays_no_domains.fdb";
  ASSERT_EQ(Damage({"--type", "data", "--relation", "2", file.string(), copy.string()}).exitCode, 0);
  auto database = reading_test::OpenDatabase(copy, nullptr, false);
  auto table = database->OpenTable(128);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->Info().fields.size(), 3u);
  EXPECT_EQ(table->Info().guessedTypes, (std::vector<std::string>{"NEVER_SET", "NAMES"}));
  for (const FieldDescriptor& field : table->Info().fields) {
    if (field.name == "ID") continue;
    EXPECT_TRUE(field.isArray) << field.name;
    EXPECT_EQ(field.sqlType, SQL_INTEGER) << field.name;
    ASSERT_EQ(field.arrayBounds.size(), 1u) << field.name;
  }
  size_t rows = 0;
  for (bool more = table->MoveFirst(); more; more = table->MoveNext()) {
    ++rows;
    for (const FieldDescriptor& field : table->Info().fields) {
      if (field.name != "ID") {
        EXPECT_TRUE(table->IsNull(field)) << field.name;
      }
    }
  }
  EXPECT_EQ(rows, 2u);
}

}  // namespace
