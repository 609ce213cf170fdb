// The program itself in its terminal mode: start-up checks, the stand-in
// tool, and a real database built by Firebird's isql-fb.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>

#include <sys/stat.h>

#include "TestFolder.h"
#include "scripts/array_rows.h"
#include "scripts/loader_functions.h"

namespace {

// Holds what one run of the wizard left behind. The two streams stay apart because the tests tell
// a refusal, which they look for on standard error, from the report on standard output.
struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

// The terminal mode must do without any display.
QProcessEnvironment Environment(const QString& firebirdRoot) {
  // Starts from the caller's own environment, so variables such as PATH still reach the child.
  // QT_QPA_PLATFORM goes along with the display variables: a preset platform would hide that the
  // program needs a display.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(display);
  // An inherited FIREBIRD is dropped first, so an empty firebirdRoot means the variable is unset
  // rather than set to an empty string, and the caller's shell cannot decide which server a test
  // uses.
  environment.remove("FIREBIRD");
  if (!firebirdRoot.isEmpty()) environment.insert("FIREBIRD", firebirdRoot);
  return environment;
}

// Runs the wizard to its end and collects exit code and output. The folder goes last, after
// --batch and the options. A run longer than 60 seconds marks the test as failed, but the function
// still returns, so the caller's checks go on with whatever was read by then.
Outcome RunBatch(const QString& folder, const QProcessEnvironment& environment,
                 const QString& program = VORL_EXEC_PATH, const QStringList& options = {},
                 const QByteArray& input = {}) {
  QProcess wizard;
  wizard.setProcessEnvironment(environment);
  wizard.start(program, QStringList{"--batch"} + options + QStringList{folder});
  wizard.write(input);
  // Closing the channel gives the child an end of input once the pending bytes are written.
  // Without it a wizard that reads standard input would wait until the timeout.
  wizard.closeWriteChannel();
  EXPECT_TRUE(wizard.waitForFinished(60000));
  return {wizard.exitCode(), QString::fromLocal8Bit(wizard.readAllStandardOutput()),
          QString::fromLocal8Bit(wizard.readAllStandardError())};
}

// Runs one statement on a database through isql-fb's embedded engine, or
// through another isql.
QString Query(const QString& database, const QByteArray& statement, const QString& program = ISQL_FB) {
  // The statement goes in through standard input, and closing the channel ends the isql session.
  // Errors are appended to the normal output, so a check that fails on the returned text also
  // shows what the server complained about.
  QProcess isql;
  isql.setProcessEnvironment(Environment(""));
  isql.start(program, {"-q", "-u", "SYSDBA", "-p", "masterkey", database});
  isql.write(statement + "\n");
  isql.closeWriteChannel();
  EXPECT_TRUE(isql.waitForFinished(30000));
  return QString::fromLocal8Bit(isql.readAllStandardOutput() + isql.readAllStandardError());
}

// A wizard with the given library beside it, the way it is shipped.
class ShippedWizard {
 public:
  // Copies the program into a fresh folder, so the test decides what lies beside it. An empty
  // library leaves the program alone there. The library takes the same file name whatever its
  // source is called, so the small test library and the project's own can take each other's place.
  // folder_ is ready before this body runs, which Program() relies on.
  explicit ShippedWizard(const QString& library) : folder_(QDir::tempPath() + "/vorl_exec-program-XXXXXX") {
    EXPECT_TRUE(QFile::copy(VORL_EXEC_PATH, Program()));
    if (!library.isEmpty()) {
      EXPECT_TRUE(QFile::copy(library, folder_.path() + "/libvorl_udf.so"));
    }
  }
  QString Program() const { return folder_.path() + "/vorl_exec"; }

 private:
  // Deletes the folder with the program in it on destruction, so a ShippedWizard must live until
  // the run that uses Program() has ended.
  QTemporaryDir folder_;
};

// The database name has no path, so the file lands in the folder the tool runs in, where the tests
// look for it. Firebird looks up an external function's entry point when it is called, not when it
// is declared, so scripts that do not use TWICE get by without the test library.
const QByteArray kDatabaseScript =
    "CREATE DATABASE 'Recovered_T.GDB';\nCOMMIT;\n"
    "DECLARE EXTERNAL FUNCTION TWICE INTEGER RETURNS INTEGER BY VALUE "
    "ENTRY_POINT 'vorl_test_twice' MODULE_NAME 'vorl_udf.dll';\nCOMMIT;\n";
// Each script is run by a separate start of the tool, so one that needs the database has to
// connect by itself. This takes up the first line of such a script and so counts in the line
// numbers that the tests expect in error messages.
const QByteArray kConnect = "CONNECT 'Recovered_T.GDB';\n";
// How the engine marks a folder recovered from a Firebird 4 database.
const QByteArray kOds13Note = "/* Recovered from ODS 13.0 */\n";

// Firebird 4 as scripts/install-firebird4.sh installs it for the build.
const QString kFirebird4Root = FIREBIRD4_ROOT;
// Built from kFirebird4Root. Globals in one source file are initialised in the order they are
// written, so this line must stay below the root. The tests query through this program, while the
// wizard is expected to report bin/isql of the same root.
const QString kFirebird4Isql = kFirebird4Root + "/bin/isql4";

// Is false both for a missing file and for one that may not be executed. The callers assert on it,
// so a machine without Firebird 4 fails those tests instead of skipping them.
bool Firebird4Installed() { return QFileInfo(kFirebird4Isql).isExecutable(); }
// The literals are joined at compile time, so FIREBIRD4_ROOT has to be a string literal here. A
// plain character array can also be streamed straight into a test message.
const char kNoFirebird4[] = "Firebird 4 is not installed: run scripts/install-firebird4.sh " FIREBIRD4_ROOT;

// Two blobs in a data file of the folder and a table script that loads them
// through the function library, as a recovery writes them; returns the data
// file's path.
QString WriteBlobFolder(const TestFolder& folder, const QByteArray& databaseScript) {
  // The data file's folder has to exist before WriteFile is called below. mkpath makes both levels
  // at once and also succeeds when they are already there.
  EXPECT_TRUE(QDir(folder.Path()).mkpath("Blob/DOCS"));
  const QString dataFile = folder.File("Blob/DOCS/blob_data0.dat");
  QByteArray records;
  for (const QByteArray& blob : {QByteArray("first blob"), QByteArray("the second, longer!!")}) {
    const quint32 length = static_cast<quint32>(blob.size());
    // Each record is a four-byte length, lowest byte first, followed by the blob's bytes. The
    // first blob has 10 bytes, so its record begins 0a 00 00 00 and takes 4 + 10 = 14 bytes; the
    // second record, of length 20 (14 00 00 00), therefore starts at offset 14. The shifts give
    // this order on any machine.
    for (int shift = 0; shift < 32; shift += 8) records += static_cast<char>((length >> shift) & 0xff);
    records += blob;
  }
  WriteFile(dataFile, records);
  // The order matters: the database comes first, then the function declarations, then the script
  // that calls DATAFILE2BLOB. A test that needs more scripts writes runme.bat again after this
  // call.
  folder.Write("runme.bat", RunScript({"database.sql", "LoadFunctions.sql", "DOCS.sql"}));
  folder.Write("database.sql", databaseScript);
  folder.Write("LoadFunctions.sql",
               kConnect + QByteArray::fromStdString(LoaderFunctionDeclarations(LoaderFunctions{})) + "COMMIT;\n");
  // A pattern for the call, with %1 standing for the record's offset in the data file. The inserts
  // below fill in 0 and 14, the starts of the two records. QByteArray::replace changes its object
  // in place, so each use works on a copy of the pattern. Changing the first blob's length moves
  // the second offset.
  const QByteArray value = "DATAFILE2BLOB('" + dataFile.toLocal8Bit() + "', '%1')";
  folder.Write("DOCS.sql", kConnect + "CREATE TABLE DOCS (ID INTEGER, BODY BLOB SUB_TYPE 1 SEGMENT SIZE 80);\nCOMMIT;\n"
                           "INSERT INTO DOCS (ID, BODY) VALUES (1, " + QByteArray(value).replace("%1", "0") + ");\n"
                           "INSERT INTO DOCS (ID, BODY) VALUES (2, " + QByteArray(value).replace("%1", "14") + ");\n"
                           "COMMIT;\n");
  return dataFile;
}

}  // namespace

