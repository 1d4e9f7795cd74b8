/*
 * Runs a function, or a program, in a forked child while the parent waits and turns the wait
 * status and two output files into a ChildRun. The child redirects its streams first, then changes
 * directory, then sets the file-size limit, and only then runs the body. It leaves through _exit
 * or is replaced by execv, so control never comes back from the fork into the test's own code.
 */
#include "testsupport/child_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "testsupport/files.h"
#include "testsupport/scratch_directory.h"

namespace helpforge {
namespace {

// The child complains through write(2) alone: stdio and the streams still hold what the test
// process had buffered.
[[noreturn]] void ExitChild(int code, const char* what, const char* reason) {
  const char* parts[] = {"child process: ", what, ": ", reason, "\n"};
  for (const char* part : parts) {
    // When standard error cannot be written the message is given up; the exit code still tells
    // what kind of failure it was.
    if (write(2, part, std::strlen(part)) < 0) break;
  }
  _exit(code);
}

// Call this directly after the failed call: errno is read here, and another library call in
// between could change it.
[[noreturn]] void FailChild(int code, const char* what) {
  ExitChild(code, what, std::strerror(errno));
}

void SetUpStreams(const std::filesystem::path& out, const std::filesystem::path& err,
                  ChildOutput output) {
  // Standard error comes first, so that a failure with standard output can already be reported in
  // its file. Before that there is nowhere to report to, hence the bare _exit.
  const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errors < 0 || dup2(errors, 2) < 0) _exit(kChildSetupFailed);
  close(errors);
  switch (output) {
    case ChildOutput::File: {
      const int console = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (console < 0 || dup2(console, 1) < 0) FailChild(kChildSetupFailed, "standard output");
      close(console);
      break;
    }
    case ChildOutput::Closed:
      close(1);
      break;
    case ChildOutput::FullDevice: {
      const int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, 1) < 0) FailChild(kChildSetupFailed, "/dev/full");
      close(full);
      break;
    }
    case ChildOutput::ClosedPipe: {
      int ends[2];
      if (pipe(ends) != 0 || dup2(ends[1], 1) < 0) FailChild(kChildSetupFailed, "pipe");
      // Descriptor 1 stays as the only writing end, and no reader is left. A write then raises
      // SIGPIPE, or fails with EPIPE where that signal is ignored.
      close(ends[0]);
      close(ends[1]);
      break;
    }
  }
}

}  // namespace

ChildRun RunInChild(const std::filesystem::path& directory, const ChildSetup& setup,
                    const std::function<int()>& body) {
  // The parent alone removes this directory, on return. The child's _exit skips the destructor, so
  // the files are still there to be read.
  const ScratchDirectory streams;
  const std::filesystem::path out = streams.Path() / "stdout";
  const std::filesystem::path err = streams.Path() / "stderr";
  // There to be read even when the child dies before it opens them.
  streams.Write("stdout", {});
  streams.Write("stderr", {});
  // What the test process has buffered would otherwise be written a second time by the child.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    SetUpStreams(out, err, setup.output);
    if (!directory.empty() && chdir(directory.c_str()) != 0) {
      FailChild(kChildSetupFailed, "chdir");
    }
    if (setup.fileSizeLimit) {
      // Soft and hard limit are both set. The limit counts for the redirected output files too.
      const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) FailChild(kChildSetupFailed, "setrlimit");
    }
    int code = kChildBodyThrew;
    try {
      code = body();
    } catch (const std::exception& e) {
      ExitChild(kChildBodyThrew, "the body threw", e.what());
    } catch (...) {
      ExitChild(kChildBodyThrew, "the body threw", "something that is no std::exception");
    }
    // Nothing is flushed here: a body that writes through stdio or std::cout must flush before it
    // returns, or that output is lost.
    _exit(code);
  }
  int status = 0;
  // A signal handled in the test process can interrupt the wait, which is then simply taken up
  // again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ChildRun run;
  run.exited = WIFEXITED(status);
  // A body returning 42 gives 42; a child ended by SIGKILL (9) gives 128 + 9 = 137. Only `exited`
  // tells that from an exit with 137.
  run.code = run.exited ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (setup.output == ChildOutput::File) run.console = ReadFile(out);
  run.errors = ReadFile(err);
  return run;
}

ChildRun RunExecutable(const std::filesystem::path& executable,
                       const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments, const ChildSetup& setup) {
  // Built before the fork: the child only executes.
  std::string program = executable.string();
  // execv wants pointers to writable characters, so the arguments are copied. The copies must not
  // change once argv points into them.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  return RunInChild(directory, setup, [&]() -> int {
    // Returns only on failure. No PATH is searched, and a relative program path is resolved from
    // `directory`, which the child has entered by now.
    execv(program.c_str(), argv.data());
    FailChild(kChildExecFailed, "execv");
  });
}

}  // namespace helpforge
