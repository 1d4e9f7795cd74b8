// The converter for JavaScript: one run over help files held in memory, its output files held
// there for the caller to read. The run is the command line's own (the driver on the platform in
// memory), so its files, messages and exit code are the program's, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/memory_platform.h"

namespace helpforge::web {

// The command line's options that apply where there is no terminal and no disk. An empty one
// is not given; with none given at all (and one help file) the run is the classic one.
struct Choices {
  std::string format{};  // classic, site, markdown, json
  std::string output{};  // the output's name; where empty, the one the program derives
  std::string codePage{};
  std::string language{};
  std::string layout{};  // flow, screen: the site's
  std::string title{};
  bool quiet = false;
};

// The arguments the command line would be given for `choices` over `inputs`. Option mode runs
// on one thread: the module has none to start.
std::vector<std::string> ArgumentsFor(const Choices& choices,
                                      const std::vector<std::string>& inputs);

// An output file being begun: its own name, without its directory (an output of several files
// is written beside its place, under a name of the run's own, and put there when it is whole),
// and how many the run has begun so far, this one included. The program's own marker files,
// whose names begin with '.', are not told.
struct FileBegun {
  std::string name;
  std::size_t files = 0;
};

// One output file: its name ('/' between its parts) and its bytes.
struct OutputFile {
  std::string name;
  const std::vector<std::uint8_t>* bytes = nullptr;
};

class Session {
 public:
  // `name` is the help file's name as the run is to name it (a JSON document's `source`).
  void AddInput(std::string_view name, std::vector<std::uint8_t> bytes);
  // A help file named but not given: the run cannot open it, as the command line cannot open a
  // missing file.
  void AddMissing(std::string_view name) { inputs_.emplace_back(name); }
  // Told of every output file as it is begun, while the run works.
  void OnFileBegun(std::function<void(const FileBegun&)> tell) { tell_ = std::move(tell); }
  // Runs the converter once over the inputs added; returns the exit code.
  int Run(const Choices& choices);

  // The command line the last run was given, after the program's name.
  const std::vector<std::string>& Arguments() const { return arguments_; }
  // The files the run wrote, by name; the inputs are not among them.
  const std::vector<OutputFile>& Outputs() const { return outputs_; }
  // Standard output and standard error, as the command line would have written them.
  const std::string& Console() const { return platform_.ConsoleText(); }
  const std::string& Errors() const { return platform_.ErrorText(); }

 private:
  MemoryPlatform platform_;
  std::vector<std::string> inputs_;
  std::function<void(const FileBegun&)> tell_;
  std::vector<std::string> arguments_;
  std::vector<OutputFile> outputs_;
};

}  // namespace helpforge::web