// --version answers without a display or a folder.
TEST(Batch, VersionIsPrintedWithoutADisplay) {
  // Started directly and not through RunBatch, which would add --batch and a folder to the command
  // line.
  QProcess wizard;
  wizard.setProcessEnvironment(Environment(""));
  wizard.start(VORL_EXEC_PATH, {"--version"});
  ASSERT_TRUE(wizard.waitForFinished(30000));
  EXPECT_EQ(wizard.exitCode(), 0);
  EXPECT_TRUE(QString::fromLocal8Bit(wizard.readAllStandardOutput()).startsWith("vorl_exec 0."));
}

TEST(Batch, FolderWithoutRunScriptIsRefusedAsTyped) {
  TestFolder folder;
  // The run script does exist in the folder, so the refusal can only come from the way the path is
  // typed.
  folder.Write("runme.bat", RunScript({}));
  // Without its trailing separator the run script is looked for as "<folder>runme.bat".
  const QString typed = folder.Path().chopped(1);
  // The expected message repeats the path as typed, without a separator added, so the user sees
  // which path was really looked at.
  const Outcome outcome = RunBatch(typed, Environment(""));
  EXPECT_NE(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.err.contains("Invalid input directory\nrunme.bat not found in " + typed + "\nExiting..."))
      << outcome.err.toStdString();
}

TEST(Batch, NoServerToolMeansNoRun) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql"}));
  // FIREBIRD names a folder that does not exist and PATH leads only to the test folder, which
  // holds no tool. Both have to be blocked, or a server installed on the machine could be found
  // and the run would go ahead.
  QProcessEnvironment environment = Environment(folder.Path() + "no-server");
  environment.insert("PATH", folder.Path());
  const Outcome outcome = RunBatch(folder.Path(), environment);
  EXPECT_NE(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.err.contains("Cannot find isql-fb or isql in")) << outcome.err.toStdString();
  // The missing tool is noticed before the log is made, so a refused run leaves no log in the
  // folder.
  EXPECT_FALSE(QFileInfo::exists(folder.File("vorl_exec.log")));
}

TEST(Batch, RunsEveryScriptAndReportsOnTheTerminal) {
  TestFolder folder;
  StandInServer server;
  // T1.sql is named here but never written. The report lists it as not found, and the tool is
  // started for it all the same, as the recorded calls show.
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  folder.Write("database.sql", "CREATE DATABASE 'x';\n");
  folder.Write("database.sql.err", "Statement failed\r\n\tno database\r\n");
  // With no library beside the program, the run has to report that it cannot copy one and still go
  // on to the scripts.
  const ShippedWizard wizard("");
  const Outcome outcome = RunBatch(folder.Path(), Environment(server.Root()), wizard.Program());

  // The tool's complaint about database.sql fails the run.
  EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
  EXPECT_EQ(folder.Calls(), QStringList({"database.sql", "T1.sql"}));
  // Each entry is a stretch of output that must appear unbroken, so the order of lines within an
  // entry is checked as well. The 21 bytes are the length of the line written to database.sql, its
  // line end included.
  for (const QString& expected :
       {QString("Cannot copy vorl_udf.dll to server directory\nPossible lost of blob data\n"),
        "Server tool: " + server.Bin() + "isql\n", QString("database.sql\t21 bytes\nT1.sql\tNot found\n"),
        QString("\nStatement failed\n   no database\nCommon progress (1/2)\nCommon progress (2/2)\n------\n"),
        "Log-file was saved as " + folder.Path() + "vorl_exec.log\n"
        "Scripts run: 2 of 2, statements failed: 1\ndatabase.sql: 1 failed\n   Statement failed\n"
        "No database was made: database.sql created none in the folder\nRebuild FAILED: "})
    EXPECT_TRUE(outcome.out.contains(expected)) << expected.toStdString() << "\n--- in ---\n"
                                                << outcome.out.toStdString();
  // Compares the whole log, so the tool's complaint must be the only thing in it. The notice about
  // the library and the progress lines belong to the terminal alone.
  EXPECT_EQ(folder.Log(), "Statement failed\r\n\tno database\r\n");
}

