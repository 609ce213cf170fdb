// The wizard's rules that need no window: reading the run script, cutting
// the tool's messages into lines, finding the server and installing the
// function library.
#include <QFileInfo>
#include <QProcessEnvironment>

#include "BulkLoadList.h"
#include "CompletionMarker.h"
#include "EngineVersion.h"
#include "ForcedWrites.h"
#include "IsqlMessages.h"
#include "MessageLines.h"
#include "NewerTypeDeclarations.h"
#include "RunSummary.h"
#include "ScriptList.h"
#include "ServerChoice.h"
#include "ServerDirectory.h"
#include "StatementText.h"
#include "TestFolder.h"
#include "UdfInstallation.h"

namespace {

// The content matters less than the mode: a file counts as the tool when it may be executed, and a
// test below places a plain "isql" without that right to prove it is passed over. setPermissions
// replaces the whole mode, so group and others end up with no rights here.
void MakeExecutable(const QString& path) {
  WriteFile(path, "#!/bin/sh\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A server root of the server's own layout: bin/isql, firebird.conf and the
// engine plugin of the given on-disk structure version (none for 0).
QString MakeServerRoot(const QString& root, int odsMajor) {
  // The root is joined to names without a separator, so callers must pass it with a trailing
  // slash. The folders come first because writing a file does not create its parent, and mkpath
  // creates the root itself on the way.
  QDir().mkpath(root + "bin");
  QDir().mkpath(root + "plugins");
  MakeExecutable(root + "bin/isql");
  WriteFile(root + "firebird.conf", "");
  // The structure version is carried by the file name alone: 13 gives libEngine13.so. The content
  // "engine" holds no build version, so servers made here are known by their structure version and
  // not by an exact release.
  if (odsMajor != 0) WriteFile(root + "plugins/libEngine" + QByteArray::number(odsMajor) + ".so", "engine");
  return root;
}

}  // namespace

// A line is taken when its line feed is reached, which is why a trailing piece without one is
// dropped: "listed\nnot listed" yields one line. A carriage return is removed directly before the
// line feed and kept elsewhere, and lines that are empty after that are skipped, so "\n\r\none\n"
// yields just "one".
TEST(MessageLines, CutsTheToolsErrorOutputIntoListLines) {
  struct Case {
    const char* name;
    QByteArray captured;
    QStringList lines;
  };
  const Case cases[] = {
      {"CR LF pairs lose both characters", "first\r\nsecond\r\n", {"first", "second"}},
      {"a bare line feed keeps the last character", "Statement failed\nAt line 3\n",
       {"Statement failed", "At line 3"}},
      {"the piece after the last line feed is not listed", "listed\nnot listed", {"listed"}},
      {"no line feed at all lists nothing", "only a piece", {}},
      {"a tab becomes three spaces", "a\tb\t\tc\n", {"a   b      c"}},
      {"empty lines are left out", "\n\r\none\n\n\r\ntwo\n", {"one", "two"}},
      {"a lone carriage return inside a line stays", "x\ry\n", {"x\ry"}},
  };
  // Streaming the case name into the check tells which row failed, since all rows share one source
  // line.
  for (const Case& c : cases) EXPECT_EQ(SplitMessageLines(c.captured), c.lines) << c.name;
}

// Error output as Firebird 3 and 4's isql write it. Run with -q, isql writes
// nothing there for a script that works, so every line is a complaint: also
// the connect of database.sql, which a rebuild no longer makes.
TEST(IsqlMessages, EveryComplaintCounts) {
  // The blocks below are combined into the cases, so that the same text is seen alone, after
  // another failure and between warnings.
  const QString notice = "Use CONNECT or CREATE DATABASE to specify a database";
  // A block opens with "Statement failed" and closes with its "At line" or "After line" location.
  // That closing line becomes the failure's name; the lines between belong to the same failure and
  // must not be counted as further ones.
  const QStringList missingConnect = {"Statement failed, SQLSTATE = 08001",
                                      "I/O error during \"open\" operation for file \"Recovered_T.GDB\"",
                                      "-Error while trying to open file", "-No such file or directory",
                                      "After line 0 in file database.sql"};
  const QStringList missingTable = {"Statement failed, SQLSTATE = 42S02", "Dynamic SQL Error", "-SQL error code = -204",
                                    "-Table unknown", "-T9", "-At line 1, column 13", "At line 5 in file T1.sql"};
  const QStringList badValue = {"Statement failed, SQLSTATE = 22018", "conversion error from string \"x\"",
                                "After line 6 in file T1.sql"};
  // A warning is a heading plus the lines after it that begin with a dash. The first line without
  // a dash ends it, so in the last case "-T9" is still part of the warning while "no database"
  // counts as a complaint.
  const QStringList dateWarning = {"SQL warning code = 301", "-DATE data type is now called TIMESTAMP"};
  const QStringList arrayLoad = {"Statement failed, SQLSTATE = HY000",
                                 "VORL_PUT_ARRAY: the saved array for AR.C2 is 10 bytes long",
                                 "After line 9 in file AR.sql"};
  struct Case {
    const char* name;
    QStringList lines;
    // What the wizard shows, which in these cases equals the input: warnings and unknown lines are
    // kept in the list even when they fail nothing.
    QStringList listed;
    // Names of the failures in the order they were reported. A failure is named by its location,
    // or by its first line when no location follows.
    QStringList failures;
  };
  const Case cases[] = {
      {"nothing said", {}, {}, {}},
      {"a connect that finds no database", missingConnect, missingConnect, {"After line 0 in file database.sql"}},
      {"two failed statements", missingTable + badValue, missingTable + badValue,
       {"At line 5 in file T1.sql", "After line 6 in file T1.sql"}},
      {"a failed array load", arrayLoad, arrayLoad, {"After line 9 in file AR.sql"}},
      {"complaints of isql's own, one each",
       {"Command error: SET FOO", "Expected end of statement, encountered EOF"},
       {"Command error: SET FOO", "Expected end of statement, encountered EOF"},
       {"Command error: SET FOO", "Expected end of statement, encountered EOF"}},
      {"a failure without its location", {"Statement failed", "   no database"}, {"Statement failed", "   no database"},
       {"Statement failed"}},
      // Under -q isql says this only of a statement that has no database.
      {"the notice", {notice}, {notice}, {notice}},
      {"a warning is read but fails nothing", dateWarning + badValue + dateWarning, dateWarning + badValue + dateWarning,
       {"After line 6 in file T1.sql"}},
      {"a warning's own lines only", dateWarning + QStringList{"-T9"} + QStringList{"no database"},
       dateWarning + QStringList{"-T9"} + QStringList{"no database"}, {"no database"}},
  };
  for (const Case& c : cases) {
    const ScriptMessages messages = ReadScriptMessages(c.lines);
    EXPECT_EQ(messages.lines, c.listed) << c.name;
    // A failure also carries a line number and a reason, which the next two tests check, so here
    // the names are taken out and compared alone.
    QStringList names;
    for (const StatementFailure& failure : messages.failures) names << failure.name;
    EXPECT_EQ(names, c.failures) << c.name;
  }
}

TEST(IsqlMessages, FailuresPointAtTheLineTheirStatementStartsFrom) {
  const struct {
    QStringList block;
    int statementLine;
  } cases[] = {
      {{"Statement failed, SQLSTATE = 22018", "conversion error from string \"x\"", "After line 6 in file T1.sql"}, 7},
      {{"Statement failed, SQLSTATE = 42S02", "-Table unknown", "-T9", "-At line 1, column 13",
        "At line 5 in file T1.sql"},
       5},
      // isql counts a statement from the line after the previous terminator.
      {{"Statement failed, SQLSTATE = 42000", "Dynamic SQL Error", "-SQL error code = -104",
        "-Token unknown - line 4, column 1", "-CHECK", "At line 6 in file Triggers.sql"},
       3},
      {{"Statement failed, SQLSTATE = 42000", "At line 4 in file T1.sql"}, 4},
      {{"Statement failed, SQLSTATE = 42000", "no location"}, 0},
  };
  for (const auto& c : cases) {
    const ScriptMessages messages = ReadScriptMessages(c.block);
    // A fatal check, because first() on an empty list is not allowed. It also proves that the
    // whole block was read as one failure.
    ASSERT_EQ(messages.failures.size(), 1) << c.block.join('\n').toStdString();
    EXPECT_EQ(messages.failures.first().statementLine, c.statementLine) << c.block.join('\n').toStdString();
  }
}

// The summary says why a statement failed: the server's messages without
// isql's framing and positions.
TEST(IsqlMessages, AFailureSaysWhatTheServerFoundWrong) {
  const struct {
    QStringList block;
    QString reason;
  } cases[] = {
      {{"Statement failed, SQLSTATE = 42000", "attempted update of read-only column",
        "After line 8 in file Triggers.sql"},
       "attempted update of read-only column"},
      {{"Statement failed, SQLSTATE = 42S02", "Dynamic SQL Error", "-SQL error code = -204", "-Table unknown", "-T9",
        "-At line 1, column 13", "At line 5 in file T1.sql"},
       "Table unknown; T9"},
      {{"Statement failed, SQLSTATE = 42000", "unsuccessful metadata update", "-CREATE TRIGGER T failed",
        "-Column unknown", "-NEW.B", "At line 2 in file Triggers.sql"},
       "unsuccessful metadata update; CREATE TRIGGER T failed; Column unknown; NEW.B"},
      {{"Statement failed, SQLSTATE = 42000", QString(300, 'x'), "At line 4 in file T1.sql"},
       QString(200, 'x') + "..."},
      {{"Statement failed, SQLSTATE = 42000", "no location"}, ""},
  };
  for (const auto& c : cases) {
    const ScriptMessages messages = ReadScriptMessages(c.block);
    ASSERT_EQ(messages.failures.size(), 1) << c.block.join('\n').toStdString();
    EXPECT_EQ(messages.failures.first().reason, c.reason) << c.block.join('\n').toStdString();
  }
}

TEST(StatementText, FirstLineFromTheStatementLineOnThatIsNoComment) {
  TestFolder folder;
  folder.Write("T1.sql", "/* Recovered from ODS 13.0 */\nCONNECT 'x';\n\n-- note\nINSERT INTO T9\r\n  VALUES (1);\n" +
                             QByteArray(150, 'v') + "\n");
  const struct {
    int statementLine;
    QString text;
  } cases[] = {
      {1, "CONNECT 'x';"},
      {3, "INSERT INTO T9"},
      {6, "VALUES (1);"},
      {7, QString(100, 'v') + "..."},
      {8, ""},
      {0, ""},
  };
  // The failure is built with an arbitrary name, which shows that the line number alone selects
  // the text.
  for (const auto& c : cases)
    EXPECT_EQ(StatementText(folder.File("T1.sql"), {"isql's location", c.statementLine}), c.text) << c.statementLine;
  // A script that cannot be read gives an empty text, so a summary can still be written without
  // it.
  EXPECT_EQ(StatementText(folder.File("missing.sql"), {"After line 0 in file missing.sql", 1}), "");
}

TEST(RunSummary, NamesEveryFailingScriptAndAtMostTenStatementsEach) {
  // The values are, in order, the scripts to run, those that could not be run, the failing scripts
  // with their statements, and whether a new database was made. A fifth one, left out here, marks
  // an incomplete recovered folder.
  RunSummary summary{3, 0, {}, true};
  EXPECT_EQ(SummaryLines(summary), QStringList({"Scripts run: 3 of 3, statements failed: 0", "Rebuild succeeded"}));

  // Twelve statements are two more than the ten the summary lists for one script, so the cut and
  // its count are both exercised.
  QStringList many;
  for (int i = 1; i <= 12; ++i) many << QString("After line %1 in file BIG.sql").arg(i);
  // With one of three scripts not run the first line says 2 of 3, and the total of 13 is 1 from
  // T1.sql plus 12 from BIG.sql: the cut to ten shortens the listing and not the count.
  summary = {3, 1, {{"T1.sql", {"At line 5 in file T1.sql: INSERT INTO T9"}}, {"BIG.sql", many}}, true};
  const QStringList lines = SummaryLines(summary);
  // Four lines come before the statements of BIG.sql, at index 0 to 3. Its ten listed statements
  // then fill index 4 to 13, which is why the next check starts at 13 with statement 10.
  EXPECT_EQ(lines.mid(0, 4), QStringList({"Scripts run: 2 of 3, statements failed: 13", "T1.sql: 1 failed",
                                          "   At line 5 in file T1.sql: INSERT INTO T9", "BIG.sql: 12 failed"}));
  EXPECT_EQ(lines.mid(13), QStringList({"   After line 10 in file BIG.sql",
                                        "   ... and 2 more, listed above and in vorl_exec.log",
                                        "Rebuild FAILED: the new database is incomplete; the messages above and "
                                        "vorl_exec.log say why"}));
  // A script that could not be run fails the run without a failed statement.
  EXPECT_EQ(SummaryLines({2, 1, {}, true}).last().left(15), "Rebuild FAILED:");
}

// However quiet the tool was, a run that ran nothing or made no database
// rebuilt nothing, and the summary says which.
TEST(RunSummary, NoScriptOrNoDatabaseIsAFailure) {
  // The closing line is the same for every kind of failure; the line before it tells the reason.
  const QString failed = "Rebuild FAILED: the new database is incomplete; the messages above and vorl_exec.log say why";
  // With no script there is no database either, yet only the missing script is reported, since the
  // other follows from it.
  EXPECT_EQ(SummaryLines({0, 0, {}, false}),
            QStringList({"Scripts run: 0 of 0, statements failed: 0", "runme.bat names no script: no database was made",
                         failed}));
  // Both scripts ran without a failed statement, so the missing database alone turns the result
  // into a failure.
  EXPECT_EQ(SummaryLines({2, 0, {}, false}),
            QStringList({"Scripts run: 2 of 2, statements failed: 0",
                         "No database was made: database.sql created none in the folder", failed}));
}

// A folder whose recovery did not finish rebuilds at best part of the
// database: never a success, however cleanly its scripts ran.
TEST(RunSummary, AnIncompleteFolderIsAPartialRebuild) {
  // The fifth value marks the folder as incomplete. Everything else describes a perfect run, so
  // the outcome can depend on nothing but that mark.
  RunSummary clean{3, 0, {}, true, true};
  // Code that asks Succeeded() instead of reading the text must see a partial rebuild as no
  // success too.
  EXPECT_FALSE(clean.Succeeded());
  EXPECT_EQ(SummaryLines(clean).last(),
            "Rebuild PARTIAL: the recovered folder was incomplete, so the new database lacks what its recovery did "
            "not write");
  // A failed statement outranks the incomplete folder: the last line says FAILED and not PARTIAL,
  // although both apply.
  RunSummary failing{3, 0, {{"T1.sql", {"At line 5 in file T1.sql: INSERT INTO T9"}}}, true, true};
  EXPECT_EQ(SummaryLines(failing).last().left(15), "Rebuild FAILED:");
}

TEST(CompletionMarker, OnlyARegularFileThatNamesAnEndStateMarksAFolderComplete) {
  struct Case {
    const char* content;  // nullptr: no marker at all
    bool complete;
  };
  // "State: partial" counts as complete because the marker tells that the recovery reached its
  // end, not that it saved everything. An empty file or one that says "recovering" is what an
  // interrupted run could leave, so being present is not enough.
  const Case cases[] = {{"State: complete\nEngine: Kestrune 0.1.0\n", true},
                        {"State: partial\n", true},
                        {"", false},
                        {"recovering\n", false},
                        {nullptr, false}};
  for (const Case& c : cases) {
    TestFolder folder;
    // Taken away first so that the case without a marker really has none, whatever the test folder
    // was created with.
    QFile::remove(folder.File(kCompletionMarker));
    if (c.content != nullptr) folder.Write(kCompletionMarker, c.content);
    EXPECT_EQ(IsMarkedComplete(folder.Path()), c.complete) << (c.content ? c.content : "none");
  }
  TestFolder linked;
  TestFolder elsewhere;
  // QFile::link does not overwrite, so an existing marker has to go before the link can take its
  // name.
  QFile::remove(linked.File(kCompletionMarker));
  ASSERT_TRUE(QFile::link(elsewhere.File(kCompletionMarker), linked.File(kCompletionMarker)));
  // The link leads to the marker of another folder, which says nothing about this one, so it is
  // not followed.
  EXPECT_FALSE(IsMarkedComplete(linked.Path()));
  EXPECT_FALSE(IsMarkedComplete(linked.Path() + "missing/"));
}

// The comparison is exact: a run line starts in the first column with "%1isql.exe -i ", in lower
// case. The extra lines in upper case, with an indent or behind "rem" are therefore ignored, while
// a Windows line end is accepted and removed from the name.
TEST(ScriptList, TakesOnlyTheEnginesRunLines) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql", "T1.sql", "My Table.sql"},
                                      "%1ISQL.EXE -i upper.sql\n %1isql.exe -i indented.sql\n"
                                      "%1isql.exe -i windows.sql\r\nrem %1isql.exe -i comment.sql\n"));
  // The order of the file is kept and T1.sql stays twice, because scripts run in this order and a
  // repeated line is a run of its own. A name with a blank is taken whole.
  EXPECT_EQ(LoadScriptList(folder.File("runme.bat")),
            QStringList({"windows.sql", "database.sql", "T1.sql", "T1.sql", "My Table.sql"}));
  // A missing run script gives an empty list and no error here; the summary is where a run without
  // scripts becomes a failure.
  EXPECT_TRUE(LoadScriptList(folder.File("missing.bat")).isEmpty());
}

