// Work handed from one thread to threads behind it: the producer fills items, each for one
// lane (a consumer on a thread of its own), and goes on while each lane consumes its items in
// the order they were handed. What waits is bounded in bytes, so memory stays that of the bound
// whatever the size of the work, and items go over in batches, as a hand-over per item would
// wake a consumer, and wait for it, at every item. The first failure in the order handed (not
// the first in time, where two lanes run) is the one told: nothing after it is consumed on its
// lane, and it reaches the producer at its next hand-over of a batch or at `Finish`, as the
// consumer threw it, once everything handed before it on every lane is consumed, since a
// failure there would come earlier still. A run on one thread would meet the same failure.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "support/threads.h"

namespace helpforge {

template <class Item>
class HandOverQueue {
 public:
  struct Bounds {
    std::size_t queueBytes = 0;  // what may wait at once; a batch larger still goes, alone
    std::size_t batchBytes = 0;  // what goes over at once
    // Items consumed that are kept for the producer to fill again, so that a long run
    // allocates little once under way and frees nothing across threads, and the largest cost
    // of one kept, so that what the spares hold stays bounded. No spares by default.
    std::size_t spareMost = 0;
    std::size_t spareLargest = 0;
  };
  using Consumer = std::function<void(const Item& item)>;

  // A lane for each consumer, each on a thread from `threads`. Where the system starts fewer,
  // the lanes left are the first ones: the starter refuses every start after one it refused.
  HandOverQueue(ThreadStarter& threads, std::vector<Consumer> consumers, Bounds bounds);
  HandOverQueue(const HandOverQueue&) = delete;
  HandOverQueue& operator=(const HandOverQueue&) = delete;
  // Drops what still waits and ends the threads: the producer has stopped.
  ~HandOverQueue();

  // The lanes whose thread started. With none, nothing is added: the producer does the work
  // itself, as a caller does whose `ThreadStarter::Start` is refused.
  std::size_t Lanes() const { return lanes_.size(); }

  // Hands an item to `lane` (below `Lanes()`): `fill(item)` fills one, which may be a spare
  // that held another before, and returns its cost, the bytes it holds while it waits. Where
  // `fill` throws, nothing is handed. A failure already told is thrown here at the hand-over.
  template <class Fill>
  void Add(std::size_t lane, Fill&& fill);

  // Waits until everything handed is consumed and ends the threads; the first failure, if one
  // came, is thrown here, and again at every later call.
  void Finish();

 private:
  struct Entry {
    Item item{};
    std::uint64_t order = 0;  // in the order handed, over every lane
    std::size_t cost = 0;
  };
  struct Lane {
    explicit Lane(Consumer laneConsumer) : consume(std::move(laneConsumer)) {}
    Consumer consume;
    std::condition_variable work;  // something to consume, or the end
    std::vector<Entry> queue;
    bool busy = false;         // holds entries taken from the queue
    std::vector<Entry> batch;  // the producer's own: not yet handed over
    std::thread thread;
  };

  void PassBatches();
  bool Idle() const;
  void Run(Lane& lane);
  std::size_t Consume(Lane& lane, std::vector<Entry>& taken);
  void Fail(std::uint64_t order);
  void KeepSpares(std::vector<Entry>& taken);
  void End(bool drop);

