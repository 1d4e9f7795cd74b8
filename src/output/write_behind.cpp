#include "output/write_behind.h"

#include <utility>

namespace helpforge::output {

// What an operation holds in the queue: its bytes, and its record, so that a long run of
// closes and creates of empty files is bounded too.
std::size_t WriteBehind::Cost(const Operation& operation) {
  return sizeof(Operation) + operation.bytes.size();
}

WriteBehind::WriteBehind(ThreadStarter& threads, Sink& sink, Sink* second, std::size_t queueBytes)
    : queueBytes_(queueBytes) {
  lanes_.push_back(std::make_unique<Lane>(sink));
  if (second != nullptr) lanes_.push_back(std::make_unique<Lane>(*second));
  for (const std::unique_ptr<Lane>& lane : lanes_)
    threads.Start(lane->thread, [this, &lane = *lane] { Run(lane); });
  // The starter refuses every thread after the first it refused, so the lanes left are the
  // first ones, `sink`'s among them where any is: the second way in is never used alone.
  std::erase_if(lanes_, [](const std::unique_ptr<Lane>& lane) { return !lane->thread.joinable(); });
  if (lanes_.empty()) direct_ = &sink;
}

WriteBehind::~WriteBehind() {
  EndThreads(true);
}

FileId WriteBehind::Create(std::string_view name) {
  if (direct_ != nullptr) return direct_->Create(name);
  const FileId file = nextFile_++;
  Add(file, Operation::Kind::Create, name);
  return file;
}

void WriteBehind::Append(FileId file, std::string_view bytes) {
  if (direct_ != nullptr) {
    direct_->Append(file, bytes);
    return;
  }
  Add(file, Operation::Kind::Append, bytes);
}

void WriteBehind::Close(FileId file) {
  if (direct_ != nullptr) {
    direct_->Close(file);
    return;
  }
  Add(file, Operation::Kind::Close, {});
}

void WriteBehind::CreateDirectory(std::string_view name) {
  if (direct_ != nullptr) {
    direct_->CreateDirectory(name);
    return;
  }
  Add(0, Operation::Kind::CreateDirectory, name);
}

void WriteBehind::Finish() {
  HandOver();
  EndThreads(false);
  if (failure_) std::rethrow_exception(failure_);
}

void WriteBehind::EndThreads(bool drop) {
  {
    const std::lock_guard lock(mutex_);
    (drop ? dropping_ : ending_) = true;
  }
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    lane->work.notify_one();
    if (lane->thread.joinable()) lane->thread.join();
  }
}

void WriteBehind::Add(FileId file, Operation::Kind kind, std::string_view bytes) {
  Lane& lane = *lanes_[file % lanes_.size()];
  Operation& operation = lane.batch.emplace_back();
  operation.kind = kind;
  operation.file = file;
  operation.order = nextOrder_++;
  operation.bytes.assign(bytes);
  batched_ += Cost(operation);
  if (batched_ >= BatchBytes) HandOver();
}

bool WriteBehind::Idle() const {
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->busy || !lane->queue.empty()) return false;
  }
  return true;
}

void WriteBehind::HandOver() {
  if (batched_ == 0) return;
  {
    std::unique_lock lock(mutex_);
    // A batch larger than the whole bound still goes, alone. After a failure, what came
    // before it in the other thread is carried out first: a failure there comes earlier.
    space_.wait(lock, [&] {
      return failure_ ? Idle() : queued_ == 0 || queued_ + batched_ <= queueBytes_;
    });
    if (failure_) std::rethrow_exception(failure_);
    queued_ += batched_;
    for (const std::unique_ptr<Lane>& lane : lanes_) {
      for (Operation& operation : lane->batch)
        lane->queue.push_back(std::move(operation));
    }
  }
  batched_ = 0;
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->batch.empty()) continue;
    lane->batch.clear();
    lane->work.notify_one();
  }
}

void WriteBehind::Perform(Lane& lane, Operation& operation) {
  switch (operation.kind) {
    case Operation::Kind::Create:
      lane.files[operation.file] = lane.sink.Create(operation.bytes);
      break;
    case Operation::Kind::Append:
      lane.sink.Append(lane.files.at(operation.file), operation.bytes);
      break;
    case Operation::Kind::Close: {
      const auto open = lane.files.find(operation.file);
      const FileId file = open->second;
      lane.files.erase(open);
      lane.sink.Close(file);
      break;
    }
    case Operation::Kind::CreateDirectory:
      lane.sink.CreateDirectory(operation.bytes);
      break;
  }
}

void WriteBehind::Run(Lane& lane) {
  std::vector<Operation> taken;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      lane.work.wait(lock, [&] { return dropping_ || ending_ || !lane.queue.empty(); });
      if (dropping_ || lane.queue.empty()) return;
      taken.swap(lane.queue);
      lane.busy = true;
    }
    // The bytes in hand count against the bound until they are written. Nothing after the
    // first failure is carried out: a single-threaded run would not have got there.
    std::size_t cost = 0;
    for (Operation& operation : taken) {
      cost += Cost(operation);
      if (operation.order > failedAt_.load()) continue;
      try {
        Perform(lane, operation);
      } catch (...) {
        const std::lock_guard lock(mutex_);
        if (operation.order < failedAt_.load()) {
          failure_ = std::current_exception();
          failedAt_.store(operation.order);
        }
      }
    }
    taken.clear();
    {
      const std::lock_guard lock(mutex_);
      queued_ -= cost;
      lane.busy = false;
    }
    space_.notify_one();
  }
}

}  // namespace helpforge::output