TEST(ScriptList, RefusesNamesThatLeaveTheFolder) {
  // Two dots inside a longer name and a leading dash are ordinary characters of a file name. Only
  // a name that is "." or ".." as a whole, or one with a path in it, is refused.
  for (const char* name : {"database.sql", "My Table.sql", "A..B.sql", "-x.sql", "T1_0002.sql"})
    EXPECT_TRUE(IsPlainScriptName(name)) << name;
  // Backslashes and a drive letter are refused on every platform, since the run script is a
  // Windows batch file and may carry such paths. An empty name is refused because it would mean
  // the folder itself.
  for (const char* name : {"", ".", "..", "../etc.sql", "/etc/passwd", "sub/x.sql", "..\\x.sql", "c:\\x.sql"})
    EXPECT_FALSE(IsPlainScriptName(name)) << name;
}

TEST(ScriptList, SizesOrNotFound) {
  TestFolder folder;
  folder.Write("ten.sql", "0123456789");
  // An empty script has nothing to run, so it is reported like a missing one and not as "0 bytes".
  folder.Write("empty.sql", "");
  folder.Write("outside.sql", "1234");
  EXPECT_EQ(ScriptSizeText(folder.Path(), "ten.sql"), "10 bytes");
  EXPECT_EQ(ScriptSizeText(folder.Path(), "empty.sql"), "Not found");
  EXPECT_EQ(ScriptSizeText(folder.Path(), "missing.sql"), "Not found");
  EXPECT_EQ(ScriptSizeText(folder.Path() + "sub/", "../outside.sql"), "Not found");
}

