// The bounded cache of what is worked out from a text, keyed on the text's identity
// (`HelpFile::TextNumberOf`, given once with the document): topics that share a TextBlock share
// it, so a file whose thousands of topics point at a few texts costs those texts' work once, and
// memory stays bounded whatever the file holds. The reader keeps its topics here, the site its
// structures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "document/document.h"
#include "document/structure.h"

namespace helpforge::document {

// What was worked out from the last few texts: at most `Most` of them and about `MostBytes` in
// all, each of at most `mostEach` bytes (a larger one is not kept). Taken in turn: a new text
// replaces the oldest, and as many after it as its size needs.
template <class Value>
class TextCache {
 public:
  static constexpr std::size_t Most = 16;
  static constexpr std::size_t MostBytes = std::size_t{4} << 20;

  explicit TextCache(std::size_t mostEach = MostBytes / 4) : mostEach_(mostEach) {}

  // The value kept for `text` that `fits` takes (a text may be kept in more than one form).
  template <class Fits>
  const Value* Find(std::uint32_t text, Fits fits) const {
    if (text == NoText) return nullptr;
    for (const Entry& entry : entries_) {
      if (entry.text == text && fits(entry.value)) return &entry.value;
    }
    return nullptr;
  }
  // Whether a value of `bytes` for `text` may be kept: a numbered text, not too large.
  bool Takes(std::uint32_t text, std::size_t bytes) const {
    return text != NoText && bytes <= mostEach_;
  }
  // The place where a value of `bytes` for `text` is kept, only where `Takes` says so: the
  // oldest's, its old value left to be assigned over (so that its buffers serve again).
  Value& Keep(std::uint32_t text, std::size_t bytes) {
    Entry& slot = entries_[next_];
    for (std::size_t k = next_; bytes_ - slot.bytes + bytes > MostBytes; k = (k + 1) % Most) {
      Entry& older = entries_[(k + 1) % Most];
      bytes_ -= older.bytes;
      older = Entry{};
    }
    bytes_ = bytes_ - slot.bytes + bytes;
    slot.text = text;
    slot.bytes = bytes;
    next_ = (next_ + 1) % Most;
    return slot.value;
  }
  // Gives back all that is kept.
  void Clear() {
    entries_ = {};
    next_ = 0;
    bytes_ = 0;
  }

 private:
  struct Entry {
    std::uint32_t text = NoText;
    std::size_t bytes = 0;
    Value value;
  };
  std::array<Entry, Most> entries_;
  std::size_t next_ = 0;
  std::size_t bytes_ = 0;
  std::size_t mostEach_;
};

// The structures of the texts last analysed, for a writer that reads topics one by one.
class StructureCache {
 public:
  // The structure of `topic`, kept under its text's number (a topic of no number is analysed
  // each time); valid until the next call.
  const Structure& Of(const Topic& topic, const CodePage& codePage);

 private:
  TextCache<Structure> kept_;
  Structure single_;  // one that is not kept
};

}  // namespace helpforge::document
