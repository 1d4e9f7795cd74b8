// The hand-over queue: each lane consumes what it was handed, whole and in the order handed,
// whatever the bound; the producer is never more than the bound ahead; the failure told is the
// first in the order handed, once what came before it is consumed; a producer's stop still
// settles what it handed; lanes whose thread the system refuses are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/handover_queue.h"
#include "support/threads.h"

namespace helpforge {
namespace {

using Queue = HandOverQueue<std::string>;

std::string ItemText(std::size_t n) {
  return "item " + std::to_string(n);
}

// Hands items `0 .. count - 1`, item n to lane n % lanes, each costing `cost` bytes.
void HandItems(Queue& queue, std::size_t count, std::size_t cost = 100) {
  for (std::size_t n = 0; n < count; ++n) {
    queue.Add(n % queue.Lanes(), [&](std::string& item) {
      item = ItemText(n);
      return cost;
    });
  }
}

// What lane `lane` of `lanes` is handed of the first `count` items.
std::vector<std::string> LaneItems(std::size_t lane, std::size_t lanes, std::size_t count) {
  std::vector<std::string> items;
  for (std::size_t n = lane; n < count; n += lanes)
    items.push_back(ItemText(n));
  return items;
}

// Consumers that record what they consume, lane by lane.
std::vector<Queue::Consumer> Recorders(std::vector<std::vector<std::string>>& consumed) {
  std::vector<Queue::Consumer> consumers;
  for (std::vector<std::string>& lane : consumed)
    consumers.emplace_back([&lane](const std::string& item) { lane.push_back(item); });
  return consumers;
}

// The message of what `run` throws, if anything.
template <class Run>
std::optional<std::string> Thrown(Run&& run) {
  try {
    run();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return std::nullopt;
}

TEST(HandOverQueue, EachLaneConsumesItsItemsInOrderWhateverTheBound) {
  constexpr std::size_t Count = 300;
  // A bound below one item makes every hand-over wait for the one before.
  for (const std::size_t lanes : {std::size_t{1}, std::size_t{2}}) {
    for (const Queue::Bounds bounds : {Queue::Bounds{.queueBytes = 1, .batchBytes = 1},
                                       Queue::Bounds{.queueBytes = 4000, .batchBytes = 1000}}) {
      std::vector<std::vector<std::string>> consumed(lanes);
      ThreadStarter threads;
      Queue queue(threads, Recorders(consumed), bounds);
      ASSERT_EQ(queue.Lanes(), lanes);
      HandItems(queue, Count);
      queue.Finish();
      for (std::size_t lane = 0; lane < lanes; ++lane)
        EXPECT_EQ(consumed[lane], LaneItems(lane, lanes, Count))
            << lanes << " " << bounds.queueBytes;
    }
  }
}

// Items are filled into spares that held items consumed before them, each spare taken by one
// item at a time, and are still consumed as they were filled; an item costlier than the
// largest kept is never handed back. Where each hand-over waits for the one before, item 0 is
// consumed and kept before item 2 is filled, so a spare is filled by then.
TEST(HandOverQueue, SparesAreFilledAgainAndOnlyTheSmallOnesKept) {
  constexpr std::size_t Count = 40;
  const auto cost = [](std::size_t n) { return n % 10 == 3 ? std::size_t{500} : std::size_t{100}; };
  std::vector<std::vector<std::string>> consumed(1);
  ThreadStarter threads;
  Queue queue(threads, Recorders(consumed),
              {.queueBytes = 1, .batchBytes = 1, .spareMost = 4, .spareLargest = 200});
  std::vector<std::string> filledOver;
  for (std::size_t n = 0; n < Count; ++n) {
    queue.Add(0, [&](std::string& item) {
      filledOver.push_back(item);
      item = ItemText(n);
      return cost(n);
    });
  }
  queue.Finish();
  EXPECT_EQ(consumed[0], LaneItems(0, 1, Count));
  std::vector<bool> reused(Count, false);
  for (std::size_t n = 0; n < Count; ++n) {
    if (filledOver[n].empty()) continue;
    const std::size_t held = std::stoul(filledOver[n].substr(std::string("item ").size()));
    EXPECT_LT(held, n);
    EXPECT_LE(cost(held), 200u) << n;
    EXPECT_FALSE(reused[held]) << n;
    reused[held] = true;
  }
  EXPECT_TRUE(reused[0]);
}

// The consumer holds back at its first item, so that the producer runs as far ahead as the
// bound lets it. At each item, what is handed over and not yet consumed is at most the bound's
// worth (a whole batch where one is larger than the bound), and beyond it the producer fills at
// most one batch.
TEST(HandOverQueue, TheProducerIsNeverMoreThanTheBoundAhead) {
  constexpr std::size_t Count = 200;
  constexpr std::size_t Cost = 100;
  struct Case {
    std::size_t queueBytes;
    std::size_t batchBytes;
    std::size_t ahead;  // items filled beyond the one consumed, at most
  };
  // Items of the bound, and of a batch, but the one consumed.
  for (const Case& row : {Case{300, 100, 3 + 1 - 1}, Case{300, 250, 3 + 3 - 1},
                          Case{50, 100, 1 + 1 - 1}, Case{1000, 1000, 10 + 10 - 1}}) {
    std::atomic<std::size_t> filled{0};
    std::size_t consumed = 0;
    std::size_t mostAhead = 0;
    ThreadStarter threads;
    Queue queue(threads, {[&](const std::string&) {
                  if (consumed == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                  mostAhead = std::max(mostAhead, filled.load() - consumed - 1);
                  ++consumed;
                }},
                {.queueBytes = row.queueBytes, .batchBytes = row.batchBytes});
    for (std::size_t n = 0; n < Count; ++n) {
      queue.Add(0, [&](std::string& item) {
        item = ItemText(n);
        ++filled;
        return Cost;
      });
    }
    queue.Finish();
    EXPECT_EQ(consumed, Count);
    EXPECT_LE(mostAhead, row.ahead) << row.queueBytes << " " << row.batchBytes;
  }
}

// One lane whose consumer fails at one item: nothing after it is consumed, and the failure
// reaches the producer as it was thrown, at a hand-over or at `Finish`, and at every `Finish`
// after.
TEST(HandOverQueue, AFailureEndsTheConsumingAndReachesTheProducer) {
  constexpr std::size_t Count = 200;
  for (const std::size_t failing : {0U, 1U, 57U, 199U}) {
    std::vector<std::string> consumed;
    ThreadStarter threads;
    Queue queue(threads, {[&](const std::string& item) {
                  if (item == ItemText(failing)) throw std::runtime_error("failed at " + item);
                  consumed.push_back(item);
                }},
                {.queueBytes = 1, .batchBytes = 1});
    const std::optional<std::string> handing = Thrown([&] { HandItems(queue, Count); });
    if (handing) {
      EXPECT_EQ(*handing, "failed at " + ItemText(failing));
    }
    EXPECT_EQ(Thrown([&] { queue.Finish(); }), "failed at " + ItemText(failing)) << failing;
    EXPECT_EQ(Thrown([&] { queue.Finish(); }), "failed at " + ItemText(failing)) << failing;
    EXPECT_EQ(consumed, LaneItems(0, 1, failing));
  }
}

// Two lanes, lane l's i-th item is item 2 i + l, and lane l fails at its item `failing[l]`
// (none where that is past its last). Lane 0 holds back at each item, so that lane 1 gets to
// its failure first in time wherever the bound lets the lanes run side by side.
struct TwoLanes {
  static constexpr std::size_t Count = 20;
  static constexpr std::size_t None = Count / 2;  // a lane's items; as a position, no failure

  TwoLanes(std::size_t a, std::size_t b, Queue::Bounds bounds) : failing{a, b} {
    std::vector<Queue::Consumer> consumers;
    for (std::size_t lane = 0; lane < 2; ++lane) {
      consumers.emplace_back([this, lane](const std::string& item) {
        if (lane == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++calls[lane];
        if (consumed[lane].size() == failing[lane]) throw std::runtime_error(item);
        consumed[lane].push_back(item);
      });
    }
    ThreadStarter threads;
    Queue queue(threads, std::move(consumers), bounds);
    static_cast<void>(Thrown([&] { HandItems(queue, Count); }));
    told = Thrown([&] { queue.Finish(); });
  }

  std::size_t failing[2];
  std::vector<std::string> consumed[2];
  std::size_t calls[2] = {0, 0};
  std::optional<std::string> told;
};

// The failure told is the one first in the order handed, whichever lane got to its own first
// in time, and everything handed before it was consumed; nothing after a lane's failure is
// consumed on that lane. Hand-overs one item at a time, every item at `Finish`, and batches
// of two under a bound of four, where the producer meets a failure at a hand-over while the
// slower lane still has earlier items.
TEST(HandOverQueue, WithTwoLanesTheFailureFirstInOrderIsTold) {
  constexpr std::size_t None = TwoLanes::None;
  for (const Queue::Bounds bounds : {Queue::Bounds{.queueBytes = 1, .batchBytes = 1},
                                     Queue::Bounds{.queueBytes = 100000, .batchBytes = 100000},
                                     Queue::Bounds{.queueBytes = 400, .batchBytes = 200}}) {
    for (std::size_t a = 0; a <= None; ++a) {
      for (std::size_t b = 0; b <= None; ++b) {
        if (a == None && b == None) continue;
        const std::size_t told =
            std::min(a == None ? TwoLanes::Count : 2 * a, b == None ? TwoLanes::Count : 2 * b + 1);
        const std::string where =
            std::to_string(bounds.batchBytes) + ": " + std::to_string(a) + " " + std::to_string(b);
        const TwoLanes run(a, b, bounds);
        ASSERT_EQ(run.told, ItemText(told)) << where;
        for (std::size_t lane = 0; lane < 2; ++lane) {
          const std::vector<std::string> before = LaneItems(lane, 2, told);
          ASSERT_GE(run.consumed[lane].size(), before.size()) << where;
          EXPECT_TRUE(std::equal(before.begin(), before.end(), run.consumed[lane].begin()))
              << where;
          if (run.failing[lane] != None) {
            EXPECT_LE(run.calls[lane], run.failing[lane] + 1) << where;
          }
        }
      }
    }
  }
}

// The producer stops on a failure of its own with items still in its batch, or in the queues:
// `Finish` still consumes everything handed, so that a consumer's failure there, which comes
// first, is the one told; without one it throws nothing.
TEST(HandOverQueue, AProducersStopStillSettlesWhatItHanded) {
  constexpr std::size_t Count = 10;
  struct Case {
    std::size_t batchBytes;
    std::optional<std::size_t> failing;
  };
  for (const Case& row :
       {Case{100000, std::nullopt}, Case{100, std::nullopt}, Case{100000, 3}, Case{100, 3}}) {
    std::vector<std::string> consumed;
    ThreadStarter threads;
    Queue queue(threads, {[&](const std::string& item) {
                  if (row.failing && item == ItemText(*row.failing))
                    throw std::runtime_error("consumer");
                  consumed.push_back(item);
                }},
                {.queueBytes = 100000, .batchBytes = row.batchBytes});
    const std::optional<std::string> stop = Thrown([&] {
      HandItems(queue, Count);
      throw std::runtime_error("producer");
    });
    ASSERT_TRUE(stop);
    const std::optional<std::string> settled = Thrown([&] { queue.Finish(); });
    if (row.failing) {
      EXPECT_EQ(settled, "consumer") << row.batchBytes;
      EXPECT_EQ(consumed, LaneItems(0, 1, *row.failing)) << row.batchBytes;
    } else {
      EXPECT_EQ(*stop, "producer");
      EXPECT_FALSE(settled) << row.batchBytes;
      EXPECT_EQ(consumed, LaneItems(0, 1, Count)) << row.batchBytes;
    }
  }
}

// A fill that throws hands nothing, and what is handed after it is consumed as ever; a queue
// given up without `Finish` drops what still waits and ends its threads, having consumed a
// beginning of what it was handed.
TEST(HandOverQueue, AFailedFillHandsNothingAndAQueueGivenUpEnds) {
  std::vector<std::vector<std::string>> consumed(1);
  {
    ThreadStarter threads;
    Queue queue(threads, Recorders(consumed), {.queueBytes = 1000, .batchBytes = 1});
    EXPECT_EQ(Thrown([&] {
                queue.Add(0, [](std::string& item) -> std::size_t {
                  item = "half";
                  throw std::runtime_error("fill");
                });
              }),
              "fill");
    HandItems(queue, 3);
    queue.Finish();
    EXPECT_EQ(consumed[0], LaneItems(0, 1, 3));
  }
  consumed[0].clear();
  {
    ThreadStarter threads;
    Queue queue(threads, Recorders(consumed), {.queueBytes = 1000, .batchBytes = 1});
    HandItems(queue, 100, 10);
  }
  const std::vector<std::string> all = LaneItems(0, 1, 100);
  ASSERT_LE(consumed[0].size(), all.size());
  EXPECT_TRUE(std::equal(consumed[0].begin(), consumed[0].end(), all.begin()));
}

// The system starts fewer threads than lanes asked: the lanes left are the first ones, which
// consume everything handed to them; with none, the producer does the work itself.
TEST(HandOverQueue, LanesWhoseThreadIsRefusedAreLeftOut) {
  constexpr std::size_t Count = 30;
  struct Case {
    const char* what;
    unsigned refusedFrom;  // the first start refused
    std::size_t lanes;
  };
  for (const Case& row :
       {Case{"none refused", 2, 2}, Case{"the second refused", 1, 1}, Case{"both refused", 0, 0}}) {
    const ThreadRefusal refusal([&](unsigned start) { return start >= row.refusedFrom; });
    std::vector<std::vector<std::string>> consumed(2);
    ThreadStarter threads;
    Queue queue(threads, Recorders(consumed), {.queueBytes = 1, .batchBytes = 1});
    ASSERT_EQ(queue.Lanes(), row.lanes) << row.what;
    EXPECT_EQ(threads.Started(), row.lanes) << row.what;
    EXPECT_EQ(threads.Refused(), 2 - row.lanes) << row.what;
    if (row.lanes < 2) {
      EXPECT_EQ(threads.Reason(), EAGAIN) << row.what;
    }
    if (row.lanes > 0) HandItems(queue, Count);
    EXPECT_NO_THROW(queue.Finish()) << row.what;
    for (std::size_t lane = 0; lane < 2; ++lane) {
      const std::vector<std::string> expected =
          lane < row.lanes ? LaneItems(lane, row.lanes, Count) : std::vector<std::string>();
      EXPECT_EQ(consumed[lane], expected) << row.what << " " << lane;
    }
  }
}

}  // namespace
}  // namespace helpforge
