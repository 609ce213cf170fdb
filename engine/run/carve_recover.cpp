/*
 * Finds the databases in an image and recovers each in a folder of its own. RunCarveRecover makes
 * the run's folder, scans the image, plans the copies from the scan and writes the account of
 * both; then RecoverCopy assembles one planned copy after another and hands it to RunFileRecover.
 * The run's result is the worst that the scan or a copy gave. The run's folder is kept in
 * carveFolder, which must be set before the first copy is recovered and stays set after the run.
 */
#include "run/carve_recover.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "carve/assembled_file.h"
#include "carve/carve_plan.h"
#include "carve/image_scan.h"
#include "paths/file_system_path.h"
#include "platform/numbered_folder.h"
#include "platform/private_files.h"
#include "platform/read_only_file.h"
#include "run/file_recover.h"
#include "run/run_state.h"

namespace {

namespace fs = std::filesystem;

// UTF-8 path of the current or last run's folder, shared by RunCarveRecover, which sets it, and
// RecoverCopy, which builds on it.
std::string carveFolder;

// Passes lines of text to the caller's status callback, or drops them when there is none.
class CarveStatus {
 public:
  CarveStatus(StatusCallback status, void* context) : status_(status), context_(context) {}
  void Line(const std::string& text) const {
    // At most 1023 bytes are passed on. The text is a temporary, so the callback must copy what it
    // wants to keep.
    if (status_ != nullptr) status_(text.substr(0, 1023).c_str(), context_);
  }

 private:
  StatusCallback status_;
  void* context_;
};

std::string Join(const fs::path& folder, const std::string& name) { return paths::Utf8Path(folder / name); }

// Empty, or the path that could not be written and why.
std::string WriteNewText(const std::string& path, const std::string& text) {
  const platform::OpenedFile opened = platform::CreateNewFile(path, "wb");
  if (opened.file == nullptr) return path + ": " + std::strerror(opened.error);
  const bool written = std::fwrite(text.data(), 1, text.size(), opened.file) == text.size();
  // Saved before fclose, which may change errno: a short write is reported with its own error, a
  // failed close with that of the close.
  const int error = errno;
  if (std::fclose(opened.file) != 0 || !written) return path + ": " + std::strerror(written ? errno : error);
  return {};
}

// One summary line for the scan, then the plan's own log, a line each.
std::string PlanText(const carve::ImageScan& scan, const carve::CarvePlan& plan, const std::string& imagePath) {
  std::string text = "Image " + imagePath + ": " + std::to_string(scan.bytesRead) + " bytes read, " +
                     std::to_string(scan.pages.size()) + " places that look like pages, " +
                     std::to_string(scan.headers.size()) + " header pages, " + std::to_string(plan.copies.size()) +
                     " copies assembled" + (scan.readFailed ? "; a read failed and the scan stopped there" : "") +
                     "\n";
  for (const auto& line : plan.log) text += line + "\n";
  return text;
}

// The worse of two results: a cancel, then a failure to write, one of the
// engine, a partial recovery, then none.
int32_t Worse(int32_t a, int32_t b) {
  auto rank = [](int32_t result) {
    switch (result) {
      case VORL_OK: return 0;
      case VORL_PARTIAL_RECOVERY: return 1;
      case VORL_CANNOT_OPEN_DATABASE: return 2;
      case VORL_UNSUPPORTED_VERSION: return 3;
      case VORL_INTERNAL_FAILURE: return 4;
      case VORL_CANNOT_WRITE_OUTPUT: return 5;
      // Codes not named above rank highest, a cancel among them.
      default: return 6;
    }
  };
  // On equal rank the first result stays, so an earlier copy's result is kept.
  return rank(a) >= rank(b) ? a : b;
}

// Recovers one copy in "copy N" under the run's folder, with index counted from 1. That folder
// holds the account, the assembled database, the log and whatever the recovery writes.
int32_t RecoverCopy(const platform::ReadOnlyFile& image, const carve::CarvedCopy& copy, size_t index,
                    const char* imagePath, const CarveStatus& lines, StatusCallback status,
                    ProgressCallback progress, void* context) {
  const fs::path folder = paths::FileSystemPath(carveFolder) / ("copy " + std::to_string(index));
  if (platform::CreateNewFolder(paths::Utf8Path(folder)) != 0) return VORL_CANNOT_WRITE_OUTPUT;
  const std::string database = Join(folder, "carved.fdb");
  // Written before the assembly, so the account of the copy is there even when assembling fails.
  if (auto failure = WriteNewText(Join(folder, "carve.txt"), carve::CopyAccount(copy, imagePath)); !failure.empty()) {
    lines.Line("Cannot write " + failure);
    return VORL_CANNOT_WRITE_OUTPUT;
  }
  if (auto failure = carve::AssembleCopy(image, copy, database); !failure.empty()) {
    lines.Line("Cannot assemble " + failure);
    return VORL_CANNOT_WRITE_OUTPUT;
  }
  lines.Line("Copy " + std::to_string(index) + ": assembled " + std::to_string(copy.pages.size()) + " pages into " +
             database + ", " + std::to_string(copy.missing.size()) + " missing; recovering it");
  int32_t result = RunFileRecover(database.c_str(), paths::Utf8Path(folder).c_str(), status, progress, context,
                                  Join(folder, "kestrune.log").c_str());
  // Pages zeroed for want of a copy are losses even where the reading
  // found nothing of them to miss.
  if (result == VORL_OK && !copy.missing.empty()) result = VORL_PARTIAL_RECOVERY;
  // A page marked stale lowers a full success to partial as well; a worse result is left as it is.
  for (const auto& page : copy.pages)
    if (result == VORL_OK && page.stale) result = VORL_PARTIAL_RECOVERY;
  return result;
}

}  // namespace

