/*
 * Writes diagnostic lines to one current stream, normally a temporary early file first and then
 * the file given to SetLogFile or a fallback. The short calls format their text and end in Write,
 * which checks stream and level under the lock, adds a time and flushes; HexDump prints to the
 * stream itself under the same lock. The first real log receives the early text before new lines.
 * The mutex must be recursive, because SetLogFile and WriteMachineInfo log while holding it.
 */
#include "logger/logger.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "paths/file_system_path.h"
#include "platform/platform.h"
#include "platform/private_files.h"
#include "platform/settings_key.h"

namespace fs = std::filesystem;

namespace {

const char* const kLevelNames[] = {"ALL", "DEBUG", "INFO", "ERROR", "ASSERT"};
// Lower-case because EqualsIgnoringCase folds only its first argument.
const char* const kLevelWords[] = {"all", "debug", "info", "error", "assert"};
const char* const kBannerRule = "====================================================";

const char* LevelName(int level) {
  return level >= LOG_ALL && level <= LOG_ASSERT ? kLevelNames[level] : "";
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// The word's index in kLevelWords is the level itself, so "Error" matches entry 3 and gives
// LOG_ERROR. A missing key, a missing value or an unknown word leaves the fallback in force.
int ThresholdFromSettings(int fallback) {
  auto key = platform::SettingsKey::OpenUserKey();
  if (!key) return fallback;
  auto word = key->ReadString("LogLevel", 256);
  if (!word) return fallback;
  for (int level = LOG_ALL; level <= LOG_ASSERT; ++level)
    if (EqualsIgnoringCase(*word, kLevelWords[level])) return level;
  return fallback;
}

// Removes a file, or a folder with everything in it; failures are passed over.
void RemoveEntry(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& text, const char* suffix) {
  size_t n = std::strlen(suffix);
  // The size test comes first because the unsigned subtraction would wrap for a text shorter than
  // the suffix.
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

void FormatInto(char* buffer, size_t size, const char* format, va_list args) {
  std::vsnprintf(buffer, size, format, args);
}

std::string BuildDate() {
  // __DATE__ is already "Mmm dd yyyy" with the day right-aligned.
  return __DATE__;
}

}  // namespace

// PrepareProductFolder must run first, since the early log's path is built from productFolder_. It
// throws before any stream is open, so none is left to close.
Logger::Logger(std::string productShortName, int threshold)
    : lastStampTime_(platform::NowSeconds()), product_(std::move(productShortName)),
      threshold_(threshold) {
  threshold_ = ThresholdFromSettings(threshold_);
  PrepareProductFolder();
  OpenEarlyLog();
}

// Touches no folder and opens nothing, so current_ stays null and Enable has no effect until
// SetLogFile supplies a stream.
Logger::Logger(std::string productShortName, NoEarlyLog)
    : lastStampTime_(platform::NowSeconds()), product_(std::move(productShortName)),
      threshold_(ThresholdFromSettings(LOG_INFO)) {}

Logger* Logger::CreateWithoutEarlyLog(std::string productShortName) {
  return new Logger(std::move(productShortName), NoEarlyLog{});
}

Logger::~Logger() {
  std::lock_guard guard(lock_);
  // Until a real log is set both pointers name the same stream, which must be closed only once.
  // Closing comes before RemoveTempFiles because Windows may refuse to delete an open file.
  if (current_ != nullptr && current_ != early_) std::fclose(current_);
  if (early_ != nullptr) std::fclose(early_);
  current_ = early_ = nullptr;
  enabled_ = false;
  RemoveTempFiles();
}

void Logger::PrepareProductFolder() {
  std::string root = platform::EnvironmentValue("QUELLMARKTMP").value_or("");
  if (root.empty()) root = platform::SystemTempPath();
  while (root.size() > 1 && platform::IsPathSeparator(root.back())) root.pop_back();
  std::error_code error;
  if (!fs::is_directory(paths::FileSystemPath(root), error)) root = platform::SystemTempPath();
  if (root.empty() || !fs::is_directory(paths::FileSystemPath(root), error))
    throw std::runtime_error("no temporary folder for the log");

  productFolder_ = root + platform::kPathSeparator + "tmp_" + product_;
  // The temporary folder is shared: a folder or link of that name made by
  // someone else must not receive this user's log.
  if (const int refused = platform::MakePrivateFolder(productFolder_); refused != 0)
    throw std::runtime_error("the log's temporary folder " + productFolder_ +
                             " is not this user's own: " + platform::SystemErrorText(refused));
  // Left-overs of earlier runs that ended without cleaning up.
  for (const auto& entry : fs::directory_iterator(paths::FileSystemPath(productFolder_), error)) {
    std::string name = paths::Utf8Path(entry.path().filename());
    if (StartsWith(name, "tmp_") && EndsWith(name, ".dat")) RemoveEntry(entry.path());
  }
  nextTempNumber_ = 1;
}

std::string Logger::NextTempFilePath() {
  int number = nextTempNumber_++;
  std::string subfolder = productFolder_ + platform::kPathSeparator + "tmp_" + std::to_string(number / 100);
  std::error_code error;
  // Numbering starts at 1, so tmp_0 is made by number 1, while tmp_1 is made by number 100; hence
  // both remainders are tested.
  if (number % 100 == 0 || number % 100 == 1) {
    // Whatever else lies under the folder's name, a link above all, goes.
    const fs::path folder = paths::FileSystemPath(subfolder);
    if (fs::exists(fs::symlink_status(folder, error)) && !fs::is_directory(fs::symlink_status(folder, error)))
      fs::remove(folder, error);
    platform::MakePrivateFolder(subfolder);
  }
  std::string path = subfolder + platform::kPathSeparator + "tmp_" +
                     std::to_string(platform::ProcessId()) + "_" + std::to_string(number) + ".dat";
  // A left-over of a process of the same id; the file is then made anew.
  fs::remove(paths::FileSystemPath(path), error);
  tempFiles_.push_back(path);
  return path;
}

// current_ must be set before Enable, which ignores a logger without a stream, and Enable must
// precede WriteMachineInfo or its lines would be dropped. If the file cannot be created, the
// logger stays without a stream and drops lines.
void Logger::OpenEarlyLog() {
  earlyPath_ = NextTempFilePath();
  // Read back when the real log starts, so written and read through one stream.
  early_ = platform::CreateNewFile(earlyPath_, "w+b").file;
  if (early_ == nullptr) return;
  current_ = early_;
  Enable();
  WriteMachineInfo();
  earlyActive_ = true;
}

void Logger::RemoveTempFiles() {
  for (const auto& path : tempFiles_) {
    RemoveEntry(paths::FileSystemPath(path));
    std::error_code ignored;
    fs::remove(paths::FileSystemPath(path).parent_path(), ignored);  // only when empty
  }
  tempFiles_.clear();
}

bool Logger::IsLevelOn(int level) const { return enabled_ && level >= threshold_; }

// Gives a time only when two seconds have passed since the last one: after a stamp at second 100,
// a line at 101 gets empty text and one at 102 is stamped. It changes lastStampTime_, so callers
// hold lock_.
std::string Logger::TimeText() {
  int64_t now = platform::NowSeconds();
  if (now - lastStampTime_ < 2) return {};
  lastStampTime_ = now;
  platform::LocalTime t = platform::ToLocalTime(now);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

void Logger::Write(int level, const char* text) {
  // Read first, before locking or file calls can replace the last error.
  int systemError = platform::LastSystemError();
  std::lock_guard guard(lock_);
  if (current_ == nullptr || !IsLevelOn(level) || text == nullptr) return;
  std::string errorText;
  if (systemError != 0 && level == LOG_ASSERT) {
    std::string message = platform::SystemErrorText(systemError).substr(0, 1023);
    // A line break in the system's message would split the log line. Error 5 with "Access is
    // denied.\r\n" becomes "{0x00000005| Access is denied.}"; a message without a break is kept
    // whole.
    message = message.substr(0, message.find_first_of("\r\n"));
    char buffer[1100];
    if (message.empty())
      std::snprintf(buffer, sizeof buffer, "{0x%08x| <FormatMessage fail>}", systemError);
    else
      std::snprintf(buffer, sizeof buffer, "{0x%08x| %s}", systemError, message.c_str());
    errorText = buffer;
  }
  std::string time = TimeText();
  std::fprintf(current_, "%6s %s | %s %s\n", LevelName(level), time.c_str(), text, errorText.c_str());
  // Flushing each line hands it to the system before a crash can lose it, and lets WriteFailed see
  // a full disk at once.
  std::fflush(current_);
}

bool Logger::WriteFailed() {
  std::lock_guard guard(lock_);
  return current_ != nullptr && std::ferror(current_) != 0;
}

void Logger::Debug(const char* text) { Write(LOG_DEBUG, text); }
void Logger::Info(const char* text) { Write(LOG_INFO, text); }
void Logger::Error(const char* text) { Write(LOG_ERROR, text); }

// Tests the level before formatting to spare the work; Write tests it again under the lock. The
// result looks like "GetTempPath [/tmp]", cut to 4095 characters. For a null value the format has
// no second %s, and printf ignores the surplus argument.
void Logger::WriteComposed(int level, const char* text, const char* value) {
  if (!IsLevelOn(level) || text == nullptr) return;
  char message[4096];
  std::snprintf(message, sizeof message, value != nullptr ? "%s [%s]" : "%s [null]", text, value);
  Write(level, message);
}

void Logger::WriteComposed(int level, const char* text, int32_t value) {
  if (!IsLevelOn(level) || text == nullptr) return;
  char message[4096];
  std::snprintf(message, sizeof message, "%s [%ld]", text, static_cast<long>(value));
  Write(level, message);
}

void Logger::Info(const char* text, const char* value) { WriteComposed(LOG_INFO, text, value); }
void Logger::Error(const char* text, const char* value) { WriteComposed(LOG_ERROR, text, value); }
void Logger::Info(const char* text, int32_t value) { WriteComposed(LOG_INFO, text, value); }
void Logger::Error(const char* text, int32_t value) { WriteComposed(LOG_ERROR, text, value); }

// Only logs: the caller carries on after a failed condition. LOG_ASSERT is the highest level the
// setting can name, so no LogLevel word silences these lines.
void Logger::Assert(bool condition, const char* text, int32_t number) {
  if (!condition) WriteComposed(LOG_ASSERT, text, number);
}

void Logger::InfoFormat(const char* format, ...) {
  if (!IsLevelOn(LOG_INFO) || format == nullptr) return;
  // Longer text is cut to 16383 characters.
  char message[16384];
  va_list args;
  va_start(args, format);
  FormatInto(message, sizeof message, format, args);
  va_end(args);
  Write(LOG_INFO, message);
}

void Logger::ErrorFormat(const char* format, ...) {
  if (!IsLevelOn(LOG_ERROR) || format == nullptr) return;
  char message[16384];
  va_list args;
  va_start(args, format);
  FormatInto(message, sizeof message, format, args);
  va_end(args);
  Write(LOG_ERROR, message);
}

// count is in units, so unit 4 reads 4 * count bytes, and a unit other than 1 or 4 writes nothing.
// The lock is held throughout so that other threads' lines cannot split the dump. Null data with a
// count of 0 gives an empty dump.
void Logger::HexDump(int level, const void* data, uint32_t count, int unit, bool absoluteOffsets) {
  std::lock_guard guard(lock_);
  if (current_ == nullptr || !enabled_ || (unit != 1 && unit != 4) || !IsLevelOn(level)) return;
  std::string time = TimeText();
  std::fprintf(current_, "%6s %s | %s\n", LevelName(level), time.c_str(), "binary data starts...");
  if (data == nullptr && count != 0) {
    std::fprintf(current_, "The binary data here seems to be an invalid memory block\n");
    std::fprintf(current_, "There is no way to show it, the pointer was 0x%08X\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
  } else {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uintptr_t base = absoluteOffsets ? reinterpret_cast<uintptr_t>(data) : 0;
    if (unit == 1) {
      for (uint32_t row = 0; row < count; row += 16) {
        char text[128];
        // Blanks keep the character column in place on a short last row. Byte i has its digits at
        // 3 * i and its character at 50 + i: 0x4B as byte 2 puts "4B" at 6 and 7 and "K" at 52.
        std::memset(text, ' ', 127);
        text[127] = '\0';
        for (uint32_t i = 0; i < 16 && row + i < count; ++i) {
          unsigned char b = bytes[row + i];
          static const char kHex[] = "0123456789ABCDEF";
          text[3 * i] = kHex[b >> 4];
          text[3 * i + 1] = kHex[b & 15];
          text[50 + i] = (b >= 20 && b <= 127) ? static_cast<char>(b) : '.';
        }
        std::fprintf(current_, "  %08X %s\n", static_cast<unsigned>(base + row), text);
      }
    } else {
      for (uint32_t i = 0; i < count; ++i) {
        // Four words make a row, so with relative offsets word 4 opens the second row at 00000010.
        if (i % 4 == 0) std::fprintf(current_, "\n  %08X:\t", static_cast<unsigned>(base + 4 * i));
        uint32_t value;
        // Copied because data need not be aligned for a uint32_t; the value shows in the machine's
        // own byte order.
        std::memcpy(&value, bytes + 4 * i, sizeof value);
        std::fprintf(current_, "%08X  ", value);
      }
      std::fprintf(current_, "\n");
    }
  }
  std::fprintf(current_, "%6s %s | %s\n", LevelName(level), TimeText().c_str(), "binary data ends.\n");
  std::fflush(current_);
}

void Logger::InfoHex(const void* data, uint32_t length) { HexDump(LOG_INFO, data, length, 1, false); }

void Logger::Enable() {
  if (current_ != nullptr) enabled_ = true;
}

// The stream stays open, so Enable can resume in the same file.
void Logger::Disable() { enabled_ = false; }

void Logger::WriteMachineInfo() {
  // Held across all the lines to keep the block unbroken.
  std::lock_guard guard(lock_);
  Info(" ");
  Info(kBannerRule);
  Info("============== LOGGER MACHINE INFO =================");
  Info(kBannerRule);
  Info("__DATE__", BuildDate().c_str());
  Info("__TIME__", __TIME__);
  platform::LocalTime t = platform::ToLocalTime(platform::NowSeconds());
  char today[64];
  std::snprintf(today, sizeof today, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                t.minute, t.second);
  Info("Today is", today);
  if (auto folder = platform::CurrentDirectory()) Info("GetCurrentDirectory", folder->substr(0, 4095).c_str());
  Info("GetTempPath", platform::SystemTempPath().substr(0, 4095).c_str());
  if (auto value = platform::EnvironmentValue("QUELLMARKTMP")) Info("%%QUELLMARKTMP%%", value->c_str());
  if (auto name = platform::ComputerName()) Info("GetComputerName", name->c_str());
  Info(kBannerRule);
}

namespace {

// The log file at path, or nullptr with why in refusal.
std::FILE* OpenLog(const std::string& path, const std::optional<platform::FileIdentity>& notThis, bool mustBeOwn,
                   std::string& refusal) {
  platform::OpenedFile opened = platform::OpenLogForAppend(path);
  if (opened.file == nullptr) {
    refusal = platform::SystemErrorText(opened.error);
    return nullptr;
  }
  // Identity and owner are asked of the opened stream, not the path, so the database is recognised
  // under another name too. A refused stream is closed here; an accepted one belongs to the
  // caller.
  if (notThis && platform::IdentityOfFile(opened.file) == notThis) {
    refusal = "it is the database file being recovered, which is never written";
  } else if (mustBeOwn && !platform::IsOwnFile(opened.file)) {
    refusal = "it is another user's file";
  } else {
    return opened.file;
  }
  std::fclose(opened.file);
  return nullptr;
}

}  // namespace

// The first root with enough space whose file opens and is the user's own wins; path is set only
// then.
std::FILE* Logger::OpenFallbackLog(const std::optional<platform::FileIdentity>& notThis, std::string& path) {
  std::vector<std::string> roots = platform::LogFallbackRoots();
  if (roots.empty()) {
    platform::ShowMessage("Warning",
                          "GetLogicalDriveStrings() failed.\nPlease report software manufacturers.\n"
                          "The program will now continue, but no log file could be created.");
    return nullptr;
  }
  for (const auto& root : roots) {
    if (platform::FreeSpace(root) < 1000000) continue;
    std::string candidate = root + platform::kPathSeparator + "log_" + product_ + ".log";
    // The fallbacks lie in folders others may share (the temporary folder):
    // only the user's own file there is appended to.
    std::string refusal;
    if (std::FILE* file = OpenLog(candidate, notThis, true, refusal)) {
      path = candidate;
      return file;
    }
  }
  return nullptr;
}

void Logger::CopyEarlyLogInto(std::FILE* target) {
  // C requires a flush or a seek between writing and reading the same stream.
  std::fflush(early_);
  std::fseek(early_, 0, SEEK_SET);
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, early_)) > 0) std::fwrite(chunk, 1, n, target);
  std::fflush(target);
  std::fclose(early_);
  // Cleared so that the destructor does not close it again; the file itself stays listed in
  // tempFiles_ until then.
  early_ = nullptr;
  earlyActive_ = false;
}

LogPlacement Logger::SetLogFile(const char* path, const std::optional<platform::FileIdentity>& notThis) {
  std::lock_guard guard(lock_);
  // The early stream is left open because its text is still to be copied.
  if (current_ != nullptr && current_ != early_) std::fclose(current_);
  current_ = nullptr;
  LogPlacement placement;
  std::FILE* file = nullptr;
  if (path != nullptr && *path != '\0') {
    file = OpenLog(path, notThis, false, placement.refusal);
    if (file != nullptr) placement.path = path;
  } else {
    placement.refusal = "no log path was given";
  }
  // The refusal of the requested path is kept even when a fallback succeeds, so the caller can get
  // both a path and a refusal.
  if (file == nullptr) file = OpenFallbackLog(notThis, placement.path);
  if (file == nullptr) {
    Disable();
    return placement;
  }
  current_ = file;
  if (earlyActive_ && early_ != nullptr) {
    CopyEarlyLogInto(file);
  } else {
    Enable();
    WriteMachineInfo();
  }
  // Comes after current_ is set, so the line lands in the fallback log.
  if (path != nullptr && *path != '\0' && !placement.refusal.empty())
    ErrorFormat("The log cannot be written to %s (%s); it is written here instead", path, placement.refusal.c_str());
  return placement;
}

namespace {
Logger* processLogger = nullptr;
}

// Takes no ownership: the logger must stay alive while it is set, and null sends Log() back to its
// fallback.
void SetProcessLogger(Logger* logger) { processLogger = logger; }

Logger& Log() {
  if (processLogger == nullptr) {
    // Code that runs before the engine loaded still gets a logger that drops lines.
    static Logger* fallback = Logger::CreateWithoutEarlyLog("ib");
    return *fallback;
  }
  return *processLogger;
}