// A load counts only where it stands for scripts that follow one another in
// the run list, every name a file of the folder; the rest run as scripts.
TEST(BulkLoadList, TakesOnlyLoadsOfConsecutiveScriptsOfTheRunList) {
  TestFolder folder;
  // The order matters: a load may replace names that are neighbours here, such as T_0002.sql and
  // T_0003.sql, because it runs in their place and must not move rows past another script.
  const QStringList scripts = {"database.sql", "T.sql", "T_0002.sql", "T_0003.sql", "T_0004.sql", "U_0002.sql"};
  // The fields are separated by tabs: the load script, its number of rows, then the scripts it
  // replaces. The first two lines are good, one with a Windows line end. The others fail one by
  // one: a gap that skips T_0003.sql, a name not in the run list, a path in either kind of name,
  // zero rows, a count that is no number, and no replaced script.
  folder.Write("bulkload.txt",
               "T_load_0002.sql\t2000\tT_0002.sql\tT_0003.sql\r\n"
               "U_load_0002.sql\t5\tU_0002.sql\n"
               "gap.sql\t10\tT_0002.sql\tT_0004.sql\n"
               "missing.sql\t10\tV_0002.sql\n"
               "../out.sql\t10\tT_0004.sql\n"
               "in.sql\t10\t../T_0004.sql\n"
               "zero.sql\t0\tT_0004.sql\n"
               "words.sql\tmany\tT_0004.sql\n"
               "short.sql\t10\n");
  const QList<BulkLoad> loads = LoadBulkLoadList(folder.Path(), scripts);
  // Bad lines are dropped singly and do not spoil the good ones. The check is fatal because the
  // lines below index into the list.
  ASSERT_EQ(loads.size(), 2);
  EXPECT_EQ(loads[0].script, "T_load_0002.sql");
  EXPECT_EQ(loads[0].rows, 2000);
  EXPECT_EQ(loads[0].replaced, QStringList({"T_0002.sql", "T_0003.sql"}));
  EXPECT_EQ(loads[1].replaced, QStringList({"U_0002.sql"}));
  // A folder without the file has no loads, so its scripts run as listed.
  EXPECT_TRUE(LoadBulkLoadList(folder.Path() + "none/", scripts).isEmpty());
}

TEST(ForcedWrites, TheNewDatabaseIsTheOneDatabaseSqlCreatesInTheFolder) {
  struct Case {
    const char* script;
    // The bare name as it should be read from the statement, with the SQL quoting undone:
    // 'Recovered_it''s.gdb' becomes Recovered_it's.gdb.
    const char* database;  // in the folder; "" for none
  };
  // A path that climbs out of the folder, an absolute path and a script that merely connects all
  // give no database, so that a database the rebuild did not create in this folder is not taken
  // for the new one.
  const Case cases[] = {
      {"/* Recovered from ODS 12.0 */\nCREATE DATABASE 'Recovered_a.fdb' DEFAULT CHARACTER SET NONE;\n",
       "Recovered_a.fdb"},
      {"CREATE DATABASE 'Recovered_it''s.gdb' USER 'SYSDBA';\n", "Recovered_it's.gdb"},
      {"CREATE DATABASE '../elsewhere.fdb' USER 'SYSDBA';\n", ""},
      {"CREATE DATABASE '/tmp/elsewhere.fdb' USER 'SYSDBA';\n", ""},
      {"CONNECT 'Recovered_a.fdb' USER 'SYSDBA';\n", ""},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    folder.Write("database.sql", c.script);
    // An empty name means that no path is expected; otherwise it is the folder, whose path ends in
    // a slash, plus the name. Qt compares a null and an empty string as equal, so either result
    // would pass.
    const QString expected = *c.database ? folder.Path() + c.database : QString();
    EXPECT_EQ(NewDatabasePath(folder.Path()), expected) << c.script;
  }
  // Without database.sql there is no statement to read a name from, and the answer is empty again.
  TestFolder empty;
  EXPECT_TRUE(NewDatabasePath(empty.Path()).isEmpty());
}

TEST(ScriptList, FindsTheNewDatabaseWhateverTheCase) {
  TestFolder folder;
  EXPECT_EQ(FindNewDatabase(folder.Path()), QString());
  // The upper-case extension is the point here: on a file system that tells case apart, a search
  // for "*.gdb" in lower case would miss it. The text file beside it must not be taken.
  folder.Write("Recovered_EMPLOYEE.GDB", "x");
  folder.Write("notes.txt", "x");
  EXPECT_EQ(FindNewDatabase(folder.Path()), "Recovered_EMPLOYEE.GDB");
}

