// A sink for tests: it records what it is asked, and the files as they stand, and can fail one
// operation.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/sink.h"
#include "support/runstop.h"

namespace helpforge::output {

// Records what it is asked, hands out ids as an output does (the lowest free one), and fails
// the operation numbered `failAt`.
class RecordingSink final : public Sink {
 public:
  explicit RecordingSink(std::optional<std::size_t> failAt = {}) : failAt_(failAt) {}

  FileId Create(std::string_view name) override {
    Note("create " + std::string(name));
    FileId id = 0;
    while (id < open_.size() && open_[id])
      ++id;
    if (id == open_.size()) open_.push_back(false);
    open_[id] = true;
    if (id == names_.size()) names_.emplace_back();
    names_[id] = name;
    files[names_[id]].clear();
    return id;
  }
  void Append(FileId file, std::string_view bytes) override {
    Note("append " + std::to_string(file) + " " + std::string(bytes));
    files[names_[file]] += bytes;
  }
  void Close(FileId file) override {
    Note("close " + std::to_string(file));
    open_[file] = false;
  }
  void CreateDirectory(std::string_view name) override { Note("directory " + std::string(name)); }

  std::vector<std::string> done;
  // Every file created, by its name in the output, with what was appended to it.
  std::map<std::string, std::string, std::less<>> files;

 private:
  void Note(std::string operation) {
    if (failAt_ && done.size() == *failAt_) throw RunStop(39, operation, 28);
    done.push_back(std::move(operation));
  }

  std::optional<std::size_t> failAt_;
  std::vector<bool> open_;
  std::vector<std::string> names_;  // by id, of the file that last had it
};

}  // namespace helpforge::output
