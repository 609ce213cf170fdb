// The engine's diagnostic log: one process-wide Logger, made when the library
// loads. Until the host names a log file it writes to an early log in
// temporary storage, whose content is later copied to the start of the real log.
#pragma once

#include <cstdint>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"

// With mingw, libstdc++ sends the printf family to mingw's own C99 printf,
// which GCC checks as gnu_printf; its plain "printf" means Microsoft's older
// one, which knows no %zu.
#if defined(__MINGW32__)
#define KESTRUNE_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define KESTRUNE_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#endif

// Where SetLogFile put the log: the file it writes (empty when there is none)
// and, when that is not the path asked for, why that path was not taken.
struct LogPlacement {
  std::string path;
  std::string refusal;
};

enum LogLevel : int { LOG_ALL = 0, LOG_DEBUG = 1, LOG_INFO = 2, LOG_ERROR = 3, LOG_ASSERT = 4 };

class Logger {
 public:
  // Reads the LogLevel setting, prepares the temporary folder and opens the
  // early log. Throws std::runtime_error when no temporary folder can be had.
  explicit Logger(std::string productShortName, int threshold = LOG_INFO);
  ~Logger();
  // A logger with no file at all, for a process whose temporary storage
  // could not be prepared: every line is dropped until SetLogFile succeeds.
  static Logger* CreateWithoutEarlyLog(std::string productShortName);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  bool IsLevelOn(int level) const;
  void Write(int level, const char* text);

  void Debug(const char* text);
  void Info(const char* text);
  void Error(const char* text);
  void Info(const char* text, const char* value);
  void Error(const char* text, const char* value);
  void Info(const char* text, int32_t value);
  void Error(const char* text, int32_t value);
  void Assert(bool condition, const char* text, int32_t number);

  void InfoFormat(const char* format, ...) KESTRUNE_PRINTF_FORMAT(2, 3);
  void ErrorFormat(const char* format, ...) KESTRUNE_PRINTF_FORMAT(2, 3);

  void HexDump(int level, const void* data, uint32_t count, int unit, bool absoluteOffsets);
  void InfoHex(const void* data, uint32_t length);

  // Moves the log to path, else to the first fallback that takes it. A path
  // that is a link, no regular file, or the file notThis (the database being
  // read, which is never written) is not taken.
  LogPlacement SetLogFile(const char* path, const std::optional<platform::FileIdentity>& notThis = std::nullopt);
  void Enable();
  void Disable();
  void WriteMachineInfo();

  // A write to the current log file failed (a full disk, say), so that it
  // does not hold every line since it was taken.
  bool WriteFailed();

  // Where the early log lies; for diagnostics and tests.
  const std::string& EarlyLogPath() const { return earlyPath_; }
  const std::string& ProductFolder() const { return productFolder_; }

 private:
  struct NoEarlyLog {};
  Logger(std::string productShortName, NoEarlyLog);
  void WriteComposed(int level, const char* text, const char* value);
  void WriteComposed(int level, const char* text, int32_t value);
  std::string TimeText();
  void PrepareProductFolder();
  void OpenEarlyLog();
  std::string NextTempFilePath();
  std::FILE* OpenFallbackLog(const std::optional<platform::FileIdentity>& notThis, std::string& path);
  void CopyEarlyLogInto(std::FILE* target);
  void RemoveTempFiles();

  int64_t lastStampTime_;
  mutable std::recursive_mutex lock_;
  std::string product_;
  std::FILE* current_ = nullptr;
  int threshold_;
  std::atomic<bool> enabled_ = false;
  std::FILE* early_ = nullptr;
  bool earlyActive_ = false;
  std::string productFolder_;
  std::string earlyPath_;
  std::vector<std::string> tempFiles_;
  int nextTempNumber_ = 1;
};

// The process-wide logger; every engine line goes through it. Made when the
// engine loads (EngineLoad) and destroyed when it unloads.
Logger& Log();
void SetProcessLogger(Logger* logger);

#define LOG_ASSERT_THAT(expression) \
  Log().Assert(static_cast<bool>(expression), "A.F. Exp [" #expression "] File [" __FILE__ "] Line ", __LINE__)
