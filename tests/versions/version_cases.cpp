#include "version_cases.h"

#include "isql.h"
#include "killed_transaction.h"

namespace kestrune::test {
namespace {

namespace fs = std::filesystem;

// Only what reads a record collects its garbage: versions nobody reads after
// they became garbage stay on the pages.
constexpr const char* kKeepVersions = "GCPolicy = cooperative\n";
// Fifty cached pages: a few thousand rows of further work push the pages of
// an open transaction out to the file.
constexpr const char* kKeepVersionsAndWriteOut = "GCPolicy = cooperative\nDefaultDbCachePages = 50\n";

constexpr const char* kTableT =
    "create table t (id integer not null, name varchar(60), amount numeric(12,2));\n"
    "commit;\n";

std::string CreateDatabase(const fs::path& file) {
  return "create database '" + file.string() + "' page_size 4096;\n";
}

// Rows 0..199 of T with the NAME the PSQL expression in :i gives.
std::string FillT(const std::string& name) {
  return "set term ^;\n"
         "execute block as declare i integer = 0; begin\n"
         "  while (i < 200) do begin\n"
         "    insert into t values (:i, " + name + ", :i * 1.25);\n"
         "    i = i + 1;\n"
         "  end\n"
         "end^\n"
         "set term ;^\n"
         "commit;\n";
}

std::string CommittedT() { return kTableT + FillT("'committed row ' || :i"); }

// Updates, deletes and an insert by one transaction, their texts starting
// with the mark; some rows it updates twice, and the second update replaces
// its own first version in place over the committed one. The output names
// the transaction as CHANGING_TRANSACTION. The caller ends the transaction.
std::string ChangesMarked(const std::string& mark) {
  return "set list on;\n"
         "select current_transaction as changing_transaction from rdb$database;\n"
         "update t set name = '" + mark + "-UPDATE ' || id, amount = -1 where mod(id, 3) = 0;\n"
         "update t set amount = -2 where mod(id, 6) = 0;\n"
         "delete from t where mod(id, 3) = 1;\n"
         "insert into t values (1000, '" + mark + "-INSERT', 5);\n";
}

MadeFile MakeWithScript(const FirebirdRoot& root, const std::string& script) {
  const fs::path file = root.WorkFolder() / "made.fdb";
  const ProcessResult run = RunIsqlText(root, CreateDatabase(file) + script);
  MadeFile made{file, run.out, ""};
  if (!run.Succeeded() || !run.err.empty()) made.error = "isql failed:\n" + run.out + run.err;
  return made;
}

std::function<MadeFile(const FirebirdRoot&)> Script(std::string script) {
  return [script](const FirebirdRoot& root) { return MakeWithScript(root, script); };
}

VersionCase CommittedOnly() {
  return {"CommittedOnly", "", Script(CommittedT()), {.table = "T", .records = 200, .maxVersions = 0}};
}

// The server undoes the changes itself and marks the transaction committed.
VersionCase RolledBack() {
  return {"RolledBack", "", Script(CommittedT() + ChangesMarked("ROLLED-BACK") + "rollback;\n"),
          {.table = "T", .records = 200, .maxVersions = 0}};
}

// Forty committed updates of row 1, each in its own autonomous transaction
// while the snapshot that runs them stays open, so none of the forty older
// versions may be collected.
VersionCase KeptBackVersions() {
  const std::string script = CommittedT() +
                             "set transaction snapshot;\n"
                             "set term ^;\n"
                             "execute block as declare i integer = 1; begin\n"
                             "  while (i <= 40) do begin\n"
                             "    in autonomous transaction do\n"
                             "      update t set name = 'version ' || :i, amount = :i where id = 1;\n"
                             "    i = i + 1;\n"
                             "  end\n"
                             "end^\n"
                             "set term ;^\n"
                             "commit;\n";
  return {"KeptBackVersions", kKeepVersions, Script(script),
          {.table = "T", .records = 200, .minVersions = 40, .minLongestChain = 40}};
}

// W's bodies are counting texts, which run-length compression cannot
// shorten: 9000 characters need three pages of 4096. A dead transaction
// grows a short row past a page, changes a few characters in the middle of
// a long one, and shrinks another long one.
VersionCase FragmentedGrowth() {
  const std::string script =
      "create table w (id integer not null, body varchar(12000));\n"
      "commit;\n"
      "set term ^;\n"
      "execute block as\n"
      "  declare s varchar(12000) = '';\n"
      "  declare i integer = 0;\n"
      "begin\n"
      "  while (char_length(s) < 9000) do begin s = s || i || ','; i = i + 1; end\n"
      "  insert into w values (1, 'short committed body');\n"
      "  insert into w values (2, 'LONG-COMMITTED ' || :s);\n"
      "  insert into w values (3, 'LONG-COMMITTED-TOO ' || :s);\n"
      "end^\n"
      "set term ;^\n"
      "commit;\n"
      "set transaction no auto undo;\n"
      "set term ^;\n"
      "execute block as\n"
      "  declare s varchar(12000) = '';\n"
      "  declare i integer = 100000;\n"
      "begin\n"
      "  while (char_length(s) < 10000) do begin s = s || i || ';'; i = i + 1; end\n"
      "  update w set body = 'GROWN-UNCOMMITTED ' || :s where id = 1;\n"
      "  update w set body = overlay(body placing 'PATCHED-UNCOMMITTED' from 4000) where id = 2;\n"
      "  update w set body = 'SHRUNK-UNCOMMITTED' where id = 3;\n"
      "end^\n"
      "set term ;^\n"
      "rollback;\n";
  return {"FragmentedGrowth", kKeepVersions, Script(script),
          {.table = "W",
           .records = 3,
           .minVersions = 3,
           .minFragments = 1,
           .texts = {"GROWN-UNCOMMITTED", "PATCHED-UNCOMMITTED", "SHRUNK-UNCOMMITTED"}}};
}

// A dead transaction replaces small blobs, a blob of several pages and a
// NULL one; the committed rows keep the blobs they had.
VersionCase BlobReplaced() {
  const std::string script =
      "create table b (id integer not null, note blob sub_type 1, data blob sub_type 0);\n"
      "commit;\n"
      "set term ^;\n"
      "execute block as\n"
      "  declare s varchar(12000) = '';\n"
      "  declare i integer = 0;\n"
      "begin\n"
      "  while (char_length(s) < 11000) do begin s = s || i || ','; i = i + 1; end\n"
      "  insert into b values (1, 'committed note one', 'committed data one');\n"
      "  insert into b values (2, 'committed note two', 'BIG-COMMITTED ' || :s);\n"
      "  insert into b values (3, 'committed note three', null);\n"
      "end^\n"
      "set term ;^\n"
      "commit;\n"
      "set transaction no auto undo;\n"
      "set term ^;\n"
      "execute block as\n"
      "  declare s varchar(12000) = '';\n"
      "  declare i integer = 50000;\n"
      "begin\n"
      "  while (char_length(s) < 11000) do begin s = s || i || ';'; i = i + 1; end\n"
      "  update b set note = 'DEAD-BLOB-NOTE ' || id;\n"
      "  update b set data = 'DEAD-BIG-BLOB ' || :s where id = 2;\n"
      "  update b set data = 'DEAD-BLOB-DATA' where id = 3;\n"
      "end^\n"
      "set term ;^\n"
      "rollback;\n";
  return {"BlobReplaced", kKeepVersions, Script(script),
          {.table = "B",
           .records = 3,
           .minVersions = 3,
           .texts = {"DEAD-BLOB-NOTE", "DEAD-BIG-BLOB", "DEAD-BLOB-DATA"}}};
}

}  // namespace

FirebirdRoot::Options RootFor(const VersionCase& versionCase, FirebirdServer server) {
  FirebirdRoot::Options options;
  options.server = server;
  options.extraConfig = versionCase.rootConfig;
  return options;
}

VersionCase UncollectedDeletes() {
  const std::string script =
      std::string(kTableT) +
      FillT("iif(mod(:i, 4) = 0, 'DELETED-ROW ' || :i, 'committed row ' || :i)") +
      "set list on;\n"
      "select id, name, amount, rdb$db_key, rdb$record_version from t where mod(id, 4) = 0 order by id;\n"
      "commit;\n"
      "delete from t where mod(id, 4) = 0;\n"
      "select current_transaction as deleting_transaction from rdb$database;\n"
      "commit;\n";
  return {"UncollectedDeletes", kKeepVersions, Script(script),
          {.table = "T", .records = 200, .minVersions = 50, .texts = {"DELETED-ROW"}}};
}

VersionCase KilledTransaction() {
  const std::string script =
      "create table filler (id integer, pad varchar(200));\n" + CommittedT() +
      ChangesMarked("KILLED") +
      "set term ^;\n"
      "execute block as declare i integer = 0; begin\n"
      "  while (i < 3000) do begin\n"
      "    insert into filler values (:i, lpad('', 200, :i));\n"
      "    i = i + 1;\n"
      "  end\n"
      "end^\n"
      "set term ;^\n"
      "set list off;\n"
      "set heading off;\n"
      "select 'KILL-HERE' from rdb$database;\n";
  return {"KilledTransaction", kKeepVersionsAndWriteOut,
          [script](const FirebirdRoot& root) {
            const fs::path file = root.WorkFolder() / "made.fdb";
            return MakeWithKilledTransaction(root, file, CreateDatabase(file) + script, "KILL-HERE");
          },
          {.table = "T", .records = 201, .minVersions = 134, .texts = {"KILLED-UPDATE", "KILLED-INSERT"}}};
}

VersionCase DeadTransaction() {
  return {"DeadTransaction", kKeepVersions,
          Script(CommittedT() + "set transaction no auto undo;\n" + ChangesMarked("DEAD") + "rollback;\n"),
          {.table = "T", .records = 201, .minVersions = 134, .texts = {"DEAD-UPDATE", "DEAD-INSERT"}}};
}

std::vector<VersionCase> VersionCases() {
  return {CommittedOnly(),    RolledBack(),       DeadTransaction(), KilledTransaction(),
          UncollectedDeletes(), KeptBackVersions(), FragmentedGrowth(), BlobReplaced()};
}

}  // namespace kestrune::test
