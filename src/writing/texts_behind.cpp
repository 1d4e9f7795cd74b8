#include "writing/texts_behind.h"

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
    : write_(std::move(write)),
      queue_(threads, {[this](const Copy& copy) {
               write_({copy.topic, copy.heading, copy.structure, copy.topics});
             }},
             {.queueBytes = queueBytes,
              .batchBytes = BatchBytes,
              .spareMost = SpareMost,
              .spareLargest = SpareLargest}),
      behind_(queue_.Lanes() > 0) {}

// What a text holds while it waits: its bytes, pieces, tokens and blocks, and its record, so
// that a run of empty texts is bounded too.
std::size_t TextsBehind::Cost(const Copy& copy) {
  return sizeof(Copy) + document::HeldBytes(copy.topic) +
         copy.topics.size() * sizeof(std::uint16_t) + copy.heading.text.size() +
         copy.heading.firstLine.size() + document::HeldBytes(copy.structure);
}

void TextsBehind::Add(const document::TextSeen& text) {
  if (!behind_) {
    write_(text);
    return;
  }
  queue_.Add(0, [&text](Copy& copy) {
    // Assigned into a reused copy, the strings and vectors keep their room.
    copy.topic = text.topic;
    copy.heading = text.heading;
    copy.structure = text.structure;
    copy.topics.assign(text.topics.begin(), text.topics.end());
    return Cost(copy);
  });
}

void TextsBehind::Finish() {
  queue_.Finish();
}

}  // namespace helpforge::writing