TEST(ServerDirectory, RootsComeFirstThenThePath) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-places-XXXXXX");
  const QString base = places.path() + "/";
  for (const char* folder : {"root/bin", "empty/bin", "path1", "path2", "path3", "pkg"}) QDir(base).mkpath(folder);
  WriteFile(base + "pkg/firebird.conf", "");
  // This is the first folder of the search path and has the right name, but no right to execute,
  // so the search must go on past it.
  WriteFile(base + "path1/isql", "not executable");
  MakeExecutable(base + "path2/isql");
  MakeExecutable(base + "path3/isql-fb");

  ServerPlatform::SearchPlaces search;
  // Neither root holds a tool yet: the folders exist, but their bin is empty. This forces the
  // first search on to the PATH.
  search.roots = {base + "empty/", base + "root/"};
  // The first folder is written without a trailing slash, as a PATH entry usually is, and the
  // others with one.
  search.pathFolders = {base + "path1", base + "path2/", base + "path3/"};
  search.packageRoots = {base + "nowhere/", base + "pkg/"};

  // Only the PATH has a tool: the Debian name wins over plain "isql".
  ServerInstall found = FindServerDirectory(search);
  // The name is ranked before the position: path2 comes earlier and holds an executable "isql",
  // yet "isql-fb" in path3 is chosen. Plain "isql" is also the name of the unixODBC tool, which
  // knows nothing of Firebird.
  EXPECT_EQ(found.serverFolder, base + "path3/");
  EXPECT_EQ(found.toolName, "isql-fb");
  // A tool on the PATH does not show where its server lives, so the root comes from the package
  // roots: the first one is absent and the second has a firebird.conf.
  EXPECT_EQ(found.rootFolder, base + "pkg/");

  // A root of the server's own layout comes first, and is its own root.
  MakeExecutable(base + "root/bin/isql");
  WriteFile(base + "root/firebird.conf", "");
  found = FindServerDirectory(search);
  EXPECT_EQ(found.serverFolder, base + "root/bin/");
  EXPECT_EQ(found.toolName, "isql");
  EXPECT_EQ(found.rootFolder, base + "root/");

  search.roots.clear();
  // The one folder left holds the file without the right to execute, so nothing is found, which
  // differs from finding a folder without a tool.
  search.pathFolders = {base + "path1/"};
  EXPECT_FALSE(FindServerDirectory(search).IsFound());

  // A folder the user picks is kept and given its trailing slash even when it holds no tool, so
  // that the caller can still name it. HasTool is what must be asked before running anything.
  const ServerInstall picked = ServerInFolder(base + "empty/bin", search);
  EXPECT_EQ(picked.serverFolder, base + "empty/bin/");
  EXPECT_FALSE(picked.HasTool());
}

TEST(ServerDirectory, EngineModuleTellsTheVersion) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-places-XXXXXX");
  const QString base = places.path() + "/";
  EXPECT_EQ(EngineOdsMajor(MakeServerRoot(base + "fb3/", 12)), 12);
  EXPECT_EQ(EngineOdsMajor(MakeServerRoot(base + "fb4/", 13)), 13);
  // Zero stands for an unknown version, whether the root has no engine module or is empty as in
  // the next check.
  EXPECT_EQ(EngineOdsMajor(MakeServerRoot(base + "none/", 0)), 0);
  EXPECT_EQ(EngineOdsMajor(""), 0);
  // A Firebird 4 root may keep the older engine beside its own.
  WriteFile(base + "fb4/plugins/libEngine12.so", "engine");
  // With modules 12 and 13 side by side the higher number counts. The root is passed without its
  // trailing slash here, and both spellings must work.
  EXPECT_EQ(EngineOdsMajor(base + "fb4"), 13);

  // The text depends on what is known: nothing at all gives an empty text, and a structure version
  // alone gives the short form. The full release number appears once the engine's own version has
  // been read as well.
  ServerInstall server;
  EXPECT_EQ(server.VersionText(), "");
  server.odsMajor = 12;
  EXPECT_EQ(server.VersionText(), "Firebird 3 (ODS 12)");
  server.odsMajor = 13;
  EXPECT_EQ(server.VersionText(), "Firebird 4 (ODS 13)");
}

TEST(ServerDirectory, NewestEngineWinsUnlessARootIsNamed) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-places-XXXXXX");
  const QString base = places.path() + "/";
  MakeServerRoot(base + "fb3/", 12);
  MakeServerRoot(base + "fb4/", 13);
  MakeServerRoot(base + "unknown/", 0);
  QDir().mkpath(base + "path");
  MakeExecutable(base + "path/isql-fb");

  ServerPlatform::SearchPlaces search;
  // The root with an unknown version stands first on purpose, so a choice by position would pick
  // it.
  search.roots = {base + "unknown/", base + "fb3/", base + "fb4/"};
  search.pathFolders = {base + "path/"};
  search.packageRoots = {base + "fb3/"};
  const QList<ServerInstall> all = FindServers(search);
  // Three roots and the tool on the PATH make four, listed in the order of the search. FindServers
  // does not rank them; that is left to FindServerDirectory.
  ASSERT_EQ(all.size(), 4);
  EXPECT_EQ(all[0].rootFolder, base + "unknown/");
  EXPECT_EQ(all[3].serverFolder, base + "path/");
  // The tool on the PATH belongs to the packaged root: Firebird 3.
  EXPECT_EQ(all[3].odsMajor, 12);

  // The versions are 0, 12, 13 and 12 in search order, so the third one is chosen.
  ServerInstall chosen = FindServerDirectory(search);
  EXPECT_EQ(chosen.serverFolder, base + "fb4/bin/");
  EXPECT_EQ(chosen.rootFolder, base + "fb4/");
  EXPECT_EQ(chosen.odsMajor, 13);

  // Among equals the first found.
  search.roots = {base + "unknown/", base + "fb3/"};
  // The fb3 root and the PATH tool both have version 12, and the root comes earlier. The unknown
  // root is earlier still but counts as 0.
  EXPECT_EQ(FindServerDirectory(search).serverFolder, base + "fb3/bin/");

  // The root FIREBIRD names is the user's choice, whatever is newer.
  search.roots = {base + "fb4/"};
  search.namedRoots = {base + "fb3/"};
  EXPECT_EQ(FindServerDirectory(search).serverFolder, base + "fb3/bin/");
  // One without a tool names nothing.
  search.namedRoots = {base + "path/"};
  EXPECT_EQ(FindServerDirectory(search).serverFolder, base + "fb4/bin/");
}

TEST(ServerDirectory, NamedFolderIsARootOrTheToolsFolder) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-places-XXXXXX");
  const QString base = places.path() + "/";
  MakeServerRoot(base + "fb4/", 13);
  // Left empty so that the root can be worked out from the named folder alone and not from a
  // package root.
  const ServerPlatform::SearchPlaces none;
  // The root and its bin folder, each with and without a trailing slash, must lead to the same
  // server. For "fb4/bin" the root is the folder above.
  for (const QString& named : {base + "fb4", base + "fb4/", base + "fb4/bin", base + "fb4/bin/"}) {
    const ServerInstall server = ServerInFolder(named, none);
    EXPECT_EQ(server.ToolPath(), base + "fb4/bin/isql") << named.toStdString();
    EXPECT_EQ(server.rootFolder, base + "fb4/") << named.toStdString();
    EXPECT_EQ(server.odsMajor, 13) << named.toStdString();
  }
}

