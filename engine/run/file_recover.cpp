#include "run/file_recover.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/database.h"
#include "logger/logger.h"
#include "pages/engine_error.h"
#include "pages/header_page.h"
#include "pages/ods_support.h"
#include "pages/page_layout.h"
#include "platform/file_identity.h"
#include "platform/numbered_folder.h"
#include "platform/platform.h"
#include "platform/private_files.h"
#include "platform/read_only_file.h"
#include "recovered_folder/folder_names.h"
#include "run/blob_folder_record.h"
#include "run/chain_file_rows.h"
#include "run/delta_rows.h"
#include "run/completion_marker.h"
#include "run/header_check.h"
#include "run/lost_version.h"
#include "run/progress_reporter.h"
#include "run/quarantine_file.h"
#include "run/recovered_folder_name.h"
#include "run/report_files.h"
#include "run/result_lists.h"
#include "run/run_report.h"
#include "run/run_settings.h"
#include "run/run_state.h"
#include "run/stage_texts.h"
#include "scripts/loss_account.h"
#include "scripts/pass_rating.h"
#include "scripts/progress_plan.h"
#include "scripts/recovery_scripts.h"

namespace {

// Stands in when the host has given no cancel flag, so that the pointer in RunState is not null
// during a run. Nothing here sets it.
unsigned char engineCancelByte = 0;

class StatusLines {
 public:
  StatusLines(StatusCallback callback, void* context) : callback_(callback), context_(context) {}

  // The format is counted as argument 2 because the hidden object pointer is the first. Without a
  // callback nothing is formatted.
  void Send(const char* format, ...) KESTRUNE_PRINTF_FORMAT(2, 3) {
    if (callback_ == nullptr) return;
    // Longer lines are cut to 1023 characters and a terminator. The buffer lives only for the
    // callback, so a host that wants to keep the text must copy it.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    callback_(line, context_);
  }

  void Pass(int number, const char* stage) {
    Send("%s %d: %s...", TheStageTexts().PassText, number, stage);
  }
  void Done() { Send("%s", TheStageTexts().DoneText); }

 private:
  StatusCallback callback_;
  void* context_;
};

// The passes report to the host through the progress reporter and the
// result lists, and to the run's report.
class RunObserver : public ScriptObserver {
 public:
  explicit RunObserver(RunReport& report) : report_(report) {}
  void Progress(int32_t percent) override { TheProgressReporter().Report(percent); }
  void AddResult(const char* name, const std::string& value, const char* rating, const char* description) override {
    AddResultRow(name, value.c_str(), rating, description);
  }
  void RateFile(const char* code) override { SetFirstRowRating(code); }
  void Lost(const LossAccount& losses) override { report_.losses.Add(losses); }
  void Account(const TableAccount& account) override { report_.tables.push_back(account); }
  void Objects(const ObjectCount& count) override { report_.objects.push_back(count); }

