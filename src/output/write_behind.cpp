#include "output/write_behind.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace helpforge::output {
// What an operation holds in the queue: its bytes, and its record, so that a long run of
// closes and creates of empty files is bounded too.
std::size_t WriteBehind::Cost(const Operation& operation) {
  return sizeof(Operation) + operation.bytes.size();
}

WriteBehind::WriteBehind(Sink& sink, std::size_t queueBytes)
    : sink_(sink), queueBytes_(queueBytes), thread_([this] { Run(); }) {}

WriteBehind::~WriteBehind() {
  {
    const std::lock_guard lock(mutex_);
    dropping_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

FileId WriteBehind::Create(std::string_view name) {
  const FileId file = nextFile_++;
  Add({Operation::Kind::Create, file, std::string(name)});
  return file;
}

void WriteBehind::Append(FileId file, std::string_view bytes) {
  Add({Operation::Kind::Append, file, std::string(bytes)});
}

void WriteBehind::Close(FileId file) {
  Add({Operation::Kind::Close, file, {}});
}

void WriteBehind::CreateDirectory(std::string_view name) {
  Add({Operation::Kind::CreateDirectory, 0, std::string(name)});
}

void WriteBehind::Finish() {
  if (!batch_.empty()) HandOver();
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
  RethrowFailure();
}

void WriteBehind::Add(Operation operation) {
  batched_ += Cost(operation);
  batch_.push_back(std::move(operation));
  if (batched_ >= BatchBytes) HandOver();
}

void WriteBehind::HandOver() {
  {
    std::unique_lock lock(mutex_);
    // A batch larger than the whole bound still goes, alone.
    space_.wait(lock,
                [&] { return failure_ || queued_ == 0 || queued_ + batched_ <= queueBytes_; });
    if (failure_) std::rethrow_exception(failure_);
    queued_ += batched_;
    std::move(batch_.begin(), batch_.end(), std::back_inserter(queue_));
  }
  batch_.clear();
  batched_ = 0;
  work_.notify_one();
}

void WriteBehind::RethrowFailure() {
  const std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

void WriteBehind::Perform(Operation& operation) {
  switch (operation.kind) {
    case Operation::Kind::Create:
      files_[operation.file] = sink_.Create(operation.bytes);
      break;
    case Operation::Kind::Append:
      sink_.Append(files_.at(operation.file), operation.bytes);
      break;
    case Operation::Kind::Close: {
      const auto open = files_.find(operation.file);
      const FileId file = open->second;
      files_.erase(open);
      sink_.Close(file);
      break;
    }
    case Operation::Kind::CreateDirectory:
      sink_.CreateDirectory(operation.bytes);
      break;
  }
}

void WriteBehind::Run() {
  std::vector<Operation> taken;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return dropping_ || ending_ || !queue_.empty(); });
      if (dropping_ || queue_.empty()) return;
      taken.swap(queue_);
    }
    // The bytes in hand count against the bound until they are written.
    std::size_t cost = 0;
    try {
      for (Operation& operation : taken) {
        Perform(operation);
        cost += Cost(operation);
      }
    } catch (...) {
      // Nothing after a failure is written: a single-threaded run would not have got there.
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      queue_.clear();
      queued_ = 0;
      space_.notify_all();
      return;
    }
    taken.clear();
    {
      const std::lock_guard lock(mutex_);
      queued_ -= cost;
    }
    space_.notify_one();
  }
}

}  // namespace helpforge::output