TEST(Batch, LogFileThatCannotBeMadeStopsBeforeTheFirstScript) {
  TestFolder folder;
  StandInServer server;
  folder.Write("runme.bat", RunScript({"database.sql"}));
  // A folder with the log's name makes it impossible to create the file, even for root, whom a
  // write-protected folder would not stop.
  QDir(folder.Path()).mkdir("vorl_exec.log");
  const Outcome outcome = RunBatch(folder.Path(), Environment(server.Root()));
  EXPECT_NE(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.err.contains("Cannot create log-file and new database.\nMake sure that you have write access to "
                                   "folder:\n " + folder.Path() + "\nExiting..."))
      << outcome.err.toStdString();
  // An empty list of calls shows that the log is opened before the first script, so no script can
  // run without a place for its messages.
  EXPECT_TRUE(folder.Calls().isEmpty());
}

TEST(Batch, ScriptNamesNeverLeaveTheFolderNorReachAShell) {
  TestFolder folder;
  TestFolder elsewhere;
  StandInServer server;
  // This script really exists, so its refusal comes from where it lies and not from a failure to
  // find it.
  elsewhere.Write("evil.sql", "CONNECT 'x';\n");
  const QString outside = elsewhere.File("evil.sql");
  // Builds a path that climbs out of the scripts folder and into its neighbour. If elsewhere is
  // /tmp/b/, removing the last character and taking the file name gives b, and the result is
  // ../b/evil.sql. This leads to the file only when both test folders have the same parent.
  const QString relative = "../" + QFileInfo(elsewhere.Path().chopped(1)).fileName() + "/evil.sql";
  // Contains no path separator, so it counts as a name within the folder and is passed on. A shell
  // would split it at the semicolons and run touch, which would leave the files pwned and pwned2
  // in the folder.
  const QString shellish = "x.sql; touch pwned; $(touch pwned2)";
  folder.Write("runme.bat", RunScript({outside, relative, shellish, "ok.sql"}));
  const Outcome outcome = RunBatch(folder.Path(), Environment(server.Root()));

  EXPECT_NE(outcome.exitCode, 0);
  // The two are the absolute and the relative path. The run goes on after each refusal, so ok.sql,
  // last in the list, still reaches the tool.
  EXPECT_TRUE(outcome.err.contains("2 of 4 scripts could not be run")) << outcome.err.toStdString();
  // The tool got the odd name as one argument and ran in the scripts folder only.
  EXPECT_EQ(folder.Calls(), QStringList({shellish, "ok.sql"}));
  EXPECT_TRUE(elsewhere.Calls().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folder.File("pwned")));
  EXPECT_FALSE(QFileInfo::exists(folder.File("pwned2")));
  EXPECT_TRUE(outcome.out.contains("Script name is not a file of the scripts folder, not run: " + relative));
  EXPECT_TRUE(folder.Log().contains("not run: " + outside.toLocal8Bit()));
}

TEST(Batch, IsqlFbBuildsTheDatabase) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql", "T1_0002.sql"}));
  folder.Write("database.sql", kDatabaseScript);
  // The doubled quote in the second row is SQL's way to write one quote within a string; the query
  // at the end expects it to come back as a single one.
  folder.Write("T1.sql", kConnect + "CREATE TABLE T1 (ID INTEGER NOT NULL, NAME VARCHAR(20));\nCOMMIT;\n"
                                    "INSERT INTO T1 (ID, NAME) VALUES (1, 'one');\n"
                                    "INSERT INTO T1 (ID, NAME) VALUES (2, 'it''s two');\nCOMMIT;\n");
  // The first insert is good and the second cannot be converted. The tool carries on after the
  // error to the COMMIT, so row 3 must be in the database although the script counts as failed.
  folder.Write("T1_0002.sql", kConnect + "INSERT INTO T1 (ID, NAME) VALUES (3, NULL);\n"
                                         "INSERT INTO T1 (ID, NAME) VALUES ('not a number', 'x');\nCOMMIT;\n");
  const Outcome outcome = RunBatch(folder.Path(), Environment(""));

  // One failed insert fails the run, and the summary names its script and statement.
  EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString() << outcome.out.toStdString();
  EXPECT_TRUE(outcome.out.contains("Server tool: ")) << outcome.out.toStdString();
  EXPECT_TRUE(outcome.out.contains("Common progress (3/3)"));
  EXPECT_TRUE(outcome.out.contains("Database was saved as " + folder.Path() + "Recovered_T.GDB\n"));
  EXPECT_TRUE(outcome.out.endsWith(
      "Scripts run: 3 of 3, statements failed: 1\nT1_0002.sql: 1 failed\n"
      "   After line 2 in file T1_0002.sql: INSERT INTO T1 (ID, NAME) VALUES ('not a number', 'x'); "
      "[conversion error from string \"not a number\"]\n"
      "Rows not verified: the folder holds no report.json (recovered by an older kestrune)\n"
      "Rebuild FAILED: the new database is incomplete; the messages above and vorl_exec.log say why\n"))
      << outcome.out.toStdString();
  // The failed insert is the server's message, listed and logged.
  EXPECT_TRUE(outcome.out.contains("conversion error from string \"not a number\"")) << outcome.out.toStdString();
  EXPECT_TRUE(folder.Log().contains("conversion error from string \"not a number\""));

  // COALESCE is needed because joining NULL to a string gives NULL in SQL, and row 3 would then
  // show nothing that could be looked for.
  const QString rows = Query(folder.File("Recovered_T.GDB"), "SELECT ID || ':' || COALESCE(NAME, '<null>') FROM T1 ORDER BY ID;");
  EXPECT_TRUE(rows.contains("1:one")) << rows.toStdString();
  EXPECT_TRUE(rows.contains("2:it's two"));
  EXPECT_TRUE(rows.contains("3:<null>"));
  EXPECT_TRUE(Query(folder.File("Recovered_T.GDB"), "SELECT COUNT(*) FROM T1;").contains(" 3"));
}

