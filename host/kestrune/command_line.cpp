/*
 * Turns the argument list into a CommandLine in one pass from left to right, where an argument is
 * an option, the value of the option before it, or a positional one. Options without a value set
 * their field in the loop; those with one go through TakesValue and then Assign. Rules that span
 * several arguments wait until the loop is over, so the order in which the user typed the options
 * does not matter to them. A failure gives nullopt and a text in error, which main prints before
 * the usage text.
 */
#include "command_line.h"

// A const at namespace scope is private to its source file unless it was declared extern first;
// the declaration in command_line.h gives this one the linkage main.cpp needs. The exit status
// listed here is produced by main and ExitCodeFor there, so a change to those codes belongs in
// this text too.
const char* const kUsageText =
    "Usage: kestrune [options] DATABASE OUTPUT_FOLDER\n"
    "       kestrune --inspect [options] DATABASE [OUTPUT_FOLDER]\n"
    "       kestrune --carve [--carve-fill-stale] [options] IMAGE OUTPUT_FOLDER\n"
    "\n"
    "Salvages the tables, rows and schema of a damaged InterBase or Firebird database\n"
    "file into a new folder \"Recovered <name> <date> <time>\" inside OUTPUT_FOLDER:\n"
    "SQL scripts, blob data files and runme.bat, the list of scripts in the order\n"
    "they must run (vorl_exec runs them), and report.json and report.html, the\n"
    "account of what came back and what was lost, with a map of the file's pages.\n"
    "The database file is only ever read.\n"
    "\n"
    "Options (each holds for this run only and wins over the settings file):\n"
    "  -l, --log FILE            write the diagnostic log to FILE\n"
    "                            (default: OUTPUT_FOLDER/kestrune.log)\n"
    "  -L, --low-level           find table pages by scanning the whole file, for\n"
    "                            databases whose pointer pages are lost\n"
    "      --follow-file-paths   read the files a multi-file database continues in\n"
    "                            at the paths its headers record (default: by their\n"
    "                            file names beside DATABASE only)\n"
    "      --delta FILE          read the nbackup delta FILE over DATABASE, whatever\n"
    "                            its header says (default: DATABASE.delta, read when\n"
    "                            the header says the database is locked or merging)\n"
    "  -V, --versions            also write, per table, the record versions that are\n"
    "                            no rows (deleted rows not yet cleaned up, older\n"
    "                            versions, versions of transactions that did not\n"
    "                            commit) into a table <TABLE>$VERSIONS\n"
    "      --keep-suspect-values write every value as decoded, also those no server\n"
    "                            could have stored, which a nullable column\n"
    "                            otherwise gets as NULL (each is logged either way)\n"
    "      --anonymise           also write report.anonymised.json: the report\n"
    "                            without names, values or paths, to send on\n"
    "      --carve               IMAGE is a disk, partition or any file: find the\n"
    "                            pages of Firebird databases anywhere in it,\n"
    "                            assemble each copy found into a file of its own\n"
    "                            and recover that, under OUTPUT_FOLDER/Carved <IMAGE>\n"
    "      --carve-fill-stale    fill a page missing from a carved copy from an older\n"
    "                            copy, marked stale (default: left out, a loss)\n"
    "  -b, --blob-folder DIR     put blob data files into DIR instead of the\n"
    "                            recovered folder's Blob folder\n"
    "  -t, --table-command VERB  verb that starts each table definition, for\n"
    "                            example RECREATE (default CREATE)\n"
    "      --inspect             read everything and write only report.json and\n"
    "                            report.html: no scripts, no blob files, no\n"
    "                            runme.bat, no recovery.complete (OUTPUT_FOLDER\n"
    "                            defaults to the current folder)\n"
    "  -h, --help                show this text\n"
    "      --version             show the program's version\n"
    "\n"
    "Ctrl-C stops the run cleanly; the scripts written so far stay.\n"
    "The scripts carry no user name or password: vorl_exec gives isql those of\n"
    "ISC_USER and ISC_PASSWORD (or reads the password with --password-stdin).\n"
    "\n"
    "Settings file: $XDG_CONFIG_HOME/Brindlewood/Kestrune.conf (by default\n"
    "~/.config/Brindlewood/Kestrune.conf), one NAME=value per line:\n"
    "  BLOB_PATH=DIR          blob data folder (at most 259 characters)\n"
    "  CREATE_COMMAND=VERB    table verb (at most 99 characters)\n"
    "  LL_RECOVERY=1          low-level recovery on (exactly 1; anything else: off)\n"
    "  FOLLOW_FILE_PATHS=1    chain files at their recorded paths (as --follow-file-paths)\n"
    "  DELTA_FILE=FILE        the nbackup delta to read (as --delta)\n"
    "  OLD_VERSIONS=1         the record versions that are no rows too (as --versions)\n"
    "  KEEP_SUSPECT_VALUES=1  every value as decoded (as --keep-suspect-values)\n"
    "  ANONYMISE_REPORT=1     report.anonymised.json too (as --anonymise)\n"
    "  LogLevel=WORD          all, debug, info (default), error or assert\n"
    "\n"
    "Exit status:\n"
    "  0    everything came back\n"
    "  2    wrong arguments\n"
    "  3    the file holds no readable database\n"
    "  4    the input cannot be opened, or is no regular file or disk\n"
    "  5    the engine failed (not the file)\n"
    "  6    a version this program does not read; nothing written\n"
    "  7    partial recovery: rows, blobs or objects lost or guessed (the results say which)\n"
    "  8    the output could not be written\n"
    "  130  cancelled\n"
    "Only a run that ended with 0 or 7 writes recovery.complete into its\n"
    "recovered folder, last.\n";

