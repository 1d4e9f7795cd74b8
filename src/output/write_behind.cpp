#include "output/write_behind.h"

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
  HandOver({Operation::Kind::Create, file, std::string(name)});
  return file;
}

void WriteBehind::Append(FileId file, std::string_view bytes) {
  HandOver({Operation::Kind::Append, file, std::string(bytes)});
}

void WriteBehind::Close(FileId file) {
  HandOver({Operation::Kind::Close, file, {}});
}

void WriteBehind::CreateDirectory(std::string_view name) {
  HandOver({Operation::Kind::CreateDirectory, 0, std::string(name)});
}

void WriteBehind::Finish() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
  RethrowFailure();
}

void WriteBehind::HandOver(Operation operation) {
  const std::size_t cost = Cost(operation);
  {
    std::unique_lock lock(mutex_);
    // One operation larger than the whole bound still goes, alone.
    space_.wait(lock, [&] { return failure_ || queued_ == 0 || queued_ + cost <= queueBytes_; });
    if (failure_) std::rethrow_exception(failure_);
    queued_ += cost;
    queue_.push_back(std::move(operation));
  }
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
  for (;;) {
    Operation operation;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return dropping_ || ending_ || !queue_.empty(); });
      if (dropping_ || queue_.empty()) return;
      operation = std::move(queue_.front());
      queue_.pop_front();
    }
    // The bytes in hand count against the bound until they are written.
    const std::size_t cost = Cost(operation);
    try {
      Perform(operation);
    } catch (...) {
      // Nothing after a failure is written: a single-threaded run would not have got there.
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      queue_.clear();
      queued_ = 0;
      space_.notify_all();
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      queued_ -= cost;
    }
    space_.notify_one();
  }
}

}  // namespace helpforge::output
