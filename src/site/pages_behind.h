// The site's pages rendered on threads of their own while the conversion's thread reads and
// hands over the next topics. Each lane analyses a topic and renders its page into memory, which
// is most of a page's time, and then, in its turn, hands the page to the sink: the pages reach
// the sink in topic order, with the calls, the bytes and the first failure of one thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/text_cache.h"
#include "output/sink.h"
#include "support/handover_queue.h"
#include "support/threads.h"

namespace helpforge::site {

// A page rendered before its turn: the calls a file made on it, kept to be made again.
class PageBuffer final : public output::Sink {
 public:
  output::FileId Create(std::string_view name) override;
  void Append(output::FileId file, std::string_view bytes) override;
  void Close(output::FileId file) override;
  // A page makes no directory.
  void CreateDirectory(std::string_view name) override;
  // Makes the calls on `sink` that were made here, in the same order and with the same bytes.
  void Replay(output::Sink& sink) const;

 private:
  std::string name_;
  std::string bytes_;
  std::vector<std::size_t> appendEnds_;  // where each append ended in `bytes_`
};

class PagesBehind {
 public:
  // What waits for the lanes comes on top of what waits for the writing threads: a few batches
  // keep every thread busy, and peak memory where it is.
  static constexpr std::size_t QueueBytes = std::size_t{256} * 1024;
  static constexpr std::size_t BatchBytes = std::size_t{64} * 1024;

  // A lane's own: the file its page is rendered into, the structures of the texts it analysed,
  // and what the page gives the search data.
  struct Lane {
    PageBuffer buffer;
    output::File page{buffer};
    document::StructureCache structures;
    std::string name;
    std::string searchText;
  };
  // Renders a topic's page into `lane.page` (on the lane's thread, beside the other lanes).
  using Render = std::function<void(Lane& lane, const document::Topic& topic)>;
  // Hands the page rendered last to the sink, with whatever else goes out with it (in turn).
  using Deliver = std::function<void(Lane& lane, const document::Topic& topic)>;

  // Up to `lanes` lanes, each on a thread from `threads`.
  PagesBehind(ThreadStarter& threads, unsigned lanes, Render render, Deliver deliver);
  PagesBehind(const PagesBehind&) = delete;
  PagesBehind& operator=(const PagesBehind&) = delete;
  ~PagesBehind() = default;

  // The lanes whose thread started; with none, the caller renders the pages itself.
  std::size_t Lanes() const { return queue_->Lanes(); }
  // The next page; a failure of one handed before is thrown here or at `Finish`.
  void Add(const document::Topic& topic);
  // Waits until every page handed is out; the first failure in topic order is thrown here.
  void Finish() { queue_->Finish(); }

 private:
  struct Item {
    document::Topic topic;
    std::uint64_t order = 0;
  };
  // Where the lanes take turns: page k reaches the sink after page k - 1, and no page does
  // after one that failed, as on one thread.
  class Turns {
   public:
    // Throws where a page before `order` failed.
    void Wait(std::uint64_t order);
    void Done();
    void Fail(std::uint64_t order);

   private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t next_ = 0;
    std::optional<std::uint64_t> failedAt_;
  };

  void Consume(Lane& lane, const Item& item);

  Render render_;
  Deliver deliver_;
  std::vector<std::unique_ptr<Lane>> lanes_;
  Turns turns_;
  std::uint64_t added_ = 0;
  // Last: its threads use everything above.
  std::optional<HandOverQueue<Item>> queue_;
};

}  // namespace helpforge::site