namespace {

// A password on a command line is readable by every user of the machine
// (ps, /proc), and the scripts no longer need one.
const char* const kPasswordRefused =
    "the password is not taken on the command line and the scripts carry none; give it to the rebuild: "
    "ISC_PASSWORD=... vorl_exec, or vorl_exec --password-stdin";

// Expects the option with any "=value" already cut off. Each spelling listed here needs its branch
// in Assign, whose last else takes whatever is left: an option added here alone would overwrite
// the table command.
bool TakesValue(const std::string& option) {
  return option == "-l" || option == "--log" || option == "-b" || option == "--blob-folder" || option == "-t" ||
         option == "--table-command" || option == "--delta";
}

// The fields are optionals, so an empty value ("--log=") is stored as a text that was given but is
// empty, which differs from an option left out. An option given twice keeps its last value.
void Assign(CommandLine& line, const std::string& option, const std::string& value) {
  if (option == "-l" || option == "--log") line.logFile = value;
  else if (option == "-b" || option == "--blob-folder") line.blobFolder = value;
  else if (option == "--delta") line.delta = value;
  else line.tableCommand = value;
}

}  // namespace

// error is written on failure alone and keeps its old content otherwise, so a caller must judge by
// the returned optional and not by whether error is empty.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
  CommandLine line;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // A copy, because the split at '=' below shortens it.
    std::string argument = arguments[i];
    // The test for an empty argument has to precede the look at its first character. A lone "-"
    // counts as positional, and after "--" everything does.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      // The "--" itself is dropped; it lets a database whose name starts with a dash be given, as
      // in "-- -old.fdb out".
      optionsEnded = true;
      continue;
    }
    std::string inlineValue;
    bool hasInlineValue = false;
    // Long options alone are split, at the first '=': "--log=a=b" gives the option --log and the
    // value "a=b". A short "-l=x" stays whole, matches nothing below and ends as an unknown
    // option.
    if (auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = argument.substr(equals + 1);
      argument = argument.substr(0, equals);
      hasInlineValue = true;
    }
    if (argument == "-h" || argument == "--help") {
      // No return here: the arguments after it are still read, so "--help --bogus" is an error.
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else if (argument == "--inspect") {
      line.inspect = true;
    } else if (argument == "-L" || argument == "--low-level") {
      line.lowLevel = true;
    } else if (argument == "--follow-file-paths") {
      line.followFilePaths = true;
    } else if (argument == "-V" || argument == "--versions") {
      line.versions = true;
    } else if (argument == "--keep-suspect-values") {
      line.keepSuspectValues = true;
    } else if (argument == "--anonymise") {
      line.anonymise = true;
    } else if (argument == "--carve") {
      line.carve = true;
    } else if (argument == "--carve-fill-stale") {
      line.carveFillStale = true;
    } else if (argument == "-p" || argument == "--password") {
      // With its value cut off above, "--password=..." lands here as well, and the fixed text does
      // not repeat what was typed.
      error = kPasswordRefused;
      return std::nullopt;
    } else if (TakesValue(argument)) {
      // Tests the flag and not for an empty text: "--log=" then means an empty value instead of
      // swallowing the next argument.
      if (!hasInlineValue) {
        if (i + 1 >= arguments.size()) {
          error = "option " + argument + " needs a value";
          return std::nullopt;
        }
        // Takes the next argument whatever it looks like, so "--log -L" names a log file "-L".
        // Advancing i keeps the loop from reading it again as an option.
        inlineValue = arguments[++i];
      }
      Assign(line, argument, inlineValue);
    } else {
      error = "unknown option " + argument;
      return std::nullopt;
    }
  }
  // Comes before the checks on combinations and positionals, so that "kestrune --version" passes
  // without a database.
  if (line.help || line.version) return line;
  if (line.carveFillStale && !line.carve) {
    error = "--carve-fill-stale needs --carve";
    return std::nullopt;
  }
  // Has to run before the count below, which then finds two positionals for --inspect with just a
  // database. With none at all it still fails.
  if (line.inspect && positional.size() == 1) positional.emplace_back(".");
  if (positional.size() != 2) {
    error = "expected DATABASE and OUTPUT_FOLDER";
    return std::nullopt;
  }
  line.database = positional[0];
  line.outputFolder = positional[1];
  return line;
}
