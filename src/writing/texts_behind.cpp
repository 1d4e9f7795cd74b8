#include "writing/texts_behind.h"

#include <new>
#include <utility>

namespace helpforge::writing {

namespace {
// Copies kept for reuse, so that a run of texts allocates little once it is under way and frees
// nothing across threads; one that held a large text is let go, so that what the spares keep
// stays bounded.
constexpr std::size_t SpareMost = 512;
constexpr std::size_t SpareLargest = std::size_t{8} * 1024;
}  // namespace

TextsBehind::TextsBehind(ThreadStarter& threads, WriteText write, std::size_t queueBytes)
    : write_(std::move(write)), queueBytes_(queueBytes) {
  behind_ = threads.Start(thread_, [this] { Run(); });
}

TextsBehind::~TextsBehind() {
  End(true);
}

// What a text holds while it waits: its bytes, pieces, tokens and blocks, and its record, so
// that a run of empty texts is bounded too.
std::size_t TextsBehind::Cost(const Copy& copy) {
  const document::Topic& topic = copy.topic;
  std::size_t bytes =
      sizeof(Copy) + topic.text.size() + topic.pieces.size() * sizeof(document::Piece) +
      topic.targets.size() * sizeof(std::uint16_t) + copy.topics.size() * sizeof(std::uint16_t) +
      copy.heading.text.size() + copy.heading.firstLine.size() +
      copy.structure.blocks.size() * sizeof(document::Block) +
      copy.structure.lines.size() * sizeof(document::TextLine) +
      copy.structure.items.size() * sizeof(document::ListItem);
  for (const document::CodeExample& example : topic.code)
    bytes += sizeof(example) + example.tokenText.size() +
             example.tokens.size() * sizeof(document::Token);
  return bytes;
}

void TextsBehind::Add(const document::TextSeen& text) {
  if (!behind_) {
    write_(text);
    return;
  }
  if (taken_.empty()) {
    const std::lock_guard lock(mutex_);
    taken_.swap(spare_);
  }
  Copy& copy = batch_.emplace_back();
  if (!taken_.empty()) {
    copy = std::move(taken_.back());
    taken_.pop_back();
  }
  // Assigned into a reused copy, the strings and vectors keep their room.
  copy.topic = text.topic;
  copy.heading = text.heading;
  copy.structure = text.structure;
  copy.topics.assign(text.topics.begin(), text.topics.end());
  copy.cost = Cost(copy);
  batched_ += copy.cost;
  if (batched_ >= BatchBytes) HandOver();
}

void TextsBehind::HandOver() {
  if (batch_.empty()) return;
  {
    std::unique_lock lock(mutex_);
    // A batch larger than the whole bound still goes, alone.
    space_.wait(lock,
                [&] { return failure_ || queued_ == 0 || queued_ + batched_ <= queueBytes_; });
    if (failure_) std::rethrow_exception(failure_);
    queued_ += batched_;
    for (Copy& copy : batch_)
      queue_.push_back(std::move(copy));
  }
  batch_.clear();
  batched_ = 0;
  work_.notify_one();
}

void TextsBehind::Finish() {
  HandOver();
  End(false);
  if (failure_) std::rethrow_exception(failure_);
}

void TextsBehind::End(bool drop) {
  {
    const std::lock_guard lock(mutex_);
    (drop ? dropping_ : ending_) = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TextsBehind::Run() {
  std::vector<Copy> taken;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return dropping_ || ending_ || !queue_.empty(); });
      if (dropping_ || queue_.empty()) return;
      taken.swap(queue_);
    }
    std::size_t cost = 0;
    try {
      for (const Copy& copy : taken) {
        write_({copy.topic, copy.heading, copy.structure, copy.topics});
        cost += copy.cost;
      }
    } catch (...) {
      // Nothing after a failure is written: a run on one thread would not have got there.
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      queue_.clear();
      queued_ = 0;
      space_.notify_one();
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      queued_ -= cost;
      for (Copy& copy : taken) {
        if (spare_.size() >= SpareMost || copy.cost > SpareLargest) continue;
        // The spares only save allocations: where there is no room for one more, the rest are
        // let go, as nothing thrown may leave this thread.
        try {
          spare_.push_back(std::move(copy));
        } catch (const std::bad_alloc&) {
          break;
        }
      }
    }
    // What is not kept is let go here, outside the lock.
    taken.clear();
    space_.notify_one();
  }
}

}  // namespace helpforge::writing