TEST(ServerChoice, OptionsComeBeforeTheFolder) {
  struct Case {
    QStringList arguments;
    QString folder;
    QString firebird;
    bool help;
    bool error;
    // The defaults let the rows that do not use these options leave them out.
    bool insertScripts = false;
    bool replaceDatabase = false;
    bool passwordStdin = false;
  };
  // Options are read up to the first argument that is none; from there on everything is joined
  // with single blanks into the folder. An unquoted "/data/Recovered X 1-Jan-25/" arrives as three
  // arguments and is put together again this way. It also means that "--insert-scripts" after the
  // folder becomes part of its name, and that "--" allows a folder that starts with dashes.
  const Case cases[] = {
      {{"/data/Recovered X/"}, "/data/Recovered X/", "", false, false},
      {{"--insert-scripts", "--firebird", "/opt/fb4", "/data/r/"}, "/data/r/", "/opt/fb4", false, false, true},
      {{"/data/r/", "--insert-scripts"}, "/data/r/ --insert-scripts", "", false, false},
      {{"--replace-database", "--password-stdin", "/data/r/"}, "/data/r/", "", false, false, false, true, true},
      {{"/data/Recovered", "X", "1-Jan-25/"}, "/data/Recovered X 1-Jan-25/", "", false, false},
      {{"--firebird", "/opt/fb4", "/data/r/"}, "/data/r/", "/opt/fb4", false, false},
      {{"--firebird=/opt/fb4", "/data/r/"}, "/data/r/", "/opt/fb4", false, false},
      {{"--help"}, "", "", true, false},
      {{"-h", "/data/r/"}, "/data/r/", "", true, false},
      {{"--", "--firebird", "x/"}, "--firebird x/", "", false, false},
      {{"/data/r/", "--firebird", "x"}, "/data/r/ --firebird x", "", false, false},
      {{"--firebird"}, "", "", false, true},
      {{"--firebird="}, "", "", false, true},
      {{}, "", "", false, false},
  };
  for (const Case& c : cases) {
    const WizardArguments parsed = ParseWizardArguments(c.arguments);
    const std::string name = c.arguments.join(' ').toStdString();
    // The text of the message is left open; a row asks just whether there is one. Both
    // "--firebird" at the end and "--firebird=" lack their folder and count as errors.
    EXPECT_EQ(parsed.error.isEmpty(), !c.error) << name;
    // After an error the other values carry no promise, so they are not compared.
    if (c.error) continue;
    EXPECT_EQ(parsed.folder, c.folder) << name;
    EXPECT_EQ(parsed.firebird, c.firebird) << name;
    EXPECT_EQ(parsed.help, c.help) << name;
    EXPECT_EQ(parsed.insertScripts, c.insertScripts) << name;
    EXPECT_EQ(parsed.replaceDatabase, c.replaceDatabase) << name;
    EXPECT_EQ(parsed.passwordStdin, c.passwordStdin) << name;
  }
}

TEST(ServerChoice, OptionThenVariableThenTheNewestFound) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-places-XXXXXX");
  const QString base = places.path() + "/";
  MakeServerRoot(base + "fb3/", 12);
  MakeServerRoot(base + "fb4/", 13);
  QDir().mkpath(base + "empty");
  // An environment made for the test keeps the variables of the machine it runs on out of the
  // choice.
  QProcessEnvironment environment;
  environment.insert("PATH", base + "fb3/bin");

  // Nothing named: the tool on the PATH, the only one found.
  ServerChoice choice = ChooseServer("", environment);
  EXPECT_EQ(choice.server.ToolPath(), base + "fb3/bin/isql");
  EXPECT_EQ(choice.server.odsMajor, 12);
  // An empty name tells the caller that the server was found and not asked for, which OdsRefusal
  // treats differently.
  EXPECT_TRUE(choice.namedFolder.isEmpty());

  // The variable now names another server than the PATH offers, so the result shows which of the
  // two is stronger.
  environment.insert("VORL_EXEC_FIREBIRD", base + "fb4");
  choice = ChooseServer("", environment);
  EXPECT_EQ(choice.server.ToolPath(), base + "fb4/bin/isql");
  EXPECT_EQ(choice.server.odsMajor, 13);
  // The name is kept as it was given, without the trailing slash that folders found by the search
  // have.
  EXPECT_EQ(choice.namedFolder, base + "fb4");

  // The variable is still set to fb4, so this shows the option overriding it.
  choice = ChooseServer(base + "fb3/", environment);
  EXPECT_EQ(choice.server.ToolPath(), base + "fb3/bin/isql");
  EXPECT_EQ(choice.server.odsMajor, 12);

  // A named folder without the tool is not replaced by another server.
  choice = ChooseServer(base + "empty", environment);
  // Both the variable and the PATH could supply a working server here. Falling back to one would
  // rebuild with a server the user did not ask for, so the result has no tool and keeps the name
  // for the message.
  EXPECT_FALSE(choice.server.HasTool());
  EXPECT_EQ(choice.namedFolder, base + "empty");
}

TEST(RecoveredOds, OnlyTheFirstLineOfDatabaseSqlCounts) {
  struct Case {
    const char* name;
    QByteArray script;
    // Zero when the script has no such note, which the refusal below reads as a structure that any
    // server may take.
    int major;
    int minor;
  };
  // The note has to start at the very first character of the file and carry two numbers. A blank
  // before it, a word in place of the numbers or a statement above it makes it an ordinary
  // comment. What follows it may be either kind of line end or the end of the file.
  const Case cases[] = {
      {"the engine's note", "/* Recovered from ODS 13.0 */\nCONNECT 'x';\n", 13, 0},
      {"with a Windows line end", "/* Recovered from ODS 13.1 */\r\nCONNECT 'x';\n", 13, 1},
      {"the note alone", "/* Recovered from ODS 12.2 */", 12, 2},
      {"no note: an older structure", "CONNECT 'x';\n", 0, 0},
      {"the note further down", "CONNECT 'x';\n/* Recovered from ODS 13.0 */\n", 0, 0},
      {"another comment", "/* Recovered from ODS thirteen */\n", 0, 0},
      {"leading blanks", " /* Recovered from ODS 13.0 */\n", 0, 0},
      {"an empty file", "", 0, 0},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    folder.Write("database.sql", c.script);
    const RecoveredOds ods = ReadRecoveredOds(folder.Path());
    EXPECT_EQ(ods.major, c.major) << c.name;
    EXPECT_EQ(ods.minor, c.minor) << c.name;
  }
  TestFolder empty;
  // A folder without database.sql is treated like one without the note.
  EXPECT_EQ(ReadRecoveredOds(empty.Path()).major, 0);
}

TEST(RecoveredOds, OlderEngineTakesANewerStructureOnlyWhenNamed) {
  // The three values are the folder of the tool, its name and the server's root. The structure
  // version and the engine version are set afterwards; this server has no engine version, so its
  // text stays the short "Firebird 3 (ODS 12)".
  ServerInstall firebird3{"/usr/bin/", "isql-fb", "/usr/lib/x86_64-linux-gnu/firebird/3.0/"};
  firebird3.odsMajor = 12;
  ServerInstall firebird4{"/opt/fb4/bin/", "isql", "/opt/fb4/"};
  firebird4.odsMajor = 13;
  firebird4.engine = {4, 0, 5, 3140};
  ServerInstall firebird5{"/opt/fb5/bin/", "isql", "/opt/fb5/"};
  firebird5.odsMajor = 13;
  firebird5.engine = {5, 0, 4, 1812};
  // No versions are set: the tool is known, but not what it can read.
  const ServerInstall unknown{"/tools/", "isql", ""};

  // The message has to stand on its own: it names the folder, its structure, the server that was
  // found and both ways to name another one.
  const QString refusal = OdsRefusal(firebird3, false, {13, 0}, "/data/r/");
  EXPECT_TRUE(refusal.contains("/data/r/")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("ODS 13.0")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("Firebird 3 (ODS 12) at /usr/bin/isql-fb")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("--firebird DIR")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("VORL_EXEC_FIREBIRD")) << refusal.toStdString();
  // Both sides have major version 13, so the minor one decides. Release 4.0.5 stands for 13.0,
  // which is lower than the folder's 13.1, although the module name libEngine13.so would not show
  // a difference.
  const QString unnamed4 = OdsRefusal(firebird4, false, {13, 1}, "/data/r/");
  EXPECT_TRUE(unnamed4.contains("ODS 13.1, which Firebird 4.0.5 (ODS 13.0) at /opt/fb4/bin/isql")) << unnamed4.toStdString();

  struct Case {
    const char* name;
    // A reference, so the servers above must outlive the table; being locals of the same test,
    // they do.
    const ServerInstall& server;
    bool named;
    RecoveredOds ods;
    bool refused;
  };
  // Equal and older structures pass, and so does any pair where one side is unknown, as there is
  // nothing to compare. Naming a server lifts the refusal for 13.1 into 13.0 or 12, but not for
  // 14.0, which stays refused even for a named Firebird 5.
  const Case cases[] = {
      {"same structure", firebird3, false, {12, 0}, false},
      {"no note", firebird3, false, {0, 0}, false},
      {"Firebird 4's into 4", firebird4, false, {13, 0}, false},
      {"older into 4", firebird4, false, {11, 2}, false},
      {"unknown engine", unknown, false, {13, 1}, false},
      {"Firebird 5's into 5", firebird5, false, {13, 1}, false},
      {"Firebird 5's into 4 named", firebird4, true, {13, 1}, false},
      {"Firebird 5's into 3 named, no newer type", firebird3, true, {13, 1}, false},
      {"Firebird 5's into 3 unnamed", firebird3, false, {13, 1}, true},
      {"Firebird 6's into 5 named", firebird5, true, {14, 0}, true},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    // The run list and a table of a plain type are needed because a named Firebird 3 is judged by
    // the types its scripts declare. With an INTEGER column alone it may take the folder.
    folder.Write("runme.bat", RunScript({"T.sql"}));
    folder.Write("T.sql", "CREATE TABLE T (A INTEGER);\n");
    EXPECT_EQ(OdsRefusal(c.server, c.named, c.ods, folder.Path()).isEmpty(), !c.refused) << c.name;
  }
}

