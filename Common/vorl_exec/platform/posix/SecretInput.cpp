#include "SecretInput.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Switches the terminal's echo off for as long as it lives, and back on
// however the reading ends.
class EchoOff {
 public:
  EchoOff() : active_(isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    std::fputs("Password: ", stderr);
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (!active_) return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    // The user's Enter was not echoed either.
    std::fputc('\n', stderr);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_;
};

// No password is this long; the limit keeps an endless input from filling memory.
constexpr size_t kLongestLine = 4096;

}  // namespace

QString ReadSecretLine() {
  const EchoOff echoOff;
  std::string line;
  for (int c = std::getchar(); c != EOF && c != '\n' && line.size() < kLongestLine; c = std::getchar())
    line += static_cast<char>(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return QString::fromLocal8Bit(line);
}