// The rebuilt database and the log hold the customer's data: neither may be
// readable by others, whatever umask the user runs with.
TEST(Batch, WhatTheRebuildWritesIsForTheUserAlone) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  folder.Write("database.sql", kDatabaseScript);
  folder.Write("T1.sql", kConnect + "CREATE TABLE T1 (ID INTEGER);\nINSERT INTO T1 VALUES (1);\nCOMMIT;\n");
  // The umask passes to child processes, so it is set just before the run and put back right after
  // it, ahead of the checks, to keep later tests unaffected. With 022 a file created in the
  // ordinary way is readable by group and others, so the check below fails unless the wizard
  // restricts access itself.
  const mode_t previous = umask(022);
  const Outcome outcome = RunBatch(folder.Path(), Environment(""));
  umask(previous);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString() << outcome.out.toStdString();
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  for (const char* name : {"Recovered_T.GDB", "vorl_exec.log"}) {
    ASSERT_TRUE(QFileInfo::exists(folder.File(name))) << name;
    // Masking leaves just the bits for group and others, and all of them must be off. What the
    // owner may do is not part of the check.
    EXPECT_EQ(QFile::permissions(folder.File(name)) & others, QFileDevice::Permissions()) << name;
  }
}

TEST(Batch, FunctionLibraryBesideTheWizardServesTheScripts) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  folder.Write("database.sql", kDatabaseScript);
  // The insert calls into the library, so it succeeds only if the server has found and loaded it:
  // 21 goes in and the query below must read 42.
  folder.Write("T1.sql", kConnect + "CREATE TABLE T1 (V INTEGER);\nCOMMIT;\n"
                                    "INSERT INTO T1 (V) VALUES (TWICE(21));\nCOMMIT;\n");
  const ShippedWizard wizard(TEST_UDF_PATH);
  const Outcome outcome = RunBatch(folder.Path(), Environment(""), wizard.Program());

  // Asserted, because without a finished database the query at the end could only add errors that
  // hide the cause.
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  EXPECT_FALSE(outcome.out.contains("Cannot copy")) << outcome.out.toStdString();
  EXPECT_FALSE(folder.Log().contains("module name or entrypoint could not be found")) << folder.Log().toStdString();
  EXPECT_TRUE(Query(folder.File("Recovered_T.GDB"), "SELECT 'value=' || V FROM T1;").contains("value=42"));
}

// The function library as the project builds it, when it is part of this build.
TEST(Batch, ShippedFunctionLibraryLoadsTheBlobs) {
#ifndef VORL_UDF_PATH
  // A build without the library passes over this test, while the Firebird 4 tests below fail in
  // the same situation.
  GTEST_SKIP() << "vorl_udf is not part of this build";
#else
  TestFolder folder;
  WriteBlobFolder(folder, kDatabaseScript);
  const ShippedWizard wizard(VORL_UDF_PATH);
  const Outcome outcome = RunBatch(folder.Path(), Environment(""), wizard.Program());

  ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
  EXPECT_FALSE(outcome.out.contains("Cannot copy")) << outcome.out.toStdString();
  // The angle brackets mark where each value begins and ends, so a blob read with a wrong length
  // or offset does not match. The longer blob has 20 bytes and fits the 40 characters of the cast.
  const QString rows = Query(folder.File("Recovered_T.GDB"),
                             "SELECT '<' || CAST(BODY AS VARCHAR(40)) || '>' FROM DOCS ORDER BY ID;");
  EXPECT_TRUE(rows.contains("<first blob>")) << rows.toStdString() << folder.Log().toStdString();
  EXPECT_TRUE(rows.contains("<the second, longer!!>"));
#endif
}

TEST(Batch, HelpNamesTheWaysToChooseTheServer) {
  // Help has to answer without a folder, also when --batch comes before it. RunBatch always adds a
  // folder, so the program is started directly here.
  for (const QStringList& arguments : {QStringList{"--help"}, QStringList{"--batch", "--help"}}) {
    QProcess wizard;
    wizard.setProcessEnvironment(Environment(""));
    wizard.start(VORL_EXEC_PATH, arguments);
    ASSERT_TRUE(wizard.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(wizard.readAllStandardOutput());
    EXPECT_EQ(wizard.exitCode(), 0) << arguments.join(' ').toStdString();
    for (const char* expected : {"--firebird DIR", "VORL_EXEC_FIREBIRD", "--batch", "newest Firebird found"})
      EXPECT_TRUE(out.contains(expected)) << expected << "\n" << out.toStdString();
  }
}

TEST(Batch, NamedFolderWithoutTheToolMeansNoRun) {
  TestFolder folder;
  TestFolder empty;
  folder.Write("runme.bat", RunScript({"database.sql"}));
  folder.Write("database.sql", kDatabaseScript);
  // The option and the variable are tried in turn on the same folder. That works because neither
  // run gets as far as writing anything there.
  for (const bool throughVariable : {false, true}) {
    // PATH stays as it is, so a server installed on the machine can still be found. This makes a
    // silent change to another server show up as a failure.
    QProcessEnvironment environment = Environment("");
    if (throughVariable) environment.insert("VORL_EXEC_FIREBIRD", empty.Path());
    const Outcome outcome = RunBatch(folder.Path(), environment, VORL_EXEC_PATH,
                                     throughVariable ? QStringList{} : QStringList{"--firebird", empty.Path()});
    EXPECT_NE(outcome.exitCode, 0);
    // Never another server in its place.
    EXPECT_TRUE(outcome.err.contains("Cannot find isql-fb or isql in " + empty.Path())) << outcome.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.File("vorl_exec.log")));
  }
}