// Firebird 3 takes a Firebird 5 folder only without Firebird 4's types, and
// the refusal names each column and domain that has one.
TEST(RecoveredOds, Firebird3RefusalNamesTheColumnsOfNewerTypes) {
  ServerInstall firebird3{"/usr/bin/", "isql-fb", "/usr/lib/x86_64-linux-gnu/firebird/3.0/"};
  firebird3.odsMajor = 12;
  TestFolder folder;
  // The last name leaves the folder; it stands in the list to show that the other scripts are
  // still examined beside it.
  folder.Write("runme.bat", RunScript({"Domains.sql", "WIDE.sql", "../outside.sql"}));
  folder.Write("Domains.sql", "CREATE DOMAIN HUGE AS INT128;\n");
  // The comma inside NUMERIC(9, 2) does not start a new column, and the large number in the row is
  // data and not a declaration. BIG is the one column that has to be named.
  folder.Write("WIDE.sql", "CREATE TABLE WIDE (ID INTEGER, BIG INT128 NOT NULL, N NUMERIC(9, 2));\n"
                           "INSERT INTO WIDE VALUES (1, 170141183460469231731687303715884105727, 1.5);\n");
  // The server is named, as in the passing case of the test above, so the refusal can come from
  // nothing but the declared types.
  const QString refusal = OdsRefusal(firebird3, true, {13, 1}, folder.Path());
  EXPECT_TRUE(refusal.contains("TABLE WIDE, column BIG: INT128")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("domain HUGE: INT128")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("Firebird 3 (ODS 12) at /usr/bin/isql-fb")) << refusal.toStdString();
  EXPECT_FALSE(refusal.contains("column ID")) << refusal.toStdString();
}