// Refers to the live variable: the next run changes what the caller sees through it, so copy it to
// keep it.
const std::string& CarveFolderOfLastRun() { return carveFolder; }

int32_t RunCarveRecover(const char* imagePath, const char* outputFolder, bool fillStale, StatusCallback status,
                        ProgressCallback progress, void* context) {
  // Cleared before anything can fail, so a run that makes no folder does not show the previous
  // run's.
  carveFolder.clear();
  const CarveStatus lines(status, context);
  platform::ReadOnlyFile image;
  if (imagePath == nullptr || outputFolder == nullptr ||
      !image.Open(imagePath, platform::FileKinds::kRegularOrBlockDevice))
    return VORL_CANNOT_OPEN_FILE;
  const fs::path name = paths::FileSystemPath(imagePath).filename();
  const auto made =
      platform::CreateNumberedFolder(Join(paths::FileSystemPath(outputFolder), "Carved " + paths::Utf8Path(name)));
  if (made.path.empty()) return VORL_CANNOT_WRITE_OUTPUT;
  carveFolder = made.path;

  const CancelFlag cancel(TheRunState().CancelFlag);
  lines.Line("Searching the image for database pages");
  carve::ImageScan scan;
  try {
    scan = carve::ScanImage(image, cancel, [&](uint64_t done, uint64_t total) {
      // Whole percent, rounded down: 3 of 8 gives 37. A total of zero is skipped, as it cannot be
      // divided by.
      if (progress != nullptr && total > 0) progress(nullptr, static_cast<int32_t>(done * 100 / total), context);
    });
  } catch (const EngineError&) {
    // An EngineError out of the scan is taken as a cancel; a failed read is reported through
    // scan.readFailed instead, and the pages found until then are still used.
    return VORL_CANCELLED;
  }
  // One buffer for all the planner's reads, so a view handed out holds only until the next read. A
  // failed read gives an empty view, a short one only the bytes read.
  std::vector<uint8_t> page;
  const carve::CarvePlan plan = carve::PlanCopies(
      scan,
      [&](uint64_t offset, uint32_t size) {
        page.resize(size);
        const int64_t read = image.ReadAt(offset, page.data(), size);
        return ByteView(page.data(), read > 0 ? static_cast<size_t>(read) : 0);
      },
      fillStale);
  // Written before the check for no copies, so that an image without a database still leaves an
  // account.
  if (auto failure = WriteNewText(Join(carveFolder, "carve.txt"), PlanText(scan, plan, imagePath));
      !failure.empty()) {
    lines.Line("Cannot write " + failure);
    return VORL_CANNOT_WRITE_OUTPUT;
  }
  lines.Line("Found " + std::to_string(plan.copies.size()) + " database copies in " + std::to_string(scan.bytesRead) +
             " bytes; the account is in " + Join(carveFolder, "carve.txt"));
  if (plan.copies.empty()) return VORL_CANNOT_OPEN_DATABASE;
  // A scan that stopped early may have missed pages, so the run can be partial at best.
  int32_t result = scan.readFailed ? VORL_PARTIAL_RECOVERY : VORL_OK;
  for (size_t index = 0; index < plan.copies.size(); ++index) {
    if (cancel.IsSet()) return VORL_CANCELLED;
    // A copy that fails does not stop the run; the next ones are still tried, and Worse keeps the
    // failure for the end.
    result = Worse(result, RecoverCopy(image, plan.copies[index], index + 1, imagePath, lines, status, progress,
                                       context));
  }
  return result;
}
