// What every writer is to the conversion: one interface, so that a format is one row of the
// driver's format table and one room. The conversion reads the help file, works out the
// whole file's facts where the writer needs them, and hands the writer its topics the way the
// format's row says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "document/document.h"
#include "document/facts.h"

namespace helpforge::writing {

// How a writer takes the topics.
enum class TopicOrder : std::uint8_t {
  // Each topic once, in topic order, as its page is written; no whole-file facts.
  Pages,
  // The whole file's facts before the first page, then every topic again in topic order.
  FactsFirst,
  // Each text once, as the facts are worked out (`Writer::Text`), then the rest with the facts.
  OnePass,
};

class Writer {
 public:
  virtual ~Writer() = default;
  // `TopicOrder::OnePass` only: a text as the facts pass reads it, before the facts are complete.
  virtual void Text(const document::TextSeen& /*text*/) {}
  // Writes the rest of the output and returns the number of files written. `facts` is null for
  // a writer of `TopicOrder::Pages`.
  virtual std::size_t Write(document::TopicSource& topics, const document::Facts* facts) = 0;
  // The pass stopped before `Write` (a read failed): a writer that writes behind the pass ends
  // that, and throws its own failure there instead, where it met one, as it came first.
  virtual void FinishAfterStop() {}
};

}  // namespace helpforge::writing
