// The names of a recovered folder's files and the fixed lines they hold: the
// contract between the engine that writes the folder, the wizard that
// rebuilds from it and the function library that loads its blobs.
// docs/recovered-folder.md describes every file, its lines, and who writes
// and reads it; a name changes there and here together. Header only, and
// plain constants, so that each side includes it as it is.
#pragma once

namespace recovered_folder {

// The scripts in the order they run, one line each, between two copies of
// the usage block.
inline constexpr char kRunScript[] = "runme.bat";
inline constexpr char kRunLinePrefix[] = "%1isql.exe -i ";
inline constexpr char kRunScriptUsage[] =
    "@goto exit\n"
    ":invalidparam\n"
    "@echo usage:\n"
    "@echo run.bat [full path name for isql.exe]\n"
    "@echo sample:\n"
    "@echo runme.bat c:\\...\n"
    ":exit\n";
// The first script; it creates the database.
inline constexpr char kDatabaseScript[] = "database.sql";
// database.sql's first line names the source's version:
// "/* Recovered from ODS 13.0 */".
inline constexpr char kOdsLineStart[] = "/* Recovered from ODS ";
inline constexpr char kOdsLineEnd[] = " */";
// The database the scripts create: the prefix, then the input file's name.
inline constexpr char kDatabasePrefix[] = "Recovered_";

// Each load script with its rows and the scripts it stands for, a tab
// between fields.
inline constexpr char kBulkLoadList[] = "bulkload.txt";
inline constexpr char kBulkLoadSeparator = '\t';
// The folder of the rows files the load scripts read, each named
// <stem>_NNNN and the suffix.
inline constexpr char kRowsFolder[] = "Rows";
inline constexpr char kRowsFileSuffix[] = ".rows";

// The folder of the blob data files, one folder a table within it.
inline constexpr char kBlobFolder[] = "Blob";
// A blob data file: the prefix, a decimal number, the suffix.
inline constexpr char kBlobDataPrefix[] = "blob_data";
inline constexpr char kBlobDataSuffix[] = ".dat";
// The blob folder of the user's choice outside the recovered folder.
inline constexpr char kBlobFolderRecord[] = "blob_folder.txt";

inline constexpr char kReport[] = "report.json";
inline constexpr char kAnonymisedReport[] = "report.anonymised.json";
inline constexpr char kReportHtml[] = "report.html";
// The raw bytes of the records the reading could not place.
inline constexpr char kQuarantine[] = "quarantine.txt";
// Written last, by a run that ended normally (VORL_COMPLETION_MARKER).
inline constexpr char kCompletionMarker[] = "recovery.complete";

// The host's log, unless the user names another, and the wizard's.
inline constexpr char kHostLog[] = "kestrune.log";
inline constexpr char kWizardLog[] = "vorl_exec.log";
// The wizard's account of its rebuild.
inline constexpr char kRebuildReport[] = "vorl_exec.json";

}  // namespace recovered_folder
