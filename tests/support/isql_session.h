#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "firebird_root.h"
#include "pipe.h"

namespace kestrune::test {

// The root's isql -q -user SYSDBA, embedded under the root, fed statements through a
// pipe while it runs, so a test can stop the engine, which lives in isql's
// own process, at a point of its choosing: in the middle of a transaction,
// after the server wrote its pages. No "shell" command is needed to pause
// it, so no child of isql survives it holding the database open.
class IsqlSession {
 public:
  // Starts isql in the root's work folder. Whatever happens, the session
  // gives up on isql when the time limit has passed.
  IsqlSession(const FirebirdRoot& root, std::chrono::milliseconds timeLimit);
  IsqlSession(const IsqlSession&) = delete;
  IsqlSession& operator=(const IsqlSession&) = delete;
  // Kills isql if it still runs.
  ~IsqlSession();

  bool Started() const { return pid_ > 0; }
  // Hands the text to isql's standard input, reading its output meanwhile;
  // false when isql is gone or the time limit passed first.
  bool Send(std::string_view sql);
  // Reads isql's output until one of its lines, padding aside, is the
  // marker; false when isql ends or the time limit passes first.
  bool AwaitLine(std::string_view marker);
  // SIGKILL, then waits for the process to be gone.
  void Kill();

  const std::string& Output() const { return out_; }
  const std::string& Errors() const { return err_; }

 private:
  // One wait for isql: writes from pending what its input takes, if
  // anything, and keeps what it printed. False once nothing more can
  // happen: the output closed, the input gone, or the time limit passed.
  bool Exchange(std::string_view& pending);
  bool HasLine(std::string_view marker) const;
  int MillisecondsLeft() const;

  Pipe input_;
  Pipe output_;
  Pipe errors_;
  pid_t pid_ = -1;
  bool running_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::string out_;
  std::string err_;
};

}  // namespace kestrune::test