// Firebird 3 is the newest server this machine has on its search path; the
// engine's note says the folder comes from a Firebird 4 database. Unnamed,
// Firebird 3 is never taken for it; named, it refuses the INT128 column.
TEST(Batch, Firebird3RefusesAFolderRecoveredFromOds13) {
  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  // The engine's note is put in front of the otherwise normal script, which is how the folder is
  // known to come from ODS 13.
  folder.Write("database.sql", kOds13Note + kDatabaseScript);
  folder.Write("T1.sql", kConnect + "CREATE TABLE T1 (V INT128);\nCOMMIT;\n");
  for (const QStringList& options : {QStringList{}, QStringList{"--firebird", "/usr/bin"}}) {
    const Outcome outcome = RunBatch(folder.Path(), Environment(""), VORL_EXEC_PATH, options);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.err.contains("Cannot rebuild: the scripts in " + folder.Path() +
                                     " come from a database of ODS 13.0"))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("Firebird 3.0.")) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("--firebird DIR")) << outcome.err.toStdString();
    // The two sides must agree: the list of missing types is expected when a server was named with
    // the option and must be absent when none was. With empty options both sides are false.
    EXPECT_EQ(outcome.err.contains("lacks:\n  TABLE T1, column V: INT128\n"), !options.isEmpty())
        << outcome.err.toStdString();
    // No progress, no log and no database: the refusal comes before the first script, so the
    // folder is left ready for a second try with another server.
    EXPECT_FALSE(outcome.out.contains("Common progress")) << outcome.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.File("vorl_exec.log")));
    EXPECT_FALSE(QFileInfo::exists(folder.File("Recovered_T.GDB")));
  }
}

// The run ends as failed when the server's engine would not load, as
// Firebird 4's would not from a root whose plugins were links.
TEST(Batch, EngineThatCannotLoadFailsTheRun) {
  TestFolder folder;
  StandInServer server;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  folder.Write("database.sql", "CREATE DATABASE 'x';\n");
  folder.Write("database.sql.err",
               "Statement failed, SQLSTATE = 39000\nError loading plugin Engine13\n"
               "-Actual module name does not match requested\n");
  const Outcome outcome = RunBatch(folder.Path(), Environment(server.Root()));
  EXPECT_NE(outcome.exitCode, 0);
  EXPECT_TRUE(outcome.err.contains("1 of 2 scripts could not be run")) << outcome.err.toStdString();
  EXPECT_TRUE(outcome.out.contains("The server could not load its engine, so database.sql was not run"))
      << outcome.out.toStdString();
  // The tool was started for database.sql although the report says the script was not run, and
  // T1.sql still follows it.
  EXPECT_EQ(folder.Calls(), QStringList({"database.sql", "T1.sql"}));
}

// A tool that dies mid-script may say nothing: its end fails the run all the same.
TEST(Batch, ToolThatCrashesFailsTheRun) {
  TestFolder folder;
  StandInServer server;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  folder.Write("T1.sql.crash", "");
  const Outcome outcome = RunBatch(folder.Path(), Environment(server.Root()));
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_TRUE(outcome.out.contains("Scripts run: 2 of 2, statements failed: 1\nT1.sql: 1 failed\n"
                                   "   The server's tool ended abnormally while running T1.sql\n"))
      << outcome.out.toStdString();
  // The tool wrote nothing, so this line comes from the wizard. Without it the log would give no
  // reason for the failed run.
  EXPECT_EQ(folder.Log(), "The server's tool ended abnormally while running T1.sql\n");
}

// Firebird 4 named by the option or by the variable: an ODS 13 database,
// its blobs loaded by the function library from the private root.
TEST(Batch, Firebird4BuildsAnOds13DatabaseAndLoadsTheBlobs) {
#ifndef VORL_UDF_PATH
  FAIL() << "vorl_udf is not part of this build";
#else
  ASSERT_TRUE(Firebird4Installed()) << kNoFirebird4;
  for (const bool throughVariable : {false, true}) {
    TestFolder folder;
    WriteBlobFolder(folder, kOds13Note + kDatabaseScript);
    QProcessEnvironment environment = Environment("");
    // The variable names the bin folder while the option names the root. Both must lead to the
    // same tool, as the \"Server tool\" line below checks.
    if (throughVariable) environment.insert("VORL_EXEC_FIREBIRD", kFirebird4Root + "/bin");
    const ShippedWizard wizard(VORL_UDF_PATH);
    const Outcome outcome = RunBatch(folder.Path(), environment, wizard.Program(),
                                     throughVariable ? QStringList{} : QStringList{"--firebird", kFirebird4Root});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString() << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.contains("Server tool: " + kFirebird4Root + "/bin/isql\n")) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.contains("Server version: Firebird 4.0.")) << outcome.out.toStdString();
    EXPECT_FALSE(outcome.out.contains("Cannot copy")) << outcome.out.toStdString();
    EXPECT_FALSE(folder.Log().contains("Error loading plugin")) << folder.Log().toStdString();
    const QString database = folder.File("Recovered_T.GDB");
    // Asks the new database for its own format, which shows that Firebird 4 built it and not just
    // that the wizard named that server. The query goes through Firebird 4's isql because an older
    // engine cannot open ODS 13.
    EXPECT_TRUE(Query(database, "SELECT 'ods=' || MON$ODS_MAJOR FROM MON$DATABASE;", kFirebird4Isql)
                    .contains("ods=13"));
    const QString rows =
        Query(database, "SELECT '<' || CAST(BODY AS VARCHAR(40)) || '>' FROM DOCS ORDER BY ID;", kFirebird4Isql);
    EXPECT_TRUE(rows.contains("<first blob>")) << rows.toStdString() << folder.Log().toStdString();
    EXPECT_TRUE(rows.contains("<the second, longer!!>"));
  }
#endif
}

