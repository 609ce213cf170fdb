// kestrune: recovers a damaged InterBase or Firebird database file into a
// folder of scripts, through the engine's C interface only.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "command_line.h"
#include "paths/file_system_path.h"
#include "program_arguments.h"
#include "recovered_folder/folder_names.h"
#include "run_settings_override.h"
#include "terminal_display.h"
#include "vorldll.h"

namespace fs = std::filesystem;

namespace {

// Set by the signal handler and handed to the engine by address in main, which makes it the one
// link between Ctrl-C and a running recovery. It is volatile because it changes outside the normal
// flow of the program, and has static storage so that the address stays valid.
volatile unsigned char cancelByte = 0;

// A signal can land in the middle of an allocation or a print, so the handler does no more than
// store a byte and put the default action back. The message about the cancelled run comes later,
// from ExitCodeFor.
extern "C" void OnInterrupt(int) {
  cancelByte = 1;
  // A second Ctrl-C ends the program at once.
  std::signal(SIGINT, SIG_DFL);
}

// The engine hands back the context pointer it was given. The cast holds because main and Carve
// both pass the address of a TerminalDisplay; another type there would compile and then misbehave.
void OnStatus(const char* text, void* context) { static_cast<TerminalDisplay*>(context)->Status(text); }

void OnProgress(const char*, int32_t percent, void* context) {
  static_cast<TerminalDisplay*>(context)->Progress(percent);
}

// Makes an entry just for options that were given, so that the user's own setting stands for the
// others. Without such options the map is empty and RunSettingsOverride does nothing. The log file
// and the carve options are not here: they steer the calls in main and Carve directly.
std::map<std::string, std::string> SettingsOverrides(const CommandLine& line) {
  std::map<std::string, std::string> overrides;
  // Made absolute while the current folder is still known to be the user's: "blobs" typed in /work
  // becomes /work/blobs, which means the same wherever the setting is read.
  if (line.blobFolder) overrides["BLOB_PATH"] = paths::Utf8Path(fs::absolute(paths::FileSystemPath(*line.blobFolder)));
  if (line.tableCommand) overrides["CREATE_COMMAND"] = *line.tableCommand;
  if (line.lowLevel) overrides["LL_RECOVERY"] = "1";
  if (line.followFilePaths) overrides["FOLLOW_FILE_PATHS"] = "1";
  if (line.delta) overrides["DELTA_FILE"] = paths::Utf8Path(fs::absolute(paths::FileSystemPath(*line.delta)));
  if (line.versions) overrides["OLD_VERSIONS"] = "1";
  if (line.keepSuspectValues) overrides["KEEP_SUSPECT_VALUES"] = "1";
  if (line.anonymise) overrides["ANONYMISE_REPORT"] = "1";
  if (line.inspect) overrides["INSPECT_ONLY"] = "1";
  return overrides;
}

// The settings file holds one NAME=value per line, so a value with a line break would spill into a
// line of its own and be read as another setting. The names need no such test, as they are
// literals in SettingsOverrides.
bool HasLineBreak(const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values)
    if (value.find_first_of("\r\n") != std::string::npos) return true;
  return false;
}

// The value of the results' row of that name; empty when there is none.
std::string ResultValue(const VorlTextList* names, const VorlTextList* values, const char* name) {
  if (names == nullptr || values == nullptr) return {};
  // Stops at the end of the shorter list, and the first row of that name wins.
  for (int32_t i = 0; i < names->count && i < values->count; ++i)
    if (std::strcmp(names->texts[i], name) == 0) return values->texts[i];
  return {};
}

// version: the results' Version; failure: their Write failure.
int ExitCodeFor(int32_t result, const CommandLine& line, const std::string& version, const std::string& failure) {
  switch (result) {
    case VORL_OK:
      return 0;
    case VORL_CANNOT_OPEN_FILE:
      std::fprintf(stderr, "kestrune: cannot open the input file %s for reading\n", line.database.c_str());
      return 4;
    case VORL_CANNOT_OPEN_DATABASE:
      std::fprintf(stderr,
                   "kestrune: %s holds no readable database (no valid page size or catalogue); "
                   "see the log for details\n",
                   line.database.c_str());
      return 3;
    case VORL_UNSUPPORTED_VERSION:
      std::fprintf(stderr, "kestrune: %s is a database of %s, which this version does not read; nothing was written\n",
                   line.database.c_str(), version.c_str());
      return 6;
    case VORL_PARTIAL_RECOVERY:
      std::fprintf(stderr,
                   "kestrune: partial recovery: rows, blobs or objects were lost or guessed; the results above "
                   "say which\n");
      return 7;
    case VORL_INTERNAL_FAILURE:
      std::fprintf(stderr,
                   "kestrune: the recovery stopped on an internal failure of the engine, not on the file; "
                   "the scripts written so far stay in the recovered folder; see the log for details\n");
      return 5;
    case VORL_CANNOT_WRITE_OUTPUT:
      std::fprintf(stderr,
                   "kestrune: cannot write %s; the run stopped there and its recovered folder is incomplete "
                   "(no %s)\n",
                   failure.empty() ? line.outputFolder.c_str() : failure.c_str(), VORL_COMPLETION_MARKER);
      return 8;
    case VORL_CANCELLED:
      std::fprintf(stderr, "kestrune: cancelled; the scripts written so far stay in the recovered folder\n");
      // The shell's convention for a program ended by a signal: 128 plus 2, the number of SIGINT.
      return 130;
    default:
      std::fprintf(stderr, "kestrune: the recovery failed with code %d\n", result);
      return 1;
  }
}