TEST(NewerTypeDeclarations, OnlyDeclaredTypesCount) {
  struct Case {
    const char* name;
    QByteArray script;
    QStringList found;
  };
  // A finding gives the table, the column and the type without its size: DECFLOAT(34) is reported
  // as DECFLOAT, and both time types by their shared ending. Plain TIME is not reported. Quoted
  // names are no types even if they spell one, and keep their quotes in the result. An unclosed
  // literal swallows the rest of the script, so the INT128 in it does not count.
  const Case cases[] = {
      {"every newer type",
       "CREATE TABLE T (A INT128, B DECFLOAT(34), C TIME WITH TIME ZONE, D TIMESTAMP WITH TIME ZONE,\n"
       "  E BINARY(8), F VARBINARY(20), G TIME);",
       {"TABLE T, column A: INT128", "TABLE T, column B: DECFLOAT", "TABLE T, column C: WITH TIME ZONE",
        "TABLE T, column D: WITH TIME ZONE", "TABLE T, column E: BINARY", "TABLE T, column F: VARBINARY"}},
      {"quoted names and a multi-word type in a later statement",
       "CREATE TABLE \"INT128\" (\"DECFLOAT\" INTEGER);\nALTER TABLE \"My T\" ADD \"x y\" DECFLOAT(16);",
       {"TABLE \"My T\", column \"x y\": DECFLOAT"}},
      {"literals, comments and rows never count",
       "/* INT128 */ -- DECFLOAT\nCREATE TABLE T (A VARCHAR(10) DEFAULT 'INT128');\n"
       "INSERT INTO T VALUES (CAST('1' AS INT128));",
       {}},
      {"a domain", "CREATE DOMAIN D AS TIMESTAMP WITH TIME ZONE;", {"domain D: WITH TIME ZONE"}},
      {"an unclosed literal", "CREATE TABLE T (A INTEGER DEFAULT 'INT128", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NewerTypeDeclarations(c.script), c.found) << c.name;
}

TEST(EngineVersion, TheModulesOwnBuildVersion) {
  struct Case {
    const char* name;
    QByteArray bytes;
    EngineVersion version;
  };
  // A version counts when its first two numbers agree with the product name after it: "V5.0.4.1812
  // Firebird 5.0" does, "V6.3.4.1812 Firebird 5.0" does not and is passed over. The platform
  // prefix, four numbers and a complete product name are required too; otherwise the empty version
  // results. The first row gives its length of 57 bytes explicitly because the text contains zero
  // bytes, at which it would otherwise end.
  const Case cases[] = {
      {"Firebird 5 after its protocol's string",
       QByteArray("\0LI-V6.3.4.1812 Firebird 5.0\0LI-V5.0.4.1812 Firebird 5.0\0", 57), {5, 0, 4, 1812}},
      {"Firebird 4 on Windows", "xxWI-V4.0.5.3140 Firebird 4.0", {4, 0, 5, 3140}},
      {"Firebird 3", "LI-V3.0.11.33637 Firebird 3.0 ", {3, 0, 11, 33637}},
      {"a test build", "LI-T6.0.0.1 Firebird 6.0", {6, 0, 0, 1}},
      {"only the protocol's string", "LI-V6.3.4.1812 Firebird 5.0", {}},
      {"no platform", "V5.0.4.1812 Firebird 5.0", {}},
      {"cut short", "LI-V5.0.4.1812 Firebird 5", {}},
      {"three numbers", "LI-V5.0.4 Firebird 5.0", {}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseEngineVersion(c.bytes), c.version) << c.name;
}

// The installed servers' engines: Firebird 4's and 5's libEngine13.so tell
// themselves apart by the version each carries, and the newer wins.
TEST(EngineVersion, Firebird4And5ShareAModuleNameButNotAVersion) {
  // The two roots are string constants supplied by the build and point at real servers, so this
  // test needs both installed. The empty search places keep other servers of the machine out.
  const ServerInstall firebird4 = ServerInFolder(FIREBIRD4_ROOT, {});
  const ServerInstall firebird5 = ServerInFolder(FIREBIRD5_ROOT, {});
  // Equal structure versions are the starting point of the test: if they differed, the comparison
  // below would prove nothing about the engine version.
  ASSERT_EQ(firebird4.odsMajor, 13);
  ASSERT_EQ(firebird5.odsMajor, 13);
  EXPECT_EQ(firebird4.engine.major, 4);
  EXPECT_EQ(firebird5.engine.major, 5);
  // The start and the end of the text are checked and not the release number between them, so a
  // maintenance update of the installed server does not break the test.
  EXPECT_TRUE(firebird4.VersionText().startsWith("Firebird 4.0.")) << firebird4.VersionText().toStdString();
  EXPECT_TRUE(firebird4.VersionText().endsWith(" (ODS 13.0)")) << firebird4.VersionText().toStdString();
  EXPECT_TRUE(firebird5.VersionText().startsWith("Firebird 5.0.")) << firebird5.VersionText().toStdString();
  EXPECT_TRUE(firebird5.VersionText().endsWith(" (ODS 13.1)")) << firebird5.VersionText().toStdString();

  ServerPlatform::SearchPlaces places;
  // Both orders are tried because the first of equals wins: with one order alone, Firebird 5 might
  // be chosen for its position.
  for (const QStringList& roots : {QStringList{FIREBIRD4_ROOT "/", FIREBIRD5_ROOT "/"},
                                   QStringList{FIREBIRD5_ROOT "/", FIREBIRD4_ROOT "/"}}) {
    places.roots = roots;
    EXPECT_EQ(FindServerDirectory(places).engine.major, 5) << roots.join(' ').toStdString();
  }
}

TEST(UdfInstallation, ConfigurationAllowsOnlyThePrivateFunctionFolder) {
  // The setting appears twice, once indented, in lower case and without blanks around the equals
  // sign. Both have to go, so that the line added at the end is the one that applies.
  const QByteArray server = "# comment\nUdfAccess = None\nDefaultDbCachePages = 2048\n  udfaccess=Full\n";
  const QByteArray own = PrivateRootConfiguration(server, "/tmp/root-1/UDF");
  EXPECT_FALSE(own.contains("UdfAccess = None"));
  EXPECT_FALSE(own.contains("udfaccess=Full"));
  // Settings of no concern here are carried over unchanged, so the private root behaves like the
  // server in everything else.
  EXPECT_TRUE(own.contains("DefaultDbCachePages = 2048\n"));
  EXPECT_TRUE(own.endsWith("\nUdfAccess = Restrict /tmp/root-1/UDF\n"));
}

TEST(UdfInstallation, ConfigurationAllowsExternalFilesOnlyInTheRowsFolders) {
  const QByteArray server = "ExternalFileAccess = Full\nUdfAccess = None\n";
  // The recovered folder can be reached under two names, as given and with its links resolved, so
  // both are listed, joined by a semicolon.
  const QByteArray own = PrivateRootConfiguration(server, "/tmp/root-1/UDF", {"/data/r/Rows", "/real/r/Rows"});
  EXPECT_FALSE(own.contains("ExternalFileAccess = Full"));
  EXPECT_TRUE(own.endsWith("\nExternalFileAccess = Restrict /data/r/Rows;/real/r/Rows\n")) << own.toStdString();
  // Without rows folders the server's own setting stays.
  EXPECT_TRUE(PrivateRootConfiguration(server, "/tmp/root-1/UDF").contains("ExternalFileAccess = Full\n"));
}

TEST(UdfInstallation, PrivateRootLinksTheServerAndHoldsTheLibrary) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-install-XXXXXX");
  const QString server = places.path() + "/server/";
  const QString program = places.path() + "/program/";
  for (const QString& folder : {server + "bin", server + "plugins/udr", server + "UDF", server + "lock", program})
    QDir().mkpath(folder);
  WriteFile(server + "firebird.conf", "UdfAccess = None\nRemoteBindAddress = localhost\n");
  WriteFile(server + "firebird.msg", "messages");
  WriteFile(server + "plugins/libEngine13.so", "engine");
  WriteFile(server + "plugins/udr/libudf_compat.so", "compat");
  WriteFile(program + "libvorl_udf.so", "library bytes");

  const QString recovered = places.path() + "/Recovered T/";
  QDir().mkpath(recovered);
  // The recovered folder is handed over through this link, so that its name as given and its real
  // path differ and both can be looked for below.
  QFile::link(recovered, places.path() + "/linked");

  UdfInstallation installation;
  // The arguments are the server, the folder with the program's library and the recovered folder.
  // The checks after it mean nothing without an installation, so this one is fatal.
  ASSERT_TRUE(installation.Install({server + "bin/", "isql", server}, program, places.path() + "/linked/"));
  const QString root = installation.PrivateRoot() + "/";
  ASSERT_FALSE(installation.PrivateRoot().isEmpty());
  // Large files that are merely read are linked and not copied; the link leads back to the
  // server's own file.
  EXPECT_EQ(QFileInfo(root + "firebird.msg").symLinkTarget(), server + "firebird.msg");
  // Firebird 4 refuses plugins reached through links: real copies, all the way down.
  EXPECT_FALSE(QFileInfo(root + "plugins").isSymLink());
  EXPECT_FALSE(QFileInfo(root + "plugins/libEngine13.so").isSymLink());
  EXPECT_EQ(ReadAll(root + "plugins/libEngine13.so"), "engine");
  EXPECT_FALSE(QFileInfo(root + "plugins/udr").isSymLink());
  EXPECT_EQ(ReadAll(root + "plugins/udr/libudf_compat.so"), "compat");
  // The root's path contains no links itself, so the paths written into its configuration are the
  // real ones.
  EXPECT_EQ(QFileInfo(installation.PrivateRoot()).canonicalFilePath(), installation.PrivateRoot());
  // A link here would lead to the server's own folder, and the library would be written there.
  EXPECT_FALSE(QFileInfo(root + "UDF").isSymLink());
  // Lock files belong to the running server, so the private root does not take them over.
  EXPECT_FALSE(QFileInfo::exists(root + "lock"));
  // The library gets the name vorl_udf.dll although the program brings it as libvorl_udf.so: what
  // counts is the name the server is asked to load.
  EXPECT_EQ(ReadAll(root + "UDF/vorl_udf.dll"), "library bytes");
  EXPECT_TRUE(ReadAll(root + "firebird.conf").contains("RemoteBindAddress = localhost\n"));
  EXPECT_TRUE(ReadAll(root + "firebird.conf").contains("\nUdfAccess = Restrict " + root.toLocal8Bit() + "UDF\n"));
  // This variable makes the tool started with this environment use the private root in place of
  // the server's.
  EXPECT_EQ(installation.ChildEnvironment().value("FIREBIRD"), installation.PrivateRoot());
  // The file functions read the recovered folder as named and without links.
  EXPECT_EQ(ReadAll(root + "UDF/vorl_udf.folders"),
            (places.path() + "/linked\n" + QFileInfo(recovered).canonicalFilePath() + "\n").toUtf8());
  // The server's own folders stay as they were: no library left in them.
  EXPECT_TRUE(QDir(server + "UDF").isEmpty());
  EXPECT_EQ(ReadAll(server + "firebird.conf"), "UdfAccess = None\nRemoteBindAddress = localhost\n");
}

// Firebird's configuration parser trims values, cuts them at '#', reads
// quotes, "$(" macros and braces, and the access settings split at ';'.
TEST(UdfInstallation, ConfigurationCarriesOnlyPlainFolderNames) {
  // Blanks inside, letters beyond ASCII and marks such as "&", "%" or brackets pass unharmed. A
  // blank at either end would be trimmed and so name another folder, a semicolon would split one
  // folder into two, and a line feed would begin a setting of its own. A "$" is refused even
  // without a bracket, and an empty name names no folder.
  const std::pair<QString, bool> cases[] = {
      {"/data/Recovered EMPLOYEE.FDB 2-Jan-25 17.14.09/Rows", true},
      {"/data/Überschrift (1) & co, +x@y~%/Rows", true},
      {"/data/it's/Rows", false},
      {"/data/\"quoted\"/Rows", false},
      {"/data/$(root)/Rows", false},
      {"/data/$x/Rows", false},
      {"/data/a#b/Rows", false},
      {"/data/a;/etc/Rows", false},
      {"/data/{block}/Rows", false},
      {"/data/a=b/Rows", false},
      {"/data/a\\b/Rows", false},
      {"/data/a`b`/Rows", false},
      {"/data/a\nUdfAccess = Full/Rows", false},
      {"/data/a\rb/Rows", false},
      {"/data/a\tb/Rows", false},
      {" /data/Rows", false},
      {"/data/Rows ", false},
      {"", false},
  };
  for (const auto& [value, carried] : cases) EXPECT_EQ(ConfigurationCarries(value), carried) << value.toStdString();
}

// A recovered folder whose path the configuration cannot carry keeps its
// private root and functions, and only loses the rows files.
TEST(UdfInstallation, RowsFolderTheConfigurationCannotCarryIsLeftOut) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-install-XXXXXX");
  const QString server = places.path() + "/server/";
  const QString program = places.path() + "/program/";
  for (const QString& folder : {server + "bin", program}) QDir().mkpath(folder);
  WriteFile(server + "firebird.conf", "ExternalFileAccess = None\n");
  WriteFile(program + "libvorl_udf.so", "library bytes");
  // The second name combines a quote, a macro, "#" and ";" in one folder that can really exist;
  // the flag tells whether its rows files may be used.
  const std::pair<const char*, bool> cases[] = {
      {"/Recovered T.FDB 2-Jan-25 17.14.09/", true},
      {"/Recovered it's \"$(x)\" #1; T.FDB 2-Jan-25 17.14.09/", false},
  };
  for (const auto& [name, allowed] : cases) {
    const QString recovered = places.path() + name;
    QDir().mkpath(recovered + "Rows");
    UdfInstallation installation;
    // The installation succeeds in both cases; the refused folder is reported through the two
    // questions below and not as a failure.
    ASSERT_TRUE(installation.Install({server + "bin/", "isql", server}, program, recovered)) << name;
    EXPECT_EQ(installation.AllowsRowsFiles(), allowed) << name;
    EXPECT_EQ(installation.RowsFolderRefused(), !allowed) << name;
    const QByteArray configuration = ReadAll(installation.PrivateRoot() + "/firebird.conf");
    EXPECT_EQ(configuration.contains("ExternalFileAccess = Restrict"), allowed) << name;
    // When the rows folder is refused no setting is written for it, and so the server's own one
    // has to remain. When it is allowed, the server's line is replaced.
    EXPECT_EQ(configuration.contains("ExternalFileAccess = None\n"), !allowed) << name;
    // The library still reads the folder: its file holds names, not settings.
    EXPECT_TRUE(ReadAll(installation.PrivateRoot() + "/UDF/vorl_udf.folders")
                    .startsWith(QDir::cleanPath(recovered).toUtf8() + "\n"))
        << name;
  }
}