// What a DBA reads at the end of a run with Firebird 3's isql: the normal
// work of every rebuild stays in the log only, each failure is counted and
// named, and the exit code says whether the database is complete.
TEST(Batch, SummaryCountsTheFailuresAndNothingElse) {
  // One folder to rebuild and what the run must say about it. Each text in shown must appear in
  // the output, and name is there to tell the cases apart in a failure message.
  struct Case {
    const char* name;
    QByteArray table;
    QByteArray report;  // report.json; empty: none, as from an older engine
    // The cases expect 0 for a complete database, 1 when a statement failed and 3 when every
    // statement succeeded but rows are missing.
    int exitCode;
    QStringList shown;
  };
  const QByteArray createTable = kConnect + "CREATE TABLE T1 (ID INTEGER);\nCOMMIT;\n";
  const QByteArray oneRow = createTable + "INSERT INTO T1 (ID) VALUES (1);\nCOMMIT;\n";
  // Writes a report with T1 as its one table. The row count is the sole thing that varies, so a
  // case can claim more rows than its script inserts.
  const auto reportOf = [](int rows) {
    return "{\"tables\":[{\"name\":\"T1\",\"rows\":" + QByteArray::number(rows) + ",\"written\":true}]}";
  };
  const Case cases[] = {
      {"a clean folder", oneRow, reportOf(1), 0,
       {"Scripts run: 2 of 2, statements failed: 0\nRows verified: each of 1 tables holds every row recovered\n"
        "Rebuild succeeded\n"}},
      {"a clean folder of an older engine", oneRow, {}, 0,
       {"Scripts run: 2 of 2, statements failed: 0\n"
        "Rows not verified: the folder holds no report.json (recovered by an older kestrune)\nRebuild succeeded\n"}},
      // Every script ran quietly, yet a row the report names is not there:
      // only the count sees it.
      {"a table short of a row", oneRow, reportOf(2), 3,
       {"Scripts run: 2 of 2, statements failed: 0\nTable \"T1\": 2 rows recovered, 1 in the new database\n"
        "Rows MISSING: 1 of 1 tables hold fewer rows than were recovered\n"
        "Rebuild INCOMPLETE: every script ran, but 1 tables hold fewer rows than were recovered (named above)\n"}},
      {"a statement on a missing table",
       createTable + "INSERT INTO T1 (ID) VALUES (1);\nINSERT INTO T9 (ID)\n  VALUES (2);\nCOMMIT;\n", reportOf(2), 1,
       {"\nStatement failed, SQLSTATE = 42S02\n", "-Table unknown\n-T9\n",
        "Scripts run: 2 of 2, statements failed: 1\nT1.sql: 1 failed\n"
        "   At line 5 in file T1.sql: INSERT INTO T9 (ID) [Table unknown; T9]\n"
        "Table \"T1\": 2 rows recovered, 1 in the new database\n", "Rebuild FAILED: "}},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
    folder.Write("database.sql", kDatabaseScript);
    folder.Write("T1.sql", c.table);
    // An empty report means that no file is written at all, which is the case the \"Rows not
    // verified\" line is about. An empty file would be something else.
    if (!c.report.isEmpty()) folder.Write("report.json", c.report);
    const Outcome outcome = RunBatch(folder.Path(), Environment(""));

    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name << "\n" << outcome.out.toStdString();
    for (const QString& expected : c.shown)
      EXPECT_TRUE(outcome.out.contains(expected)) << c.name << ": " << expected.toStdString() << "\n--- in ---\n"
                                                  << outcome.out.toStdString();
    // These texts belong to the normal work of a rebuild or would blame database.sql, which has no
    // fault in any of the cases. None of them may reach the terminal, even when T1.sql fails.
    for (const char* normalWork : {"Use CONNECT", "I/O error", "database.sql: "})
      EXPECT_FALSE(outcome.out.contains(normalWork)) << c.name << ": " << normalWork << "\n" << outcome.out.toStdString();
    // Exit 3 is rows missing where no statement failed.
    EXPECT_EQ(outcome.out.contains("Statement failed"), c.exitCode == 1) << c.name;
    // Normal work says nothing: the log of a clean rebuild is empty.
    EXPECT_EQ(folder.Log().contains("Statement failed"), c.exitCode == 1) << c.name << "\n" << folder.Log().toStdString();
    EXPECT_FALSE(folder.Log().contains("Use CONNECT")) << c.name << "\n" << folder.Log().toStdString();
  }
}

// A saved array the function library's procedure cannot load fails the run,
// though its row and the blobs of the folder load.
TEST(Batch, ArrayThatFailsToLoadFailsTheRun) {
#ifndef VORL_UDF_PATH
  FAIL() << "vorl_udf is not part of this build";
#else
  TestFolder folder;
  const QString dataFile = WriteBlobFolder(folder, kDatabaseScript);
  // Replaces the run script that WriteBlobFolder wrote, adding ARR.sql at the end so that the
  // functions it needs are declared by then.
  folder.Write("runme.bat", RunScript({"database.sql", "LoadFunctions.sql", "DOCS.sql", "ARR.sql"}));
  // The first record of the data file is a 10-byte blob, no saved array.
  const std::string savedArray = "DATAFILE2BLOB('" + dataFile.toStdString() + "', '0')";
  // The row goes in first with NULL for the array, and the procedure is then asked to fill it.
  // That order is why the row is still there after the array has been refused.
  folder.Write("ARR.sql", kConnect + "CREATE TABLE ARR (ID INTEGER, M INTEGER[1:2]);\nCOMMIT;\n" +
                              kArrayLoaderDeclaration +
                              QByteArray::fromStdString(ArrayRowStatements(
                                  "INSERT INTO ARR (ID, M) VALUES (1, NULL)", "ARR", {{"M", savedArray}})) +
                              "COMMIT;\n" + kArrayLoaderRemoval + "COMMIT;\n");
  const ShippedWizard wizard(VORL_UDF_PATH);
  const Outcome outcome = RunBatch(folder.Path(), Environment(""), wizard.Program());

  EXPECT_EQ(outcome.exitCode, 1) << outcome.out.toStdString();
  EXPECT_TRUE(outcome.out.contains("VORL_PUT_ARRAY: the saved array for ARR.M is 10 bytes long"))
      << outcome.out.toStdString();
  EXPECT_TRUE(outcome.out.contains("Scripts run: 4 of 4, statements failed: 1\nARR.sql: 1 failed\n"
                                   "   After line 7 in file ARR.sql: EXECUTE PROCEDURE VORL_PUT_ARRAY('ARR', 'M', "))
      << outcome.out.toStdString();
  // The failure costs the array and not its row. This is why the summary has to report it: a count
  // of rows alone would find nothing missing.
  EXPECT_TRUE(Query(folder.File("Recovered_T.GDB"), "SELECT 'rows=' || COUNT(*) FROM ARR;").contains("rows=1"));
#endif
}

