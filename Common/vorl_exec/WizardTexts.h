// The wizard's own texts, kept word for word as users and their support
// scripts know them (typos included).
#pragma once

namespace WizardTexts {

// Holds the wording of the message boxes, the dialog pages and the terminal output as plain char
// arrays. The wizard's code decodes them with QString::fromLatin1, so a character outside ASCII
// written here in UTF-8 would come out as several wrong ones. Values go in through arg(), which
// fills the lowest marker number left: the order of a caller's arg() calls follows the numbers and
// not the place in the sentence. Adding, dropping or renumbering a marker therefore needs the same
// change at each caller.
inline constexpr char kInvalidInputDirectory[] = "Invalid input directory\nrunme.bat not found in %1\nExiting...";
// Put as a Yes or No question before the file dialog opens; any answer but Yes leaves the run
// without a folder.
inline constexpr char kAskForRunScript[] =
    "List of files does not specified or could not found!\nDo you wish to select it manually?";
inline constexpr char kWarningTitle[] = "Warning!";
// Qt takes the part in brackets as the name pattern, so the file dialog offers files of that name;
// the words before it are only the label.
inline constexpr char kRunScriptFilter[] = "Command bat-file (runme.bat)";
inline constexpr char kCannotFindTool[] = "Cannot find %1 in %2";
inline constexpr char kCannotCopyUdf[] = "Cannot copy vorl_udf.dll to server directory\nPossible lost of blob data";
// %1 is the folder in which the log could not be made. The terminal run prints this on standard
// error and then ends with 1.
inline constexpr char kCannotCreateLog[] =
    "Cannot create log-file and new database.\nMake sure that you have write access to folder:\n %1\nExiting...";

inline constexpr char kWindowTitle[] = "Kestrune  Database Creation Utility";
// In a Qt menu the ampersand is not shown: it makes the letter after it the keyboard mnemonic.
inline constexpr char kAboutMenuItem[] = "&About vorl_exec...";
inline constexpr char kAboutTitle[] = "About vorl_exec";
inline constexpr char kAboutVersion[] = "vorl_exec Version 1.0";
inline constexpr char kProgramVersion[] = "1.0";
inline constexpr char kNoHelp[] = "Sorry, but no help avalible now";

inline constexpr char kBack[] = "< Back";
inline constexpr char kNext[] = "Next >";
inline constexpr char kFinish[] = "Finish";
inline constexpr char kCancel[] = "Cancel";
inline constexpr char kHelp[] = "&Help";

inline constexpr char kScriptsIntro[] =
    "The folowing SQL-scripts will be executed for the new database. Press &Next button to start.";
// This and kSizeColumn also head the script list that the terminal run prints with tabs between
// its columns, so new wording shows up there as well.
inline constexpr char kScriptColumn[] = "Script";
inline constexpr char kSizeColumn[] = "Size";
inline constexpr char kSizeBytes[] = "%1 bytes";
inline constexpr char kNotFound[] = "Not found";

inline constexpr char kDiagnostics[] = "Diagnostics:";
inline constexpr char kMessageColumn[] = "SQL Message";
inline constexpr char kCommonProgress[] = "Common progress";
// %1 is the number of scripts finished and %2 the total: after the second of five it reads "Common
// progress (2/5)". The page and the terminal run share it.
inline constexpr char kCommonProgressCount[] = "Common progress (%1/%2)";
inline constexpr char kDatabaseGenerated[] = "Database was generated";
inline constexpr char kHere[] = "here";
inline constexpr char kDatabaseTip[] = "Database";
inline constexpr char kSeparatorLine[] = "------";
// Has no marker: the folder and the file name are written straight after it, hence the space at
// the end.
inline constexpr char kDatabaseSavedAs[] = "Database was saved as ";
// The marker touches the file name, so the folder passed in has to end with a separator: "/tmp/r/"
// gives "/tmp/r/vorl_exec.log".
inline constexpr char kLogSavedAs[] = "Log-file was saved as %1vorl_exec.log";

// Lines of our own, for what the wizard refuses or cannot do itself.
inline constexpr char kScriptOutsideFolder[] = "Script name is not a file of the scripts folder, not run: %1";
inline constexpr char kCannotStartTool[] = "Cannot start %1: %2";
inline constexpr char kServerVersion[] = "Server version: %1";
// Takes five values: the scripts folder, the ODS (Firebird's on-disk structure version) the
// scripts come from, the server, where that server is, and the ODS a suitable server has to write.
inline constexpr char kOdsTooNew[] =
    "Cannot rebuild: the scripts in %1 come from a database of ODS %2, which %3 at %4 cannot create.\n"
    "Use a server whose engine writes ODS %5 (Firebird 4 or later for ODS 13, Firebird 5 for ODS 13.1): "
    "vorl_exec --firebird DIR, or the environment variable VORL_EXEC_FIREBIRD=DIR; an older server takes "
    "the scripts of a Firebird 4 or 5 database only when it is named so.";
// %5 has a line to itself because it carries the types the server lacks, which can be a long list.
inline constexpr char kNewerTypes[] =
    "Cannot rebuild: the scripts in %1 come from a database of ODS %2 and declare types that %3 at %4 lacks:\n"
    "%5\nUse Firebird 4 or later: vorl_exec --firebird DIR, or the environment variable VORL_EXEC_FIREBIRD=DIR.";
// A warning and no refusal: the rebuild goes on, and what the older server rejects is counted as
// failed statements.
inline constexpr char kDowngrade[] =
    "Rebuilding the scripts of a database of ODS %1 into the older %2: a statement it cannot take fails "
    "and is named in the summary.";
inline constexpr char kToolEndedAbnormally[] = "The server's tool ended abnormally while running %1";
// The summary at the end of a run.
inline constexpr char kSummaryCounts[] = "Scripts run: %1 of %2, statements failed: %3";
inline constexpr char kSummaryScript[] = "%1: %2 failed";
inline constexpr char kSummaryStatement[] = "   %1";
// %1 is how many failed statements the summary leaves out, not how many there were in all.
inline constexpr char kSummaryMoreStatements[] = "   ... and %1 more, listed above and in vorl_exec.log";
inline constexpr char kRebuildSucceeded[] = "Rebuild succeeded";
inline constexpr char kRebuildFailed[] =
    "Rebuild FAILED: the new database is incomplete; the messages above and vorl_exec.log say why";
inline constexpr char kBulkLoaded[] = "Loaded %1 rows with %2 in place of %3 to %4";
// The markers are out of reading order: the rows file is %1 although the scripts %2 to %3 are
// named first, so the file goes into the first arg() call.
inline constexpr char kBulkLoadFailed[] =
    "Loading the rows of %2 to %3 from their rows file (%1) failed; those scripts load them instead";
// %2 is the sum over all loads: two loads that replace 3 and 4 scripts read "2 loads in place of 7
// scripts".
inline constexpr char kBulkLoadsUsed[] = "Rows load from rows files: %1 loads in place of %2 scripts";
// The terminal run picks this when the folder has usable rows files but no private root allows
// them; when the root exists and only the folder's path was refused, it picks
// kRowsFolderNotCarried.
inline constexpr char kBulkLoadsUnused[] =
    "The rows files cannot be used without a private server root; the INSERT scripts load every row";
inline constexpr char kRowsFolderNotCarried[] =
    "The rows files are not used: the rows folder's path holds characters the server's configuration cannot "
    "carry; the INSERT scripts load every row";
inline constexpr char kForcedWritesNotRestored[] =
    "Forced writes could not be turned on again for %1: run gfix -write sync on it";
inline constexpr char kNoScriptsRun[] = "runme.bat names no script: no database was made";
inline constexpr char kNoDatabaseMade[] = "No database was made: database.sql created none in the folder";
// The terminal's form of kAskReplaceDatabase: nobody can be asked there, so the text names the
// option that gives the answer.
inline constexpr char kDatabaseExists[] =
    "%1 is already there: vorl_exec never replaces a database it did not create.\n"
    "Move it away, or run again with --replace-database to replace it.";
inline constexpr char kAskReplaceDatabase[] =
    "%1 is already there. Replace it with the rebuilt database? What it holds is lost.";
inline constexpr char kCannotReplaceDatabase[] = "Cannot remove %1 to replace it";
inline constexpr char kDatabaseReplaced[] = "Replacing %1, as --replace-database asks";
// Refuses on the terminal where the window asks with kAskRebuildIncomplete; with --incomplete
// given, neither is shown.
inline constexpr char kFolderIncomplete[] =
    "%1 is incomplete: its recovery did not finish (cancelled, failed, killed, or its disk was full), "
    "so it holds no recovery.complete.\n"
    "Recover the database again, or run with --incomplete to rebuild what the folder holds.";
inline constexpr char kAskRebuildIncomplete[] =
    "%1 is incomplete: its recovery did not finish (cancelled, failed, killed, or its disk was full).\n"
    "Rebuild what it holds anyway? The new database will lack what the recovery did not write.";
// Printed ahead of the script list, so that a reader of the output knows from the start that the
// result will be partial.
inline constexpr char kRebuildingIncomplete[] =
    "The recovered folder is incomplete (no recovery.complete); rebuilding what it holds, as --incomplete asks";
inline constexpr char kRebuildPartial[] =
    "Rebuild PARTIAL: the recovered folder was incomplete, so the new database lacks what its recovery did not "
    "write";
// The rows of the new database held against the recovery's report.json.
inline constexpr char kNoRecoveryReport[] = "the folder holds no report.json (recovered by an older kestrune)";
inline constexpr char kRecoveryReportUnreadable[] = "%1 cannot be read as kestrune's report";
inline constexpr char kCountingFailed[] = "the server's tool ended before it had counted every table";
inline constexpr char kNoDatabaseToVerify[] = "there is no new database to count";
inline constexpr char kRunStopped[] = "the run was stopped";
// %1 is the reason. The lower-case phrases above are worded to end this line, as in "Rows not
// verified: the run was stopped".
inline constexpr char kRowsNotVerified[] = "Rows not verified: %1";
// Filled in, it reads for example "Table ORDERS: 120 rows recovered, 118 in the new database".
inline constexpr char kTableShort[] = "Table %1: %2 rows recovered, %3 in the new database";
inline constexpr char kTableNotCounted[] = "Table %1: %2 rows recovered, the new database has no such table to count";
inline constexpr char kRowsVerified[] = "Rows verified: each of %1 tables holds every row recovered";
inline constexpr char kRowsMissing[] = "Rows MISSING: %1 of %2 tables hold fewer rows than were recovered";
inline constexpr char kCannotWriteRebuildReport[] = "vorl_exec.json could not be written";
// Differs from kRebuildFailed in that no script failed to run: only the row counts fall short, the
// case the usage text gives exit code 3.
inline constexpr char kRebuildRowsMissing[] =
    "Rebuild INCOMPLETE: every script ran, but %1 tables hold fewer rows than were recovered (named above)";
inline constexpr char kVerifyingOnly[] = "Verifying %1 only, as --verify-only asks: no script is run";
// Covers three cases alike: no database name found, a path that is no regular file, and a symbolic
// link. %1 is the folder, since there may be no database path to show.
inline constexpr char kNothingToVerify[] = "No database to verify in %1: database.sql names none, or it is not there";
// Shown in a message box when the option is given without --batch, as the window has no mode that
// only counts.
inline constexpr char kVerifyOnlyNeedsBatch[] = "--verify-only runs on the terminal only: vorl_exec --batch --verify-only FOLDER/";
inline constexpr char kTableColumn[] = "Table";
inline constexpr char kRecoveredColumn[] = "Recovered";
inline constexpr char kCountedColumn[] = "In database";
// Stands in the count column in place of a number for a table that was not counted; an empty table
// shows 0 instead.
inline constexpr char kNotCounted[] = "missing";
inline constexpr char kEngineNotLoaded[] = "The server could not load its engine, so %1 was not run";
// One string made of adjacent literals, so each line needs its own \n. It goes to standard output
// when help is asked for, to standard error after a wrong argument or a missing folder, and into a
// message box in the window. An option or exit code changed in the code has to be changed here
// too.
inline constexpr char kUsage[] =
    "usage: vorl_exec [OPTIONS] [RECOVERED_FOLDER/]\n"
    "       vorl_exec --batch [OPTIONS] RECOVERED_FOLDER/\n"
    "\n"
    "Rebuilds a database from a folder that kestrune recovered: runs the scripts of its\n"
    "runme.bat with a Firebird server's isql, with the function library vorl_udf\n"
    "installed in a private Firebird root made for the run.\n"
    "\n"
    "  --batch         run on the terminal, without a window\n"
    "  --firebird DIR  the Firebird to use: its root (whose bin folder holds isql) or\n"
    "                  the folder of its isql. The environment variable\n"
    "                  VORL_EXEC_FIREBIRD=DIR does the same. Without either: the root\n"
    "                  that FIREBIRD names, otherwise the newest Firebird found in\n"
    "                  /opt/firebird, on the PATH and among Debian's packages.\n"
    "                  A folder recovered from an ODS 13 database needs Firebird 4.\n"
    "  --insert-scripts\n"
    "                  load every row with the INSERT scripts, also where the folder\n"
    "                  has rows files the server could load faster\n"
    "  --replace-database\n"
    "                  replace a file that already has the new database's name\n"
    "                  (without it the run stops there)\n"
    "  --incomplete    rebuild a folder whose recovery did not finish (it holds no\n"
    "                  recovery.complete); the rebuild is then partial\n"
    "  --password-stdin\n"
    "                  read the password for isql from the first line of standard\n"
    "                  input (not echoed on a terminal) instead of ISC_PASSWORD\n"
    "  --verify-only   run no script: count the rows of the database already rebuilt\n"
    "                  in the folder and hold them against its report.json\n"
    "\n"
    "After the scripts every table's rows are counted and held against the\n"
    "folder's report.json; vorl_exec.json beside vorl_exec.log says what came of\n"
    "it. --batch exits with 0 when the rebuild succeeded, 3 when every script ran\n"
    "but a table holds fewer rows than were recovered, 1 otherwise.\n"
    "\n"
    "isql runs as ISC_USER (default SYSDBA) with ISC_PASSWORD, taken from the\n"
    "environment: no password ever goes on a command line or into a file.\n"
    "\n"
    "  --help          this text\n";

}  // namespace WizardTexts
