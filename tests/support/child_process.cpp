/*
 * Runs a child process with its output captured and one deadline for its whole life. RunProcess
 * spawns the child with stdin from /dev/null, drains stdout and stderr together until both close,
 * then reaps it. Whichever step meets the deadline first kills the child with SIGKILL and sets
 * timedOut, which the reaping step also reads to decide how to wait.
 */
#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pipe.h"
#include "process_environment.h"

namespace kestrune::test {
namespace {

int RemainingMilliseconds(std::chrono::steady_clock::time_point deadline) {
  // The cast truncates, so a remainder under one millisecond already counts as expired.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Reads both pipes until they are closed or the deadline passes.
bool DrainUntilClosed(int outFd, int errFd, std::string& out, std::string& err,
                      std::chrono::steady_clock::time_point deadline) {
  // Both pipes are polled together because a child blocks once a pipe it writes to is full;
  // reading them one after the other could stall both sides.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  char buffer[65536];
  int open = 2;
  while (open > 0) {
    const int wait = RemainingMilliseconds(deadline);
    if (wait == 0) return false;
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // poll skips negative descriptors, so a pipe at end of file or with a read error is not
        // reported again.
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  return true;
}

// A child that closed its output early still gets only until the deadline.
int WaitForExit(pid_t pid, std::chrono::steady_clock::time_point deadline, bool& timedOut) {
  int status = 0;
  for (;;) {
    // Once SIGKILL has been sent the wait may block, since the child is about to end. Before that,
    // WNOHANG returns 0 while the child runs, and the loop checks the deadline between short
    // sleeps.
    const pid_t done = ::waitpid(pid, &status, timedOut ? 0 : WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return status;
    if (done == 0 && RemainingMilliseconds(deadline) == 0) {
      timedOut = true;
      ::kill(pid, SIGKILL);
    } else if (done == 0) {
      ::usleep(2000);
    }
  }
}

}  // namespace

ProcessResult RunProcess(const ProcessRequest& request) {
  ProcessResult result;
  if (request.argv.empty()) return result;
  std::vector<std::string> argvTexts = request.argv;
  std::vector<std::string> envTexts = MergedEnvironment(request.environment);
  std::vector<char*> argv = PointerArray(argvTexts);
  std::vector<char*> envp = PointerArray(envTexts);
  const std::string workingDirectory = request.workingDirectory.string();

  Pipe outPipe;
  Pipe errPipe;
  if (!outPipe.IsOpen() || !errPipe.IsOpen()) return result;

  // posix_spawn rather than fork: copying a sanitized test process is slow.
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return result;
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, outPipe.WriteEnd(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, errPipe.WriteEnd(), STDERR_FILENO);
  if (!workingDirectory.empty())
    ::posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  const auto deadline = std::chrono::steady_clock::now() + request.timeLimit;
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno. 127 is the code shells use for
  // a command not found.
  if (spawned != 0) {
    result.err = "cannot start " + request.argv[0] + ": " + std::strerror(spawned) + "\n";
    result.exitCode = 127;
    return result;
  }

  result.started = true;
  // The parent's write ends must be closed before draining; while they are open, the pipes never
  // reach end of file.
  outPipe.CloseWrite();
  errPipe.CloseWrite();
  if (!DrainUntilClosed(outPipe.ReadEnd(), errPipe.ReadEnd(), result.out, result.err, deadline)) {
    result.timedOut = true;
    ::kill(pid, SIGKILL);
  }
  const int status = WaitForExit(pid, deadline, result.timedOut);
  // A child ended by a signal leaves exitCode untouched, so after a timeout kill it is signal that
  // holds SIGKILL.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace kestrune::test