namespace {

// A database of someone else's, made by Firebird's isql at path.
void MakeForeignDatabase(const QString& path) {
  // An ASSERT leaves only the function it stands in, so a failure here marks the test as failed
  // but does not stop it. The table can be used without a COMMIT of its own because isql commits
  // such definitions by itself unless told otherwise.
  QProcess isql;
  isql.setProcessEnvironment(Environment(""));
  isql.start(ISQL_FB, {"-q", "-u", "SYSDBA"});
  isql.write("CREATE DATABASE '" + path.toLocal8Bit() + "';\nCREATE TABLE PAYROLL (SALARY INTEGER);\n"
             "INSERT INTO PAYROLL VALUES (90000);\nCOMMIT;\n");
  isql.closeWriteChannel();
  ASSERT_TRUE(isql.waitForFinished(30000));
  ASSERT_TRUE(QFileInfo(path).isFile()) << isql.readAllStandardError().toStdString();
}

// Two equal hashes, taken before and after a run, show that the file's content has not changed,
// without keeping a copy of it.
QByteArray Sha(const QString& path) { return QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256); }

}  // namespace

// A file that has the new database's name may be anyone's database: the run
// stops before any script and leaves it as it was, unless the user asks for
// it to be replaced.
TEST(Batch, ExistingDatabaseIsNeverReplacedUnlessAsked) {
  // The three things that can hold the new database's name: a database itself, a link to one in
  // another folder, and a link that leads nowhere. An ordinary check for existence follows links
  // and would take the last for a free name.
  enum class Planted { kDatabase, kLinkToADatabase, kDanglingLink };
  for (const Planted planted : {Planted::kDatabase, Planted::kLinkToADatabase, Planted::kDanglingLink}) {
    TestFolder folder;
    TestFolder elsewhere;
    folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
    folder.Write("database.sql", kDatabaseScript);
    folder.Write("T1.sql", kConnect + "CREATE TABLE T1 (ID INTEGER);\nCOMMIT;\n");
    const QString target = folder.File("Recovered_T.GDB");
    // The file to be watched: the planted database itself, or the place in the other folder that
    // the link points to.
    const QString foreign = planted == Planted::kDatabase ? target : elsewhere.File("foreign.fdb");
    if (planted != Planted::kDanglingLink) MakeForeignDatabase(foreign);
    if (planted != Planted::kDatabase) {
      ASSERT_TRUE(QFile::link(foreign, target));
    }
    // Taken after the database is planted and before the run, since it is the state that the run
    // must leave alone.
    const QByteArray before = Sha(foreign);

    const Outcome outcome = RunBatch(folder.Path(), Environment(""));
    const int kind = static_cast<int>(planted);
    EXPECT_EQ(outcome.exitCode, 1) << kind << outcome.out.toStdString();
    EXPECT_TRUE(outcome.err.contains(target + " is already there: vorl_exec never replaces a database it did not "
                                              "create.\nMove it away, or run again with --replace-database"))
        << kind << outcome.err.toStdString();
    EXPECT_FALSE(outcome.out.contains("Common progress")) << kind;
    EXPECT_FALSE(QFileInfo::exists(folder.File("vorl_exec.log"))) << kind;
    EXPECT_EQ(Sha(foreign), before) << kind;
    EXPECT_EQ(QFileInfo(target).isSymLink(), planted != Planted::kDatabase) << kind;
    // For the dangling link this shows that nothing was created through it. A tool that opened the
    // name for writing would have made the file in the other folder.
    EXPECT_EQ(QFileInfo::exists(foreign), planted != Planted::kDanglingLink) << kind;
  }

  TestFolder folder;
  folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
  folder.Write("database.sql", kDatabaseScript);
  folder.Write("T1.sql", kConnect + "CREATE TABLE T1 (ID INTEGER);\nCOMMIT;\n");
  MakeForeignDatabase(folder.File("Recovered_T.GDB"));
  // Only now does the same situation go through, and it must end as a full success and not merely
  // get past the check.
  const Outcome replaced = RunBatch(folder.Path(), Environment(""), VORL_EXEC_PATH, {"--replace-database"});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.out.toStdString() << replaced.err.toStdString();
  EXPECT_TRUE(replaced.out.contains("Replacing " + folder.File("Recovered_T.GDB") + ", as --replace-database asks"))
      << replaced.out.toStdString();
  // Lists the user's tables, leaving out the system's own. Names are stored padded with blanks,
  // hence the TRIM. T1 without PAYROLL shows that the file was made anew; scripts run on the old
  // database would have left both tables.
  const QString tables = Query(folder.File("Recovered_T.GDB"),
                               "SELECT 'table=' || TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0;");
  EXPECT_TRUE(tables.contains("table=T1")) << tables.toStdString();
  EXPECT_FALSE(tables.contains("PAYROLL")) << tables.toStdString();
}

// A quiet tool is no proof of a rebuild: a run that ran no script, or whose
// scripts made no database, fails.
TEST(Batch, NoScriptOrNoDatabaseFailsTheRun) {
  StandInServer server;
  struct Case {
    const char* name;
    QStringList scripts;
    QString firebirdRoot;  // empty: the real isql-fb
    const char* reason;
  };
  // In the first case the real tool is available but there is nothing to run; in the second every
  // script runs without complaint but no file appears. Neither gives an error message to go by, so
  // the wizard must notice both by itself.
  const Case cases[] = {
      {"an empty runme.bat", {}, "", "runme.bat names no script: no database was made\n"},
      {"a tool that does nothing", {"database.sql", "T1.sql"}, server.Root(),
       "No database was made: database.sql created none in the folder\n"},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    folder.Write("runme.bat", RunScript(c.scripts));
    // The scripts are written in both cases, so with an empty runme.bat it is the list that counts
    // and not the files lying in the folder.
    folder.Write("database.sql", kDatabaseScript);
    folder.Write("T1.sql", kConnect + "CREATE TABLE T1 (ID INTEGER);\nCOMMIT;\n");
    const Outcome outcome = RunBatch(folder.Path(), Environment(c.firebirdRoot));
    EXPECT_EQ(outcome.exitCode, 1) << c.name << outcome.out.toStdString();
    // The reason must come directly before the verdict, so that the last lines of the output
    // explain the failure.
    EXPECT_TRUE(outcome.out.contains(QString(c.reason) + "Rebuild FAILED: ")) << c.name << outcome.out.toStdString();
    EXPECT_FALSE(outcome.out.contains("Rebuild succeeded")) << c.name;
    EXPECT_FALSE(outcome.out.contains("Database was saved as")) << c.name;
  }
}