 private:
  RunReport& report_;
};

// The size text rounds down to whole kilobytes.
std::string SizeText(int64_t size) {
  // 2500 bytes become 2 x 1024 = 2048, and anything under 1024 shows as 0. The size must not be
  // negative, which InspectInputFile sees to.
  uint64_t rounded = static_cast<uint64_t>(size) / 1024 * 1024;
  return std::to_string(rounded) + " bytes";
}

void ResetRunState() {
  RunState& run = TheRunState();
  if (run.CancelFlag == nullptr) run.CancelFlag = &engineCancelByte;
  run.RecoveredFolder.clear();
  run.LogFile.clear();
  run.OdsVersion = {};
  run.PageSize = 0;
  run.SqlDialect.reset();
  run.VersionGuessed = false;
}

// VORL_UNSUPPORTED_VERSION, with the version in the results, for a file
// whose layouts the engine does not know.
int32_t RefuseUnreadVersion(const OdsVersion& ods) {
  const OdsSupport support = SupportOf(ods);
  if (support == OdsSupport::kRead) return VORL_OK;
  const std::string version = OdsText(ods);
  const char* why = "This version does not know the layouts of this on-disk structure";
  Log().ErrorFormat("%s: not read. %s; no scripts are written.", version.c_str(), why);
  AddResultRow("Version", version.c_str(), "Not supported", why);
  return VORL_UNSUPPORTED_VERSION;
}

// The page size and the version to read the file with: its header checked
// against its pages, or its pages alone where the header is lost. A run
// cancelled while the pages are read keeps the header's and ends where the
// files open, as every cancelled run does; -6 for a version the engine does
// not read.
int32_t SettleStructure(const platform::ReadOnlyFile& file, const char* inputPath, const ByteView& header,
                        FileFacts& facts) {
  RunState& run = TheRunState();
  run.OdsVersion = ReadOdsVersion(header);
  Log().InfoFormat("ODS_Version is %d.%d type = %X", run.OdsVersion.major, run.OdsVersion.minor, run.OdsVersion.type);
  try {
    if (header.U8(layout::kPageTypeOffset) != layout::kHeaderPageType) {
      facts.headerLost = true;
      facts.header = HeaderState::kInferred;
      run.OdsVersion = InferLostVersion(file, inputPath);
      return VORL_OK;
    }
    const FileStructure structure = CheckHeader(file, inputPath, header);
    const bool agreed = structure.ods == run.OdsVersion && structure.pageSize == ReadPageSize(header);
    facts.header = agreed ? HeaderState::kChecked : HeaderState::kInferred;
    run.OdsVersion = structure.ods;
    run.PageSize = structure.pageSize;
  } catch (const EngineError& error) {
    if (error.IsCancel()) return VORL_OK;
    Log().ErrorFormat("Reading the pages for the header's check stopped: %s; the header is taken", error.what());
  }
  run.SqlDialect = ReadSqlDialect(header, run.OdsVersion);
  return RefuseUnreadVersion(run.OdsVersion);
}

// Reads the size of the input file and settles its page size and version
// from its header and pages; -4 when it cannot be opened, -6 when it is of
// a version the engine does not read.
int32_t InspectInputFile(const char* inputPath, FileFacts& facts) {
  platform::ReadOnlyFile file;
  if (inputPath == nullptr || !file.Open(inputPath, platform::FileKinds::kRegularOrBlockDevice)) {
    Log().Error("Cannot physically open file!");
    if (file.RefusedKind()) Log().Error("It is no regular file or disk (a folder, a FIFO, a socket or a device)");
    return VORL_CANNOT_OPEN_FILE;
  }
  int64_t size = file.Size();
  if (size < 0) size = 0;
  facts.path = inputPath;
  facts.size = size;
  Log().Info("File opened successfully");
  Log().Info("Input file size (low DWORD): ", static_cast<int32_t>(static_cast<uint32_t>(size)));
  std::string sizeText = SizeText(size);
  AddResultRow("File", inputPath, "", "");
  AddResultRow("Size", sizeText.c_str(), "", "");
  AddResultRow("Type", "Interbase Database", "", "");
  // A short or unreadable header reads as zeros.
  uint8_t header[layout::kHeaderReadSize] = {};
  file.ReadAt(0, header, sizeof header);
  return SettleStructure(file, inputPath, ByteView(header, sizeof header), facts);
}

// The first file or folder of the output that could not be written ends the
// run: logged, and named in the results for the host. failure: "<path>:
// <system error>".
int32_t StopOnWriteFailure(const std::string& failure) {
  Log().ErrorFormat("The recovered output cannot be written: %s; the run stops here", failure.c_str());
  AddResultRow("Write failure", failure.c_str(), "Failed", "The run stopped here; the recovered folder is incomplete");
  return VORL_CANNOT_WRITE_OUTPUT;
}

int32_t StopOnWriteFailure(const std::string& path, int error) {
  return StopOnWriteFailure(path + ": " + platform::SystemErrorText(error));
}

// Makes this run's own folder under the name, or the next free numbered
// one, and its Blob folder; VORL_CANNOT_WRITE_OUTPUT when either cannot be made.
int32_t PrepareOutputFolders(const std::string& name) {
  RunState& run = TheRunState();
  const platform::NumberedFolder made = platform::CreateNumberedFolder(name);
  if (made.path.empty()) return StopOnWriteFailure(name, made.error);
  run.RecoveredFolder = made.path;
  Log().Info("Recovered folder:", run.RecoveredFolder.c_str());
  // An inspection writes no blob file anywhere.
  if (run.InspectOnly) {
    run.BlobFolder.reset();
    return VORL_OK;
  }
  if (!run.BlobFolder) {
    std::string blobFolder =
        run.RecoveredFolder + platform::kPathSeparator + recovered_folder::kBlobFolder;
    if (const int error = platform::CreateNewFolder(blobFolder); error != 0) return StopOnWriteFailure(blobFolder, error);
    run.BlobFolder = blobFolder;
    return VORL_OK;
  }
  if (!RecordBlobFolder(run.RecoveredFolder, *run.BlobFolder)) {
    return StopOnWriteFailure(run.RecoveredFolder + platform::kPathSeparator + recovered_folder::kBlobFolderRecord,
                              platform::LastSystemError());
  }
  if (!RecordCarries(*run.BlobFolder)) {
    Log().ErrorFormat("The blob folder %s holds a line end: the rebuild cannot hand it to the function library, "
                      "and its blobs will not load", run.BlobFolder->c_str());
  }
  return VORL_OK;
}

// Moves the log to the host's path, never onto the input file; says so on
// the status lines when the log had to go elsewhere.
void PlaceLog(const char* logFilePath, const char* inputPath, StatusLines& lines) {
  if (logFilePath == nullptr || *logFilePath == '\0') return;
  const std::optional<platform::FileIdentity> input =
      inputPath != nullptr ? platform::IdentityOfPath(inputPath) : std::nullopt;
  const LogPlacement placement = Log().SetLogFile(logFilePath, input);
  TheRunState().LogFile = placement.path;
  if (placement.refusal.empty()) return;
  lines.Send("The log cannot be written to %s (%s); %s%s", logFilePath, placement.refusal.c_str(),
             placement.path.empty() ? "no log is written" : "it goes to ", placement.path.c_str());
}

ScriptOptions OptionsOf(const RunState& run, const char* inputPath) {
  ScriptOptions options;
  options.recoveredFolder = run.RecoveredFolder;
  options.blobFolder = run.BlobFolder;
  options.tableCommand = run.TableCommand;
  options.inputPath = inputPath;
  options.otherVersions = run.OldVersions;
  options.keepSuspectValues = run.KeepSuspectValues;
  options.headerDialect = run.SqlDialect;
  options.inspectOnly = run.InspectOnly;
  return options;
}

// Opens the file chain and the delta, a file of it not read and the
// delta's changes not read being lost; false when the
// file holds no readable database or the run was cancelled while the files
// opened.
bool OpenFiles(CDatabase& database, const char* inputPath, const RunState& run, RunReport& report) {
  try {
    const ChainFilePaths paths = run.FollowFilePaths ? ChainFilePaths::kAsRecorded : ChainFilePaths::kBesidePrimary;
    if (database.OpenFiles(inputPath, paths, DeltaChoice{run.DeltaFile})) {
      report.losses.lostObjects += AddChainFileRows(database.Pages());
      report.delta = database.Pages().Delta();
      report.losses.Add(AddDeltaRows(report.delta));
      return true;
    }
  } catch (const EngineError& error) {
    Log().ErrorFormat("Opening the database stopped: %s", error.what());
  }
  Log().Error("Cannot find any info in a database!");
  return false;
}

// Reads the catalogue and writes the scripts: VORL_OK, VORL_CANCELLED,
// VORL_CANNOT_OPEN_DATABASE when the catalogue names no relation at all,
// VORL_CANNOT_WRITE_OUTPUT, or VORL_INTERNAL_FAILURE when something the
// engine did not expect escaped every handler.
int32_t RecoverDatabase(CDatabase& database, const ScriptOptions& options, bool lowLevel, RunReport& report) {
  try {
    database.ReadCatalogue(lowLevel);
    if (!database.HoldsRelations()) {
      Log().Error("No relation of a database could be read, not even from data pages: the file holds no readable "
                  "database");
      return VORL_CANNOT_OPEN_DATABASE;
    }
    Log().Info("Database was Opened!");
    TheProgressReporter().Report(progress_plan::kCatalogueRead);
    RunObserver observer(report);
    // Every table is described before the first script is written.
    const DatabaseDescription description = database.Describe();
    QuarantineFile quarantine;
    const int failedPasses =
        WriteRecoveryScripts(description, database.Rows(), database.Context(), options, observer, &quarantine);
    if (failedPasses > 0) Log().ErrorFormat("%d of the script passes failed; see above", failedPasses);
    report.quarantine = quarantine.Counts();
    // An inspection writes the reports alone: what a recovery would keep in
    // quarantine is counted, and none of it kept.
    if (options.inspectOnly) {
      report.quarantine.notKept = report.quarantine.records;
      report.quarantine.kept = report.quarantine.bytesKept = 0;
    } else {
      if (auto failure = WriteQuarantine(options.recoveredFolder, quarantine)) return StopOnWriteFailure(*failure);
      report.quarantine.written = report.quarantine.records != 0;
    }
    return VORL_OK;
  } catch (const EngineError& error) {
    if (error.IsCancel()) return VORL_CANCELLED;
    if (error.Code() == ErrorCode::kCannotWrite) return StopOnWriteFailure(error.what());
    Log().ErrorFormat("Internal failure: %s", error.what());
  } catch (const std::exception& error) {
    Log().ErrorFormat("Internal failure: %s", error.what());
  }
  return VORL_INTERNAL_FAILURE;
}

// Pages the scan left out as no part of the database: the results say how
// many, since the file holds more than the database.
void ReportForeignPages(const CDatabase& database) {
  const ForeignPages& foreign = database.DataPages().Foreign();
  if (!foreign.Any()) return;
  const std::string count = std::to_string(foreign.pastEnd + foreign.misnumbered) + " pages";
  AddResultRow("Pages past the end", count.c_str(), "",
               "Past the last page the database has in use (freed, or another database's), or numbered for another "
               "place: not read (see the log)");
}

// VORL_OK for a run that lost and guessed nothing; otherwise the log and the
// File row say it is partial, a File row rated Good by its tables alone
// becoming Average.
int32_t EndState(const LossAccount& losses) {
  if (!losses.Any()) return VORL_OK;
  Log().ErrorFormat("Partial recovery: %s; the result rows say where", losses.Text().c_str());
  const std::vector<std::string>& ratings = TheResultLists().ratings.Texts();
  if (!ratings.empty() && ratings.front() == RateLoss(0.0, false).code) SetFirstRowRating(RateLoss(0.0, true).code);
  return VORL_PARTIAL_RECOVERY;
}

// A file that changed while it was read gave pages of two states, and the
// pages after a cut none: the run is no whole recovery.
int32_t CheckInputUnchanged(const CDatabase& database) {
  const std::vector<std::string> changed = database.Pages().ChangedFiles();
  for (const std::string& file : changed) Log().ErrorFormat("The input changed during the run: %s", file.c_str());
  if (changed.empty()) return VORL_OK;
  AddResultRow("Input", "changed during the run", "Poor",
               "The database file changed while it was read: what was recovered may be incomplete or mixed");
  return VORL_PARTIAL_RECOVERY;
}

// The log's last word on the run: how it ended, and so whether its folder
// is complete.
const char* EndText(int32_t result) {
  switch (result) {
    case VORL_OK: return "Run complete: the recovered folder holds everything this run recovered";
    case VORL_PARTIAL_RECOVERY:
      return "Run complete, with losses: the recovered folder holds everything this run recovered, and the results "
             "say what could not be";
    case VORL_CANCELLED: return "Run cancelled by the user: the recovered folder is incomplete";
    case VORL_CANNOT_WRITE_OUTPUT: return "Run stopped: the recovered output could not be written; the folder is incomplete";
    case VORL_INTERNAL_FAILURE: return "Run stopped on an internal failure: the recovered folder is incomplete";
    default: return "Run ended without recovering: nothing to rebuild";
  }
}

// Every page's type and state for the report's page map: as the files give
// them, and damaged where a table's reading lost the page. A map that
// cannot be made leaves the report without one.
PageMap MapPages(const CDatabase& database, const RunReport& report) {
  try {
    PageMap map = ScanPageMap(database.Pages(), database.Context().cancel);
    for (const TableAccount& table : report.tables) {
      for (uint32_t page : table.losses.lostPageNumbers) map.MarkDamaged(page);
    }
    return map;
  } catch (const EngineError& error) {
    if (!error.IsCancel()) Log().ErrorFormat("The report's page map could not be made: %s", error.what());
  }
  return {};
}

// What the catalogue lost, the page size the pages were read with and the
// map of the pages, which the run's report takes before the database goes.
void NoteDatabase(const CDatabase& database, RunReport& report) {
  report.file.pageSize = database.Pages().PageSize();
  report.catalogue = database.CatalogueLost();
  report.pages = MapPages(database, report);
}

// The report, then the marker, of a run that ended normally: a folder
// marked complete holds its report.
std::optional<std::string> WriteEndFiles(RunReport& report, const char* state) {
  const RunState& run = TheRunState();
  report.ended = std::chrono::system_clock::now();
  report.versionGuessed = run.VersionGuessed;
  report.lowLevel = run.LowLevelRecovery;
  report.otherVersions = run.OldVersions;
  report.keepSuspectValues = run.KeepSuspectValues;
  if (auto failure = WriteReportFiles(run.RecoveredFolder, report, state, run.AnonymiseReport)) return failure;
  // An inspection's folder holds no recovery, so no marker calls it one.
  if (run.InspectOnly) return std::nullopt;
  return WriteCompletionMarker(run.RecoveredFolder, state);
}

// Marks a normally ended run's folder complete, last of all, and logs how
// the run ended; a report or marker that cannot be written makes the run a
// failure. A partial recovery wrote all it could: its folder is complete as
// written, and its marker says the recovery is partial.
int32_t EndRun(int32_t result, RunReport& report) {
  const RunState& run = TheRunState();
  bool ended = result == VORL_OK || result == VORL_PARTIAL_RECOVERY;
  // The log is written like every other file of the run: one that lost
  // lines ends it as a write failure, before the marker would say complete.
  if (ended && Log().WriteFailed()) {
    result = StopOnWriteFailure(run.LogFile + ": the log lost lines it could not write");
    ended = false;
  }
  if (ended && !run.RecoveredFolder.empty()) {
    const char* state = result == VORL_OK ? "complete" : "partial";
    if (const auto failure = WriteEndFiles(report, state)) {
      result = StopOnWriteFailure(*failure);
    } else {
      TheProgressReporter().Report(progress_plan::kEnded);
    }
  }
  if (result == VORL_OK) {
    Log().Info(EndText(result));
  } else {
    Log().Error(EndText(result));
  }
  return result;
}

// Every stage of the run, from the input file to the recovered folder.
int32_t RunStages(const char* inputPath, const char* outputFolder, StatusLines& lines, ProgressCallback progress,
                  void* context, const char* logFilePath, RunReport& report) {
  ProgressReporter& reporter = TheProgressReporter();
  lines.Pass(1, TheStageTexts().StageText1);
  RunState& run = TheRunState();
  const std::string folderName = RecoveredFolderName(outputFolder != nullptr ? outputFolder : "",
                                                     inputPath != nullptr ? inputPath : "",
                                                     platform::ToLocalTime(platform::NowSeconds()));
  if (progress != nullptr) progress("", 0, context);

  PlaceLog(logFilePath, inputPath, lines);
  Log().Info("Log file name:", logFilePath);
  Log().Info("Input file:", inputPath);
  Log().Info("Output file:", outputFolder);

  int32_t inspected = InspectInputFile(inputPath, report.file);
  if (inspected != VORL_OK) return inspected;
  report.file.ods = run.OdsVersion;
  report.file.dialect = run.SqlDialect;
  // The first two reach the host with an empty text, as they always have.
  reporter.Report(progress_plan::kInputRead, "");

  const ReadContext readContext{run.OdsVersion, CancelFlag(run.CancelFlag), Log(), run.PageSize};
  auto database = std::make_unique<CDatabase>(readContext);
  if (const int32_t prepared = PrepareOutputFolders(folderName); prepared != VORL_OK) return prepared;
  lines.Done();
  lines.Pass(2, TheStageTexts().StageText2);

  LossAccount& losses = report.losses;
  if (run.VersionGuessed) ++losses.guesses;
  if (!OpenFiles(*database, inputPath, run, report)) return VORL_CANNOT_OPEN_DATABASE;
  const int32_t recovered = RecoverDatabase(*database, OptionsOf(run, inputPath), run.LowLevelRecovery, report);
  if (recovered != VORL_OK) return recovered;
  NoteDatabase(*database, report);
  if (run.IsCancelled()) return VORL_CANCELLED;
  ReportForeignPages(*database);
  const int32_t inputState = CheckInputUnchanged(*database);
  lines.Done();
  lines.Pass(3, TheStageTexts().StageText3);
  reporter.Report(progress_plan::kCleaningUp);

  Log().Info("Cleaning up database...");
  database.reset();
  Log().Info("Cleaning done!");
  lines.Done();
  reporter.Report(progress_plan::kCleanedUp);
  const int32_t lossState = EndState(losses);
  return inputState != VORL_OK ? inputState : lossState;
}

}  // namespace

// The pointer is kept, not the byte's value, so the host's byte must stay valid for as long as
// runs may look at it.
void UseCancelFlag(volatile const unsigned char* flag) { TheRunState().CancelFlag = flag; }

int32_t RunFileRecover(const char* inputPath, const char* outputFolder, StatusCallback status, ProgressCallback progress, void* context,
                       const char* logFilePath) {
  RunReport report;
  report.started = std::chrono::system_clock::now();
  ClearResults();
  ProgressReporter& reporter = TheProgressReporter();
  reporter.SetCallback(progress);
  reporter.SetContext(context);
  ResetRunState();
  ApplyUserSettings();

  StatusLines lines(status, context);
  return EndRun(RunStages(inputPath, outputFolder, lines, progress, context, logFilePath, report), report);
}
