/*
 * Forks a child that moves into the given directory, points its output streams where the options
 * ask, applies the size limit and replaces itself with the executable under test. The parent
 * waits, folds the exit status into one number, reads the captured streams back and deletes the
 * capture files.
 */
#include "program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace helpforge {
namespace {

// A file that cannot be opened reads as an empty string, which covers the runs that create no
// .stdout file.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ProgramRun RunProgram(const std::filesystem::path& directory,
                      const std::vector<std::string>& arguments, ProgramOptions options) {
  // Beside the directory, so that nothing but the program's own files lies inside it.
  const std::filesystem::path out = directory.string() + ".stdout";
  const std::filesystem::path err = directory.string() + ".stderr";
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(120);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errFd, 2);
    close(errFd);
    switch (options.output) {
      case Output::File: {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(outFd, 1);
        close(outFd);
        break;
      }
      case Output::Closed:
        close(1);
        break;
      case Output::Full: {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
        close(full);
        break;
      }
    }
    if (options.fileSizeLimit) {
      const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // execv takes bare pointers, so `program` and `copies` must stay alive and unchanged once
    // their data() is stored here.
    std::vector<char*> argv;
    std::string program = HELPFORGE_EXECUTABLE;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffered output inherited
    // from the parent.
    _exit(121);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  // An exit with 5 gives 5; a child killed by signal 9 gives 137.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.console = Slurp(out);
  run.errors = Slurp(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace helpforge