// The tool gets the user and password in its environment, from the wizard's
// own or from standard input, and never on its command line or in a file.
TEST(Batch, UserAndPasswordReachTheToolThroughItsEnvironmentOnly) {
  StandInServer server;
  struct Case {
    const char* name;
    QStringList environment;  // NAME=value
    QStringList options;
    QByteArray input;
    QString credentials;  // as the tool saw them
  };
  // SYSDBA is expected where no user is given, also when the password comes from standard input.
  // The third case sets both sources, so it shows which one wins.
  const Case cases[] = {
      {"nothing given", {}, {}, {}, "SYSDBA <none>"},
      {"the environment's", {"ISC_USER=CLERK", "ISC_PASSWORD=env-secret-5521"}, {}, {}, "CLERK env-secret-5521"},
      {"standard input's wins", {"ISC_PASSWORD=env-secret-5521"}, {"--password-stdin"}, "stdin-secret-7781\n",
       "SYSDBA stdin-secret-7781"},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    folder.Write("runme.bat", RunScript({"database.sql", "T1.sql"}));
    folder.Write("database.sql", kDatabaseScript);
    // A complaint makes the wizard list and log a failure. The search for the passwords below then
    // covers those messages too, and not just a quiet run.
    folder.Write("T1.sql.err", "Statement failed\n-a complaint\nAfter line 1 in file T1.sql\n");
    QProcessEnvironment environment = Environment(server.Root());
    // The credentials of whoever runs the tests are removed first. Otherwise the case with nothing
    // given would depend on the machine.
    environment.remove("ISC_USER");
    environment.remove("ISC_PASSWORD");
    // Splits at the first equals sign only: ISC_USER=CLERK gives the name ISC_USER and the value
    // CLERK, and a value that holds an equals sign itself would stay whole.
    for (const QString& variable : c.environment) environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    const Outcome outcome = RunBatch(folder.Path(), environment, VORL_EXEC_PATH, c.options, c.input);

    // The tool records what it saw at each start, so two scripts give two equal lines. The second
    // start must get the same credentials as the first.
    EXPECT_EQ(QString::fromLocal8Bit(ReadAll(folder.File("credentials.txt"))).split('\n', Qt::SkipEmptyParts),
              QStringList({c.credentials, c.credentials}))
        << c.name;
    // Compares everything the tool was started with, so a user or password option added to the
    // command line would fail the test.
    EXPECT_EQ(QString::fromLocal8Bit(ReadAll(folder.File("arguments.txt"))),
              "-i database.sql\n-i T1.sql\n") << c.name;
    // Both test passwords contain this word, so one search finds either of them in the output, the
    // errors or the log.
    for (const QByteArray& written : {outcome.out.toLocal8Bit(), outcome.err.toLocal8Bit(), folder.Log()})
      EXPECT_FALSE(written.contains("secret")) << c.name << written.toStdString();
  }
}

// A server root that no package manages, here links to Firebird 4's files
// beside a function folder of its own: a run, whether it succeeds or fails,
// leaves no library in the server's folders and no private root behind.
TEST(Batch, NoLibraryIsLeftInTheServersFolders) {
#ifndef VORL_UDF_PATH
  FAIL() << "vorl_udf is not part of this build";
#else
  ASSERT_TRUE(Firebird4Installed()) << kNoFirebird4;
  QTemporaryDir farm(QDir::tempPath() + "/vorl_exec-farm-XXXXXX");
  const QDir installed(kFirebird4Root);
  // Links every entry of the installation except UDF into the farm, so the run sees a complete
  // server. UDF is left out because a link would lead any write there into the real installation;
  // the farm gets an empty folder of its own instead.
  for (const QString& entry : installed.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
    if (entry != "UDF") {
      ASSERT_TRUE(QFile::link(installed.absoluteFilePath(entry), farm.path() + "/" + entry));
    }
  ASSERT_TRUE(QDir(farm.path()).mkdir("UDF"));
  const ShippedWizard wizard(VORL_UDF_PATH);
  for (const bool failing : {false, true}) {
    TestFolder folder;
    WriteBlobFolder(folder, kOds13Note + kDatabaseScript);
    if (failing) {
      // The failing script comes last, after the blobs are loaded. The check of the blobs
      // therefore holds for both runs, and the failing one has already used the library when it
      // goes wrong.
      folder.Write("runme.bat", RunScript({"database.sql", "LoadFunctions.sql", "DOCS.sql", "BAD.sql"}));
      folder.Write("BAD.sql", kConnect + "INSERT INTO NO_SUCH_TABLE (ID) VALUES (1);\nCOMMIT;\n");
    }
    QTemporaryDir temporary(QDir::tempPath() + "/vorl_exec-tmp-XXXXXX");
    QProcessEnvironment environment = Environment("");
    // Gives the run a temporary folder of its own, so a private root left behind can be told from
    // those of other runs on the machine.
    environment.insert("TMPDIR", temporary.path());
    const Outcome outcome =
        RunBatch(folder.Path(), environment, wizard.Program(), QStringList{"--firebird", farm.path()});

    EXPECT_EQ(outcome.exitCode, failing ? 1 : 0) << outcome.err.toStdString() << outcome.out.toStdString();
    const QString rows = Query(folder.File("Recovered_T.GDB"),
                               "SELECT '<' || CAST(BODY AS VARCHAR(40)) || '>' FROM DOCS ORDER BY ID;", kFirebird4Isql);
    EXPECT_TRUE(rows.contains("<first blob>")) << rows.toStdString() << folder.Log().toStdString();
    // System and Hidden bring in links that lead nowhere and files whose names start with a dot,
    // which a plain listing would leave out.
    QDirIterator files(farm.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file = files.next();
      EXPECT_FALSE(QFileInfo(file).fileName().startsWith("vorl_udf")) << file.toStdString();
    }
    // Looks at the function folder as a whole, so a library left there under some other name is
    // found too.
    EXPECT_TRUE(QDir(farm.path() + "/UDF").isEmpty());
    EXPECT_TRUE(QDir(temporary.path()).entryList({"vorl_exec-root-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
  }
#endif
}
