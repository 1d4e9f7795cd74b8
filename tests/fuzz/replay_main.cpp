// Replays inputs through a fuzz target without libFuzzer, so that every build, with either
// compiler, runs the committed seeds and regression inputs: each file named on the command line,
// and each file directly inside a directory named there, goes to LLVMFuzzerTestOneInput once, in
// the order of their names, as libFuzzer runs files named one by one. A target reports a finding
// by aborting, which fails the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Defined by a target that looks at its command line first, as libFuzzer lets it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path named = argv[i];
    if (std::filesystem::is_directory(named)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::directory_iterator(named)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(named)) {
      inputs.push_back(named);
    } else {
      std::cerr << "replay: no such file or directory: " << named.string() << "\n";
      return 2;
    }
  }
  // A misspelt directory must not pass as a replay of nothing.
  if (inputs.empty()) {
    std::cerr << "replay: no inputs\n";
    return 2;
  }
  // The target is shown the inputs named one by one, as libFuzzer is given files to replay.
  if (LLVMFuzzerInitialize != nullptr) {
    std::vector<std::string> names;
    for (const std::filesystem::path& input : inputs)
      names.push_back(input.string());
    std::vector<char*> arguments{argv[0]};
    for (std::string& name : names)
      arguments.push_back(name.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    char** shown = arguments.data();
    LLVMFuzzerInitialize(&count, &shown);
  }
  for (const std::filesystem::path& input : inputs) {
    // Named before it runs: when the target aborts, the last name shown is the input to blame.
    std::cout << "replay: " << input.string() << std::endl;
    const std::string bytes = helpforge::ReadFile(input);
    // Exactly the input's size, as libFuzzer hands it over, so that AddressSanitizer catches a
    // read past its end.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  std::cout << "replay: " << inputs.size() << " inputs, no findings\n";
  return 0;
}
