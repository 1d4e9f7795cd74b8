// The POSIX platform's requests about the process around the run: the console and the error
// channel, the pager, the environment, other processes and the signals that end a run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/error_numbers.h"
#include "fileio/posix_impl.h"

namespace helpforge {

using posix::Retried;
using posix::SystemFailure;

namespace {

// The same for a stream without positions: the console and the error channel.
Outcome WriteStream(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return SystemFailure(errno, ErrorContext::Writing);
    }
    if (written == 0) return SystemFailure(ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return Outcome{};
}

// The signal noted while interrupts are watched; the handler does nothing else, so that the
// run can take its temporary files away itself. The thread that writes a run's files asks for
// it too, on whichever thread the signal came: a lock-free atomic is as safe in a handler as a
// `sig_atomic_t`, and also between threads.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteSignal(int signal) {
  noted.store(signal);
}

}  // namespace

void PosixPlatform::Impl::EndPager() {
  if (pager < 0) return;
  ::close(pagerInput);
  int status = 0;
  while (::waitpid(pager, &status, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGINT, &interruptBefore, nullptr);
  pagerInput = -1;
  pager = -1;
}

Outcome PosixPlatform::StandardStreams::WriteConsole(std::string_view bytes) {
  if (impl_.pager < 0) return WriteStream(STDOUT_FILENO, bytes);
  if (impl_.pagerGone) return Outcome{};
  const Outcome outcome = WriteStream(impl_.pagerInput, bytes);
  // Someone who quits the pager has seen what they wanted: the rest is not a failure.
  if (outcome.systemError == EPIPE) impl_.pagerGone = true;
  return impl_.pagerGone ? Outcome{} : outcome;
}

std::uint16_t PosixPlatform::StandardStreams::ConsoleState() {
  if (impl_.outputClosed) return DosError(EBADF);
  const int result = Retried([] { return ::fcntl(STDOUT_FILENO, F_GETFD); });
  return result < 0 ? DosError(EBADF) : 0;
}

void PosixPlatform::StandardStreams::WriteErrorChannel(std::string_view bytes) {
  WriteStream(STDERR_FILENO, bytes);
}

bool PosixPlatform::StandardStreams::IsTerminal(Channel channel) {
  return isatty(channel == Channel::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

std::uint32_t PosixPlatform::StandardStreams::OutputColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

std::optional<std::string> PosixPlatform::ThisProcess::Environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());  // NOLINT(concurrency-mt-unsafe)
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool PosixPlatform::StandardStreams::StartPager(const PagerCommand& pager) {
  if (impl_.pager >= 0) return true;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!pager.less.empty() && text.starts_with("LESS=")) continue;
    environment.emplace_back(text);
  }
  if (!pager.less.empty()) environment.push_back("LESS=" + pager.less);
  std::vector<char*> variables;
  variables.reserve(environment.size() + 1);
  for (std::string& variable : environment)
    variables.push_back(variable.data());
  variables.push_back(nullptr);
  std::string shell = "sh";
  std::string option = "-c";
  std::string command = pager.command;
  std::vector<char*> arguments;
  if (pager.throughShell) {
    arguments = {shell.data(), option.data(), command.data(), nullptr};
  } else {
    arguments = {command.data(), nullptr};
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy as standard input loses close-on-exec; both ends themselves close at the exec.
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  pid_t child = -1;
  const int result = pager.throughShell ? posix_spawn(&child, "/bin/sh", &actions, nullptr,
                                                      arguments.data(), variables.data())
                                        : posix_spawnp(&child, command.c_str(), &actions, nullptr,
                                                       arguments.data(), variables.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (result != 0) {
    ::close(ends[1]);
    return false;
  }
  impl_.pagerInput = ends[1];
  impl_.pager = child;
  impl_.pagerGone = false;
  // Ctrl-C is for the pager, which stays on the terminal after it; the program waits for it.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &impl_.interruptBefore);
  return true;
}

void PosixPlatform::StandardStreams::EndPager() {
  impl_.EndPager();
}

std::string PosixPlatform::ThisProcess::DescribeSystemError(int systemError) {
  return SystemErrorText(systemError);
}

void IgnoreWriteSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

std::uint32_t PosixPlatform::ThisProcess::ProcessId() {
  return static_cast<std::uint32_t>(::getpid());
}

bool PosixPlatform::ThisProcess::ProcessRuns(std::uint32_t id) {
  if (id == 0 || id > static_cast<std::uint32_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

void PosixPlatform::ThisProcess::WatchInterrupts(bool watch) {
  if (watch == impl_.watching) return;
  impl_.watching = watch;
  if (watch) {
    noted.store(0);
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &impl_.watchedInterrupt);
    ::sigaction(SIGTERM, &action, &impl_.watchedTermination);
    return;
  }
  ::sigaction(SIGINT, &impl_.watchedInterrupt, nullptr);
  ::sigaction(SIGTERM, &impl_.watchedTermination, nullptr);
}

int PosixPlatform::ThisProcess::Interruption() {
  return noted.load();
}

void PosixPlatform::ThisProcess::EndByInterruption(int signal) {
  WatchInterrupts(false);
  impl_.openFiles.FlushAll();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

}  // namespace helpforge
