/*
 * Runs isql as a child with its standard streams on three pipes and drives it from the calling
 * thread. Send and AwaitLine both loop over Exchange, which polls all the pipes at once, so isql
 * cannot stall on full output while the test waits to write. What isql prints piles up in out_ and
 * err_ and is not dropped, so a marker printed during an earlier call still matches; use a new
 * marker text for each wait. One deadline, set at construction, covers all calls together.
 */
#include "isql_session.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_environment.h"

namespace kestrune::test {
namespace {

// A write to a pipe whose reader is gone fails with EPIPE instead of ending
// the test process with SIGPIPE.
ssize_t WriteQuietly(int fd, std::string_view data) {
  sigset_t pipeSignal;
  sigset_t previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  // The signal goes to the writing thread, so blocking it in this thread is enough.
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  const ssize_t written = ::write(fd, data.data(), data.size());
  if (written < 0 && errno == EPIPE) {
    const timespec noWait{0, 0};
    // Takes the pending signal away; otherwise it would be delivered as soon as the old mask is
    // back.
    sigtimedwait(&pipeSignal, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

// Appends what the stream has; false once it is closed.
bool ReadInto(int fd, std::string& sink) {
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) sink.append(buffer, static_cast<std::size_t>(got));
  // Zero bytes mean the end of the stream; an interrupted or empty read leaves it open.
  return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

std::string_view Trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

IsqlSession::IsqlSession(const FirebirdRoot& root, std::chrono::milliseconds timeLimit)
    : deadline_(std::chrono::steady_clock::now() + timeLimit) {
  // An early return leaves running_ false, so Exchange gives up at once and Kill does nothing.
  if (!input_.IsOpen() || !output_.IsOpen() || !errors_.IsOpen()) return;
  // Only the test's end: isql keeps reading blocking.
  ::fcntl(input_.WriteEnd(), F_SETFL, O_NONBLOCK);
  std::vector<std::string> argvTexts = {root.Isql().string(), "-q", "-user", "SYSDBA"};
  std::vector<std::string> envTexts = MergedEnvironment(root.Environment());
  std::vector<char*> argv = PointerArray(argvTexts);
  std::vector<char*> envp = PointerArray(envTexts);
  const std::string folder = root.WorkFolder().string();

  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return;
  ::posix_spawn_file_actions_adddup2(&actions, input_.ReadEnd(), STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, output_.WriteEnd(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, errors_.WriteEnd(), STDERR_FILENO);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies of these ends. If the test kept the write ends open, the end of
  // isql's output would never show.
  input_.CloseRead();
  output_.CloseWrite();
  errors_.CloseWrite();
  if (spawned != 0) return;
  pid_ = pid;
  running_ = true;
}

IsqlSession::~IsqlSession() { Kill(); }

bool IsqlSession::Send(std::string_view sql) {
  // Exchange shortens sql by what was written; a pass that only read output also counts as
  // progress.
  while (!sql.empty())
    if (!Exchange(sql)) return false;
  return true;
}

bool IsqlSession::AwaitLine(std::string_view marker) {
  std::string_view nothing;
  while (!HasLine(marker))
    if (!Exchange(nothing)) return HasLine(marker);
  return true;
}

void IsqlSession::Kill() {
  // Until waitpid has run, the process number still belongs to isql, even if it has ended.
  // Afterwards running_ stops a second call, such as the destructor's, from signalling a number in
  // use by another process.
  if (!running_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  running_ = false;
}

bool IsqlSession::Exchange(std::string_view& pending) {
  const int wait = MillisecondsLeft();
  if (!running_ || wait == 0 || output_.ReadEnd() < 0) return false;
  // poll skips negative descriptors. With nothing to send, the input is left out, as it would be
  // writable most of the time and end each wait early.
  pollfd fds[3] = {{output_.ReadEnd(), POLLIN, 0},
                   {errors_.ReadEnd(), POLLIN, 0},
                   {pending.empty() ? -1 : input_.WriteEnd(), POLLOUT, 0}};
  const int ready = ::poll(fds, 3, wait);
  // After an interruption the caller tries again, with the time left worked out anew.
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return false;
  // Closed errors do not end the session; the descriptor becomes -1, so the hang-up does not wake
  // every later poll.
  if (fds[1].revents != 0 && !ReadInto(fds[1].fd, err_)) errors_.CloseRead();
  if (fds[0].revents != 0 && !ReadInto(fds[0].fd, out_)) {
    output_.CloseRead();
    return false;
  }
  // Checked after the reads, so output that is ready in this pass is kept first.
  if (fds[2].revents & (POLLERR | POLLHUP)) return false;
  if (fds[2].revents & POLLOUT) {
    const ssize_t written = WriteQuietly(fds[2].fd, pending);
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    // The input may take only a part: if 4096 of 10000 bytes go, 5904 stay for the next pass.
    if (written > 0) pending.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool IsqlSession::HasLine(std::string_view marker) const {
  std::string_view rest = out_;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    // Without a line break, substr takes all that is left, so an unfinished last line is compared
    // too.
    if (Trimmed(rest.substr(0, end)) == marker) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

int IsqlSession::MillisecondsLeft() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline_ - std::chrono::steady_clock::now());
  // Never negative, since poll would then wait without limit. Less than one millisecond counts as
  // 0, which Exchange treats as time over.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace kestrune::test
