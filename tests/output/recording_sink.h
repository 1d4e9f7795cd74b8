// A sink for tests: it records what it is asked, and can fail one operation.
#pragma once

#include <cstddef>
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
    return id;
  }
  void Append(FileId file, std::string_view bytes) override {
    Note("append " + std::to_string(file) + " " + std::string(bytes));
  }
  void Close(FileId file) override {
    Note("close " + std::to_string(file));
    open_[file] = false;
  }
  void CreateDirectory(std::string_view name) override { Note("directory " + std::string(name)); }

  std::vector<std::string> done;

 private:
  void Note(std::string operation) {
    if (failAt_ && done.size() == *failAt_) throw RunStop(39, operation, 28);
    done.push_back(std::move(operation));
  }

  std::optional<std::size_t> failAt_;
  std::vector<bool> open_;
};

}  // namespace helpforge::output