TEST(UdfInstallation, PluginsConfigurationPointsTheUdrEngineAtTheModuleFolder) {
  struct Case {
    const char* name;
    QByteArray server;
    // Text that must survive: the lines outside the UDR_config block, or for an empty file the
    // block that is added.
    QByteArray kept;
  };
  // The block is recognized in any case and with its brace on a line of its own. It is replaced as
  // a whole, so "other = 1" goes with it, while the line "Config = UDR_config" inside the plugin's
  // block is a reference and stays.
  const Case cases[] = {
      {"the packaged configuration",
       "Plugin = UDR {\n\tModule = $(dir_plugins)/udr_engine\n\tConfig = UDR_config\n}\n"
       "Config = UDR_config {\n\tpath = $(dir_plugins)/udr\n}\n",
       "\tModule = $(dir_plugins)/udr_engine\n"},
      {"a brace on its own line and other plugins kept",
       "Plugin = Other { Module = x }\nconfig=udr_config\n{\n  PATH = /opt/udr\n  other = 1\n}\n",
       "Plugin = Other { Module = x }\n"},
      {"no configuration at all", "", "Config = UDR_config {\n"},
  };
  for (const Case& c : cases) {
    const QByteArray own = PrivatePluginsConfiguration(c.server, "/tmp/root-1/udr");
    EXPECT_TRUE(own.contains(c.kept)) << c.name << "\n" << own.toStdString();
    // One path must remain, or the module folder would be ambiguous. The count tells case apart
    // and would not see the old "PATH", which the check for /opt/udr covers.
    EXPECT_EQ(own.count("path = "), 1) << c.name << "\n" << own.toStdString();
    EXPECT_TRUE(own.contains("\tpath = /tmp/root-1/udr\n")) << c.name << "\n" << own.toStdString();
    // The line feed is needed in this check: without it the kept module line would match, since
    // "udr_engine" starts with "udr".
    EXPECT_FALSE(own.contains("$(dir_plugins)/udr\n")) << c.name;
    EXPECT_FALSE(own.contains("/opt/udr")) << c.name;
  }
}

TEST(UdfInstallation, PrivateRootHoldsTheModuleAndCopiesOfTheCharacterSets) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-install-XXXXXX");
  const QString server = places.path() + "/server/";
  const QString program = places.path() + "/program/";
  // The configuration files lie outside the server's root and are linked into it, as distribution
  // packages do it. Copying must therefore follow the links.
  const QString etc = places.path() + "/etc/";
  for (const QString& folder : {server + "bin", server + "plugins", server + "intl", etc, program})
    QDir().mkpath(folder);
  WriteFile(server + "firebird.conf", "UdfAccess = None\n");
  WriteFile(etc + "plugins.conf", "Config = UDR_config {\n\tpath = $(dir_plugins)/udr\n}\n");
  QFile::link(etc + "plugins.conf", server + "plugins.conf");
  WriteFile(server + "intl/libfbintl.so", "character sets");
  WriteFile(etc + "fbintl.conf", "intl configuration");
  QFile::link(etc + "fbintl.conf", server + "intl/fbintl.conf");
  WriteFile(program + "libvorl_udf.so", "library bytes");

  UdfInstallation installation;
  // Without a recovered folder, which the call may leave out, the functions are still installed.
  ASSERT_TRUE(installation.Install({server + "bin/", "isql", server}, program));
  const QString root = installation.PrivateRoot() + "/";
  // Reached through links the server would not find the character sets.
  EXPECT_FALSE(QFileInfo(root + "intl").isSymLink());
  EXPECT_FALSE(QFileInfo(root + "intl/libfbintl.so").isSymLink());
  EXPECT_FALSE(QFileInfo(root + "intl/fbintl.conf").isSymLink());
  EXPECT_EQ(ReadAll(root + "intl/libfbintl.so"), "character sets");
  // The content comes from the file behind the link, not from the link itself.
  EXPECT_EQ(ReadAll(root + "intl/fbintl.conf"), "intl configuration");
  // The library is placed a second time, as a module for the UDR engine, in the folder that the
  // path in plugins.conf names.
  EXPECT_EQ(ReadAll(root + "udr/vorl_udf.dll"), "library bytes");
  EXPECT_FALSE(QFileInfo(root + "plugins.conf").isSymLink());
  EXPECT_TRUE(ReadAll(root + "plugins.conf").contains("\tpath = " + root.toLocal8Bit() + "udr\n"));
  // Writing through a link carried over from the server would have changed this file; the private
  // root has a file of its own.
  EXPECT_EQ(ReadAll(etc + "plugins.conf"), "Config = UDR_config {\n\tpath = $(dir_plugins)/udr\n}\n");
}

TEST(UdfInstallation, FailsWithoutTheLibraryOrAPlaceForIt) {
  QTemporaryDir places(QDir::tempPath() + "/vorl_exec-install-XXXXXX");
  const QString program = places.path() + "/program/";
  const QString tools = places.path() + "/tools/";
  QDir().mkpath(program);
  QDir().mkpath(tools);

  UdfInstallation installation;
  // Neither the library nor a root exists yet. The same object is used for the further attempts,
  // so a failure must leave nothing behind that a later one would trip over.
  EXPECT_FALSE(installation.Install({tools, "isql", ""}, program));

  // Without a known root there is no private root to hold it, and the
  // server's folder never gets it.
  WriteFile(program + "libvorl_udf.so", "library bytes");
  EXPECT_FALSE(installation.Install({tools, "isql", ""}, program));
  EXPECT_TRUE(QDir(tools).isEmpty());
  EXPECT_TRUE(installation.PrivateRoot().isEmpty());
  // Without a private root the child gets the variable as this process has it; if it is not set,
  // both sides are empty.
  EXPECT_EQ(installation.ChildEnvironment().value("FIREBIRD"), qEnvironmentVariable("FIREBIRD"));

  // The folder of the tool does not exist here, and the root is unknown as before.
  EXPECT_FALSE(installation.Install({places.path() + "/absent/", "isql", ""}, program));
}
