// The bounded cache of what is worked out from a text, keyed on the text's identity: topics that
// share a TextBlock share it, so a file whose thousands of topics point at a few texts costs those
// texts' work once, and memory stays bounded whatever the file holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "document/document.h"
#include "document/structure.h"

namespace helpforge::document {

// The structures of the last few texts analysed, for a writer that reads topics one by one:
// topics that share a text (a TextBlock) share its structure, and a file whose thousands of
// topics point at a few texts then costs those texts' analysis once. It holds at most `Most`
// texts and about `MostBytes` of structures, so memory stays bounded whatever the file holds.
class StructureCache {
 public:
  static constexpr std::size_t Most = 16;
  static constexpr std::size_t MostBytes = std::size_t{4} << 20;

  // The structure of `topic`, whose text has the number `text` (`Facts::TextOf`, which gives
  // `NoText` for a topic it does not know: such a structure is never kept); valid until the
  // next call.
  static constexpr std::uint32_t NoText = 0xFFFFFFFF;
  const Structure& Of(const Topic& topic, std::uint32_t text, const CodePage& codePage);

 private:
  struct Entry {
    std::uint32_t text = NoText;
    std::size_t bytes = 0;
    Structure structure;
  };
  // Taken in turn: a missed text replaces the oldest, and as many after it as its size needs.
  std::array<Entry, Most> entries_;
  std::size_t next_ = 0;
  std::size_t bytes_ = 0;
  Structure single_;  // one that is not kept
};

}  // namespace helpforge::document
