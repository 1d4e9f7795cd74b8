#include "site/pages_behind.h"

#include <stdexcept>
#include <utility>

namespace helpforge::site {
namespace {

// A lane's page that comes after a failed one: it is not written, and as it comes later in
// topic order, the failure told is the earlier one.
struct AfterFailure {};

}  // namespace

output::FileId PageBuffer::Create(std::string_view name) {
  name_ = name;
  bytes_.clear();
  appendEnds_.clear();
  return 0;
}

void PageBuffer::Append(output::FileId /*file*/, std::string_view bytes) {
  bytes_.append(bytes);
  appendEnds_.push_back(bytes_.size());
}

void PageBuffer::Close(output::FileId /*file*/) {}

void PageBuffer::CreateDirectory(std::string_view /*name*/) {
  throw std::logic_error("a page makes no directory");
}

void PageBuffer::Replay(output::Sink& sink) const {
  const output::FileId file = sink.Create(name_);
  std::size_t begin = 0;
  for (const std::size_t end : appendEnds_) {
    sink.Append(file, std::string_view(bytes_).substr(begin, end - begin));
    begin = end;
  }
  sink.Close(file);
}

PagesBehind::PagesBehind(ThreadStarter& threads, unsigned lanes, Render render, Deliver deliver)
    : render_(std::move(render)), deliver_(std::move(deliver)) {
  std::vector<HandOverQueue<Item>::Consumer> consumers;
  for (unsigned n = 0; n < lanes; ++n) {
    Lane& lane = *lanes_.emplace_back(std::make_unique<Lane>());
    consumers.emplace_back([this, &lane](const Item& item) { Consume(lane, item); });
  }
  queue_.emplace(threads, std::move(consumers),
                 HandOverQueue<Item>::Bounds{QueueBytes, BatchBytes, 0, 0});
}

void PagesBehind::Add(const document::Topic& topic) {
  const std::uint64_t order = added_++;
  // In turn, so that the lanes render side by side and wait little for their turn.
  queue_->Add(order % queue_->Lanes(), [&](Item& item) {
    item.topic = topic;
    item.order = order;
    return sizeof(Item) + document::HeldBytes(topic);
  });
}

void PagesBehind::Consume(Lane& lane, const Item& item) {
  try {
    render_(lane, item.topic);
    turns_.Wait(item.order);
    deliver_(lane, item.topic);
    turns_.Done();
  } catch (...) {
    turns_.Fail(item.order);
    throw;
  }
}

void PagesBehind::Turns::Wait(std::uint64_t order) {
  std::unique_lock lock(mutex_);
  turn_.wait(lock, [&] { return next_ == order || (failedAt_ && *failedAt_ < order); });
  if (next_ != order) throw AfterFailure{};
}

void PagesBehind::Turns::Done() {
  {
    const std::lock_guard lock(mutex_);
    ++next_;
  }
  turn_.notify_all();
}

void PagesBehind::Turns::Fail(std::uint64_t order) {
  {
    const std::lock_guard lock(mutex_);
    if (!failedAt_ || order < *failedAt_) failedAt_ = order;
  }
  turn_.notify_all();
}

}  // namespace helpforge::site