  const Bounds bounds_;
  std::vector<std::unique_ptr<Lane>> lanes_;  // those whose thread started
  std::mutex mutex_;
  std::condition_variable space_;  // the producer's: room in the queues, or a failure settled
  std::size_t queued_ = 0;         // bytes in the lanes' queues and in their hands
  std::vector<Entry> spare_;
  // The producer's own: the bytes in the lanes' batches, spares taken for them, the next order.
  std::size_t batched_ = 0;
  std::vector<Entry> taken_;
  std::uint64_t nextOrder_ = 0;
  bool ending_ = false;    // nothing more comes; the threads end once their queue is empty
  bool dropping_ = false;  // end at once, what waits dropped
  std::exception_ptr failure_;
  // The order of the first failure so far: nothing after it is consumed.
  std::atomic<std::uint64_t> failedAt_{std::numeric_limits<std::uint64_t>::max()};
};

template <class Item>
HandOverQueue<Item>::HandOverQueue(ThreadStarter& threads, std::vector<Consumer> consumers,
                                   Bounds bounds)
    : bounds_(bounds) {
  for (Consumer& consumer : consumers)
    lanes_.push_back(std::make_unique<Lane>(std::move(consumer)));
  // Started once every member the threads use is there.
  for (const std::unique_ptr<Lane>& lane : lanes_)
    threads.Start(lane->thread, [this, &lane = *lane] { Run(lane); });
  std::erase_if(lanes_, [](const std::unique_ptr<Lane>& lane) { return !lane->thread.joinable(); });
}

template <class Item>
HandOverQueue<Item>::~HandOverQueue() {
  End(true);
}

template <class Item>
template <class Fill>
void HandOverQueue<Item>::Add(std::size_t lane, Fill&& fill) {
  std::vector<Entry>& batch = lanes_[lane]->batch;
  if (bounds_.spareMost > 0 && taken_.empty()) {
    const std::lock_guard lock(mutex_);
    taken_.swap(spare_);
  }
  if (taken_.empty()) {
    batch.emplace_back();
  } else {
    batch.push_back(std::move(taken_.back()));
    taken_.pop_back();
  }
  Entry& entry = batch.back();
  try {
    entry.cost = fill(entry.item);
  } catch (...) {
    // A half-filled item would be consumed at `Finish`, which a producer's stop still asks for.
    batch.pop_back();
    throw;
  }
  entry.order = nextOrder_++;
  batched_ += entry.cost;
  if (batched_ >= bounds_.batchBytes) PassBatches();
}

template <class Item>
void HandOverQueue<Item>::Finish() {
  PassBatches();
  End(false);
  if (failure_) std::rethrow_exception(failure_);
}

template <class Item>
void HandOverQueue<Item>::End(bool drop) {
  {
    const std::lock_guard lock(mutex_);
    (drop ? dropping_ : ending_) = true;
  }
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    lane->work.notify_one();
    if (lane->thread.joinable()) lane->thread.join();
  }
}

template <class Item>
bool HandOverQueue<Item>::Idle() const {
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->busy || !lane->queue.empty()) return false;
  }
  return true;
}

template <class Item>
void HandOverQueue<Item>::PassBatches() {
  if (batched_ == 0) return;
  {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] {
      return failure_ ? Idle() : queued_ == 0 || queued_ + batched_ <= bounds_.queueBytes;
    });
    if (failure_) std::rethrow_exception(failure_);
    queued_ += batched_;
    for (const std::unique_ptr<Lane>& lane : lanes_) {
      for (Entry& entry : lane->batch)
        lane->queue.push_back(std::move(entry));
    }
  }
  batched_ = 0;
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->batch.empty()) continue;
    lane->batch.clear();
    lane->work.notify_one();
  }
}

template <class Item>
void HandOverQueue<Item>::Run(Lane& lane) {
  std::vector<Entry> taken;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      lane.work.wait(lock, [&] { return dropping_ || ending_ || !lane.queue.empty(); });
      if (dropping_ || lane.queue.empty()) return;
      taken.swap(lane.queue);
      lane.busy = true;
    }
    const std::size_t cost = Consume(lane, taken);
    {
      const std::lock_guard lock(mutex_);
      queued_ -= cost;
      lane.busy = false;
      KeepSpares(taken);
    }
    // What is not kept is let go here, outside the lock.
    taken.clear();
    space_.notify_one();
  }
}

// The cost of everything taken, which counts against the bound until it is consumed.
template <class Item>
std::size_t HandOverQueue<Item>::Consume(Lane& lane, std::vector<Entry>& taken) {
  std::size_t cost = 0;
  for (const Entry& entry : taken) {
    cost += entry.cost;
    if (entry.order > failedAt_.load()) continue;
    try {
      lane.consume(entry.item);
    } catch (...) {
      Fail(entry.order);
    }
  }
  return cost;
}

template <class Item>
void HandOverQueue<Item>::Fail(std::uint64_t order) {
  const std::lock_guard lock(mutex_);
  if (order < failedAt_.load()) {
    failure_ = std::current_exception();
    failedAt_.store(order);
  }
}

// Under the lock.
template <class Item>
void HandOverQueue<Item>::KeepSpares(std::vector<Entry>& taken) {
  if (bounds_.spareMost == 0) return;
  for (Entry& entry : taken) {
    if (spare_.size() >= bounds_.spareMost || entry.cost > bounds_.spareLargest) continue;
    // The spares only save allocations: where there is no room for one more, the rest are let
    // go, as nothing thrown may leave a consumer's thread.
    try {
      spare_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
      break;
    }
  }
}

}  // namespace helpforge
