// Runs part of a test in a process of its own: the real executable as a user runs it, or a
// whole run on the real platform. A file-size limit, an ignored signal or a closed standard
// output then stays in the child, and a run that crashes does not take the test binary along.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace helpforge {

// What the child's standard output is.
enum class ChildOutput {
  File,        // a file of its own, handed back as ChildRun::console
  Closed,      // no descriptor 1 at all
  FullDevice,  // /dev/full: every write fails as on a full disk
  ClosedPipe,  // a pipe whose reading end is gone: every write fails as a broken pipe
};

struct ChildSetup {
  ChildOutput output = ChildOutput::File;
  std::optional<std::uint64_t> fileSizeLimit;  // RLIMIT_FSIZE of the child, in bytes
};

struct ChildRun {
  bool exited = false;  // ended by exiting, not by a signal
  int code = -1;        // the exit status, or 128 + the number of the signal that ended it
  std::string console;  // standard output, when it went to a file
  std::string errors;   // standard error, which always goes to a file
};

// Exit codes the child gives when it never got to the body's own code; none of them is a code
// of the program. What failed is written to standard error.
inline constexpr int kChildBodyThrew = 124;
inline constexpr int kChildSetupFailed = 125;
inline constexpr int kChildExecFailed = 127;

// Forks; the child enters `directory` (unless empty), sets up its streams and limit as `setup`
// says, runs `body` and exits with what it returns, without running any destructor or exit
// handler of the test process. The output files lie outside `directory`, so that nothing but
// what the body writes is found there. Throws when the child cannot be started or waited for.
ChildRun RunInChild(const std::filesystem::path& directory, const ChildSetup& setup,
                    const std::function<int()>& body);

// Runs `executable` with `arguments` (its own name comes first by itself) in a child set up as
// RunInChild sets it up.
ChildRun RunExecutable(const std::filesystem::path& executable,
                       const std::filesystem::path& directory,
                       const std::vector<std::string>& arguments, const ChildSetup& setup = {});

}  // namespace helpforge
