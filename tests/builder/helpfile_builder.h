// Writes TPH help files from a description in code; every help file a test reads comes from
// here. The file is described in order: the preamble (stamp, signature, version), then blocks
// and raw bytes as they are added. Topics are a TextBlock with its KeywordBlock right behind;
// a ContextBlock names them by `TopicAt(n)` (the n-th topic added), resolved at `Build`.
//
//   tph::HelpFileBuilder file;
//   file.Compression();                                   // table chosen from the topic texts
//   file.Context({tph::TopicAt(0), -1, tph::TopicAt(1)});
//   file.Index({{"Write", 0}, {"WriteLn", 2}});
//   file.Tags({{0, "Guide"}, {2, "Second"}});
//   file.AddTopic("See \x02this\x02.\r\n", {2});
//   file.AddTopic("Second page");
//   std::vector<std::uint8_t> bytes = file.Build();
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "builder/text_encoder.h"

namespace helpforge::tph {

using Bytes = std::vector<std::uint8_t>;

// Bytes of a text, unchanged (code page 437 stays as given).
Bytes ToBytes(std::string_view text);

// The n-th topic added to the builder (from 0), whether or not it has been added yet.
struct TopicRef {
  std::size_t ordinal = 0;
};
constexpr TopicRef TopicAt(std::size_t ordinal) {
  return TopicRef{ordinal};
}

// One ContextBlock entry: a raw value (its low 24 bits are written, so -1 gives FF FF FF) or the
// file offset of a topic's TextBlock head.
struct ContextEntry {
  ContextEntry(std::int32_t raw) : value(raw) {}  // NOLINT: implicit by design
  ContextEntry(TopicRef topic) : value(topic) {}  // NOLINT: implicit by design
  std::variant<std::int32_t, TopicRef> value;
};

// An index keyword; the builder works out the prefix compression against the previous one.
struct IndexKeyword {
  std::string keyword;
  std::uint16_t topic = 0;
};
// An index entry as stored: K characters taken over, the new characters (L is their count,
// unless `length` says otherwise: then the reader takes L bytes whatever follows), the topic.
struct RawIndexEntry {
  std::uint8_t prefix = 0;  // K, 0 to 7
  std::string chars;
  std::uint16_t topic = 0;
  std::optional<std::uint8_t> length;  // L, 0 to 31
};

struct TagSpec {
  std::uint16_t topic = 0;
  std::string name;          // L is its length
  std::uint8_t trailer = 0;  // the byte after the name, never interpreted
};

class HelpFileBuilder {
 public:
  // Defaults: a short stamp ending in 0x1A, the signature, version 52 and a second byte 0.
  HelpFileBuilder();

  // The whole stamp, its ending byte included (nothing is added: give the 0x1A yourself).
  HelpFileBuilder& Stamp(Bytes bytes);
  // The 13 bytes in place of the signature (any number of bytes, in fact).
  HelpFileBuilder& Signature(Bytes bytes);
  HelpFileBuilder& Version(std::uint8_t version, std::uint8_t second = 0);

  // A block of any type; the declared length defaults to the body's size.
  HelpFileBuilder& Block(std::uint8_t type, Bytes body,
                         std::optional<std::uint16_t> declaredLength = {});
  // Bytes written as they are, where this is called.
  HelpFileBuilder& Raw(Bytes bytes);

  HelpFileBuilder& Context(std::vector<ContextEntry> entries);
  // The CompressionBlock: byte 0, then the 14 entries. Without a table, the one that
  // `ChooseNibbleTable` picks from all texts given to `AddTopic`.
  HelpFileBuilder& Compression(const NibbleTable& table, std::uint8_t first = 0);
  HelpFileBuilder& Compression();
  HelpFileBuilder& Index(std::vector<IndexKeyword> keywords);
  HelpFileBuilder& IndexRaw(std::vector<RawIndexEntry> entries);
  HelpFileBuilder& Tags(std::vector<TagSpec> tags);

  // A topic: its text encoded with the nibble table of the file's last CompressionBlock (all
  // zero when there is none) as a TextBlock, and its KeywordBlock with `crossRefs`.
  TopicRef AddTopic(std::string_view text, std::vector<std::uint16_t> crossRefs = {});
  // A topic whose TextBlock body is given as it is (see `PackNibbles`).
  TopicRef AddRawTopic(Bytes textBody, std::vector<std::uint16_t> crossRefs = {},
                       std::optional<std::uint16_t> declaredLength = {});

  // The built file ends after this many bytes.
  HelpFileBuilder& TruncateAt(std::size_t size);

  // Lays the file out and resolves every topic reference. Throws std::logic_error for a
  // reference to a topic that was never added.
  Bytes Build();

  // After `Build`: where a topic's TextBlock head lies, and its body as written.
  std::int32_t TopicOffset(TopicRef topic) const;
  const Bytes& TopicBody(TopicRef topic) const;
  // After `Build`: the table the topic texts were encoded with.
  const NibbleTable& TextTable() const { return textTable_; }

 private:
  struct TopicItem {
    std::optional<std::string> text;  // encoded at `Build`; else `body` is given
    Bytes body;
    std::optional<std::uint16_t> declaredLength;
    std::vector<std::uint16_t> crossRefs;
  };
  struct CompressionItem {
    std::optional<NibbleTable> table;
    std::uint8_t first = 0;
  };
  struct ContextItem {
    std::vector<ContextEntry> entries;
  };
  struct BlockItem {
    std::uint8_t type = 0;
    Bytes body;
    std::optional<std::uint16_t> declaredLength;
  };
  struct RawItem {
    Bytes bytes;
  };
  struct TopicPlace {
    std::size_t ordinal = 0;
  };
  using Item = std::variant<BlockItem, RawItem, ContextItem, CompressionItem, TopicPlace>;

  Bytes stamp_;
  Bytes signature_;
  std::uint8_t version_ = 52;
  std::uint8_t second_ = 0;
  std::vector<Item> items_;
  std::vector<TopicItem> topics_;
  std::vector<std::int32_t> topicOffsets_;
  std::optional<std::size_t> truncateAt_;
  NibbleTable textTable_{};
};

}  // namespace helpforge::tph