// Each copy's run has its own results, log and report.json in its folder;
// the exit status is the worst of them.
int Carve(const CommandLine& line, TerminalDisplay& display) {
  const int32_t result = CarveRecover(line.database.c_str(), line.outputFolder.c_str(), line.carveFillStale ? 1 : 0,
                                      OnStatus, OnProgress, &display);
  display.Finish();
  const std::string folder = LastCarveFolder();
  if (!folder.empty()) std::printf("\nCarved folder: %s\n", folder.c_str());
  // Caught before ExitCodeFor, whose text for this code speaks of one database without a page size
  // or catalogue; here the input is an image in which none was found. The status is 3 either way.
  if (result == VORL_CANNOT_OPEN_DATABASE) {
    std::fprintf(stderr, "kestrune: no database was found in %s\n", line.database.c_str());
    return 3;
  }
  return ExitCodeFor(result, line, {}, {});
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto line = ParseCommandLine(ProgramArguments(argc, argv), error);
  if (!line) {
    std::fprintf(stderr, "kestrune: %s\n\n%s", error.c_str(), kUsageText);
    return 2;
  }
  if (line->version) {
    std::printf("kestrune %s\n", KESTRUNE_VERSION);
    return 0;
  }
  if (line->help) {
    std::fputs(kUsageText, stdout);
    return 0;
  }
  auto overrides = SettingsOverrides(*line);
  if (HasLineBreak(overrides)) {
    std::fprintf(stderr, "kestrune: option values cannot hold line breaks\n");
    return 2;
  }
  std::error_code folderError;
  const fs::path outputFolder = paths::FileSystemPath(line->outputFolder);
  // The return value is no use as a test, since it is false for a folder that already exists;
  // is_directory below decides. Passing an error_code makes both calls report failure without
  // throwing.
  fs::create_directories(outputFolder, folderError);
  if (!fs::is_directory(outputFolder, folderError)) {
    std::fprintf(stderr, "kestrune: cannot create the output folder %s\n", line->outputFolder.c_str());
    return 2;
  }
  std::string logFile = line->logFile.value_or(paths::Utf8Path(outputFolder / recovered_folder::kHostLog));

  // Must exist before the engine is called and outlive the call, because the engine reads its
  // settings through the copy made here.
  RunSettingsOverride settings(overrides);
  // The engine knows the flag before the handler is installed; until then Ctrl-C simply ends the
  // program.
  SetBreakFlag(&cancelByte);
  std::signal(SIGINT, OnInterrupt);

  TerminalDisplay display(stdout);
  if (line->carve) return Carve(*line, display);
  int32_t result = FileRecover(line->database.c_str(), line->outputFolder.c_str(), nullptr, OnStatus,
                               OnProgress, &display, logFile.c_str());
  // Closes the bar's line, so that the results start on a fresh one.
  display.Finish();

  const VorlTextList *names, *values, *ratings, *descriptions;
  RecoveryResults(&names, &values, &ratings, &descriptions);
  display.PrintResults(names, values, ratings, descriptions);
  // The engine's own word on what it made: another run's folder or a log
  // that went elsewhere is never named as this run's.
  const std::string recovered = LastRecoveredFolder();
  if (!recovered.empty()) {
    std::printf("\n%s folder: %s\n", line->inspect ? "Report" : "Recovered", recovered.c_str());
  }
  const std::string writtenLog = LastLogFile();
  // When no log was written, writtenLog is empty and the last %s adds nothing to the message.
  if (writtenLog != logFile)
    std::fprintf(stderr, "kestrune: the log could not be written to %s; %s%s\n", logFile.c_str(),
                 writtenLog.empty() ? "no log was written" : "it went to ", writtenLog.c_str());
  std::printf("Log file: %s\n", writtenLog.empty() ? "none" : writtenLog.c_str());
  return ExitCodeFor(result, *line, ResultValue(names, values, "Version"), ResultValue(names, values, "Write failure"));
}
