#include "run/file_recover.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "database/database.h"
#include "logger/logger.h"
#include "platform/platform.h"
#include "platform/read_only_file.h"
#include "run/ods_version_reader.h"
#include "run/progress_reporter.h"
#include "run/recovered_folder_name.h"
#include "run/result_lists.h"
#include "run/run_settings.h"
#include "run/run_state.h"
#include "run/stage_texts.h"

namespace {

unsigned char engineCancelByte = 0;

class StatusLines {
 public:
  StatusLines(StatusCallback callback, void* context) : callback_(callback), context_(context) {}

  void Send(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (callback_ == nullptr) return;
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

// The size text rounds down to whole kilobytes.
std::string SizeText(int64_t size) {
  uint64_t rounded = static_cast<uint64_t>(size) / 1024 * 1024;
  return std::to_string(rounded) + " bytes";
}

void ResetRunState(const char* password) {
  RunState& run = TheRunState();
  run.RunPassword = ChooseRunPassword(password);
  if (run.CancelFlag == nullptr) run.CancelFlag = &engineCancelByte;
  run.RecoveredFolder.clear();
  run.OdsVersion = {};
}

// Reads the size and the version bytes of the input file; -4 when it cannot be opened.
int32_t InspectInputFile(const char* inputPath) {
  platform::ReadOnlyFile file;
  if (inputPath == nullptr || !file.Open(inputPath)) {
    Log().Error("Cannot physically open file!");
    return VORL_CANNOT_OPEN_FILE;
  }
  int64_t size = file.Size();
  if (size < 0) size = 0;
  Log().Info("File opened successfully");
  Log().Info("Input file size (low DWORD): ", static_cast<int32_t>(static_cast<uint32_t>(size)));
  std::string sizeText = SizeText(size);
  AddResultRow("File", inputPath, "", "");
  AddResultRow("Size", sizeText.c_str(), "", "");
  AddResultRow("Type", "Interbase Database", "", "");
  OdsVersion ods = ReadOdsVersion(file);
  TheRunState().OdsVersion = ods;
  Log().InfoFormat("ODS_Version is %d.%d type = %X", ods.major, ods.minor, ods.type);
  return VORL_OK;
}

void PrepareOutputFolders() {
  RunState& run = TheRunState();
  EnsureFolder(run.RecoveredFolder);
  if (!run.BlobFolder) {
    std::string blobFolder = run.RecoveredFolder + platform::kPathSeparator + "Blob";
    if (EnsureFolder(blobFolder)) run.BlobFolder = blobFolder;
  }
}

}  // namespace

void UseCancelFlag(volatile const unsigned char* flag) { TheRunState().CancelFlag = flag; }

int32_t RunFileRecover(const char* inputPath, const char* outputFolder, const char* password,
                       StatusCallback status, ProgressCallback progress, void* context,
                       const char* logFilePath) {
  ClearResults();
  ProgressReporter& reporter = TheProgressReporter();
  reporter.SetCallback(progress);
  reporter.SetContext(context);
  ResetRunState(password);
  ApplyUserSettings();

  StatusLines lines(status, context);
  lines.Pass(1, TheStageTexts().StageText1);
  RunState& run = TheRunState();
  run.RecoveredFolder = RecoveredFolderName(outputFolder != nullptr ? outputFolder : "",
                                            inputPath != nullptr ? inputPath : "",
                                            platform::ToLocalTime(platform::NowSeconds()));
  if (progress != nullptr) progress("", 0, context);

  if (logFilePath != nullptr && *logFilePath != '\0') Log().SetLogFile(logFilePath);
  Log().Info("Log file name:", logFilePath);
  Log().Info("Input file:", inputPath);
  Log().Info("Output file:", outputFolder);

  int32_t inspected = InspectInputFile(inputPath);
  if (inspected != VORL_OK) return inspected;
  if (progress != nullptr) progress("", 10, context);

  auto database = std::make_unique<CDatabase>();
  PrepareOutputFolders();
  lines.Done();
  lines.Pass(2, TheStageTexts().StageText2);

  if (database->Open(inputPath, outputFolder != nullptr ? outputFolder : "") != 0) {
    Log().Error("Cannot find any info in a database!");
    database->Close();
    return VORL_CANNOT_OPEN_DATABASE;
  }
  Log().Info("Database was Opened!");
  reporter.Report(5);

  database->Create();
  if (run.IsCancelled()) {
    database->Close();
    return VORL_CANCELLED;
  }
  lines.Done();
  lines.Pass(3, TheStageTexts().StageText3);
  reporter.Report(98);

  Log().Info("Cleaning up database...");
  database->Close();
  database.reset();
  Log().Info("Cleaning done!");
  lines.Done();
  reporter.Report(100);
  return VORL_OK;
}
