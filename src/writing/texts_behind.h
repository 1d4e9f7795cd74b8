// Texts written on a thread of their own: a one-pass writer hands each text as the facts pass
// reads it, and goes on reading while the text is written behind it, in the order handed. The
// writer's own work for a text (the export's escaping of its bytes, many times the size of the
// text) then overlaps the reading and analysis of the next. Each text is copied as it is handed:
// what waits is bounded in bytes, and the copies are reused, so memory stays flat. A failure of
// the writing reaches the writer at its next hand-over or at `Finish`, as it was thrown; nothing
// handed after it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/facts.h"
#include "support/handover_queue.h"
#include "support/threads.h"

namespace helpforge::writing {

class TextsBehind {
 public:
  // A few hundred ordinary texts, a few of the largest: enough that neither side waits for the
  // other at every text, little beside what a run may take.
  static constexpr std::size_t QueueBytes = std::size_t{2} * 1024 * 1024;
  // Texts go over in batches of about this many bytes: a hand-over per text would wake the
  // other thread, and wait for it, at every text.
  static constexpr std::size_t BatchBytes = std::size_t{64} * 1024;

  using WriteText = std::function<void(const document::TextSeen& text)>;
  // The thread comes from `threads`.
  TextsBehind(ThreadStarter& threads, WriteText write, std::size_t queueBytes = QueueBytes);
  TextsBehind(const TextsBehind&) = delete;
  TextsBehind& operator=(const TextsBehind&) = delete;
  // Drops what still waits and ends the thread.
  ~TextsBehind() = default;

  void Add(const document::TextSeen& text);
  // Waits until every text handed is written and ends the thread; the failure, if one came, is
  // thrown here. Once finished, it writes nothing more.
  void Finish();

 private:
  // A text as handed, owned.
  struct Copy {
    document::Topic topic;
    document::Heading heading;
    document::Structure structure;
    std::vector<std::uint16_t> topics;
  };

  static std::size_t Cost(const Copy& copy);

  WriteText write_;
  HandOverQueue<Copy> queue_;
  bool behind_ = false;  // false where the system started no thread
};

}  // namespace helpforge::writing
