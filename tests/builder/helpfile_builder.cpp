/*
 * Builds help files in memory, byte by byte, for tests. The chained calls only queue items in file
 * order, while topic contents are kept in a list of their own that the queue refers to by ordinal.
 * `Build` then settles the compression table, encodes the texts, places every topic in one pass
 * and writes the bytes in a second, so a context entry may name a topic added after it.
 * Deliberately malformed input goes through raw items, declared lengths and truncation, while
 * ordinary calls throw on values the format's fields can't hold.
 */
#include "builder/helpfile_builder.h"

#include <algorithm>
#include <stdexcept>

#include "helpfile/format.h"

namespace helpforge::tph {
namespace {

constexpr std::uint8_t ContextBlockType = ContextBlock;
constexpr std::uint8_t TextBlockType = TextBlock;
constexpr std::uint8_t KeywordBlockType = KeywordBlock;
constexpr std::uint8_t IndexBlockType = IndexBlock;
constexpr std::uint8_t CompressionBlockType = CompressionBlock;
constexpr std::uint8_t IndexTagsBlockType = IndexTagsBlock;
// The reader keeps the previous keyword cut to this length for the next entry's prefix.
constexpr std::size_t KeptKeyword = 36;

// Low byte first: 0x1234 goes out as 34 12.
void PutWord(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// `declaredLength` changes only the header's length word; the body is written whole either way, so
// a test can make the two disagree.
void PutBlock(Bytes& out, std::uint8_t type, const Bytes& body,
              std::optional<std::uint16_t> declaredLength) {
  out.push_back(type);
  PutWord(out, declaredLength.value_or(static_cast<std::uint16_t>(body.size())));
  out.insert(out.end(), body.begin(), body.end());
}

// Keeps a later cast to a 16-bit count from wrapping; 65535 itself still passes.
std::uint16_t CheckedCount(std::size_t count, const char* what) {
  if (count > 0xFFFF) throw std::invalid_argument(std::string(what) + ": more than 65535");
  return static_cast<std::uint16_t>(count);
}

}  // namespace

// Copies by the view's length, so bytes of value 0 inside the text are kept.
Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The signature's length is given because its last byte is 0, which a view made from the bare
// literal would leave out.
HelpFileBuilder::HelpFileBuilder()
    : stamp_(ToBytes("HelpForge test help file\r\n\x1A")),
      signature_(ToBytes(std::string_view("$*$* &&&&$*$\0", 13))) {}

HelpFileBuilder& HelpFileBuilder::Stamp(Bytes bytes) {
  stamp_ = std::move(bytes);
  return *this;
}

HelpFileBuilder& HelpFileBuilder::Signature(Bytes bytes) {
  signature_ = std::move(bytes);
  return *this;
}

HelpFileBuilder& HelpFileBuilder::Version(std::uint8_t version, std::uint8_t second) {
  version_ = version;
  second_ = second;
  return *this;
}

HelpFileBuilder& HelpFileBuilder::Block(std::uint8_t type, Bytes body,
                                        std::optional<std::uint16_t> declaredLength) {
  items_.emplace_back(BlockItem{type, std::move(body), declaredLength});
  return *this;
}

// The bytes go in without a block header, yet they count towards the offsets of the topics after
// them.
HelpFileBuilder& HelpFileBuilder::Raw(Bytes bytes) {
  items_.emplace_back(RawItem{std::move(bytes)});
  return *this;
}

// Topic references stay unresolved until `Build`, since offsets don't exist yet. The count is
// checked here, which is why `Build` can narrow it without a check.
HelpFileBuilder& HelpFileBuilder::Context(std::vector<ContextEntry> entries) {
  CheckedCount(entries.size(), "context entries");
  items_.emplace_back(ContextItem{std::move(entries)});
  return *this;
}

HelpFileBuilder& HelpFileBuilder::Compression(const NibbleTable& table, std::uint8_t first) {
  items_.emplace_back(CompressionItem{table, first});
  return *this;
}

// Leaves the table open: `Build` chooses it from the texts of the topics.
HelpFileBuilder& HelpFileBuilder::Compression() {
  items_.emplace_back(CompressionItem{});
  return *this;
}

// Keywords are taken in the order given, each stored as the number of leading characters it shares
// with the one before plus the rest. "WriteLn" after "Write" becomes prefix 5 and "Ln"; a second
// "HandleEvent" in a row shares 11 characters but is capped at prefix 7, leaving "vent".
HelpFileBuilder& HelpFileBuilder::Index(std::vector<IndexKeyword> keywords) {
  std::vector<RawIndexEntry> entries;
  std::string previous;
  for (IndexKeyword& item : keywords) {
    const auto common = static_cast<std::size_t>(
        std::mismatch(previous.begin(), previous.end(), item.keyword.begin(), item.keyword.end())
            .first -
        previous.begin());
    const std::size_t prefix = std::min<std::size_t>(common, 7);
    std::string chars = item.keyword.substr(prefix);
    if (chars.size() > 31) {
      throw std::invalid_argument("index keyword needs more than 31 new characters: " +
                                  item.keyword);
    }
    // Must come before `chars` is moved into the entry on the next line.
    previous = (previous.substr(0, prefix) + chars).substr(0, KeptKeyword);
    entries.push_back({static_cast<std::uint8_t>(prefix), std::move(chars), item.topic, {}});
  }
  return IndexRaw(std::move(entries));
}

// Takes prefixes and lengths as they are, so a test can declare a length that differs from the
// characters that follow.
HelpFileBuilder& HelpFileBuilder::IndexRaw(std::vector<RawIndexEntry> entries) {
  Bytes body;
  PutWord(body, CheckedCount(entries.size(), "index entries"));
  for (const RawIndexEntry& entry : entries) {
    const std::uint8_t length =
        entry.length.value_or(static_cast<std::uint8_t>(entry.chars.size()));
    // The character count is tested as well as `length`, because the cast above wraps: 256
    // characters would give length 0 and pass.
    if (entry.prefix > 7 || length > 31 || entry.chars.size() > 31) {
      throw std::invalid_argument("index entry: K is 0 to 7 and L 0 to 31");
    }
    // Prefix in the upper three bits, length in the lower five: prefix 5 with 2 characters gives
    // 0xA2.
    body.push_back(static_cast<std::uint8_t>(entry.prefix << 5 | length));
    body.insert(body.end(), entry.chars.begin(), entry.chars.end());
    PutWord(body, entry.topic);
  }
  return Block(IndexBlockType, std::move(body));
}

// No count is written; the entries simply run to the end of the block's body.
HelpFileBuilder& HelpFileBuilder::Tags(std::vector<TagSpec> tags) {
  Bytes body;
  for (const TagSpec& tag : tags) {
    if (tag.name.size() > 255) throw std::invalid_argument("tag name longer than 255");
    PutWord(body, tag.topic);
    body.push_back(static_cast<std::uint8_t>(tag.name.size()));
    body.insert(body.end(), tag.name.begin(), tag.name.end());
    body.push_back(tag.trailer);
  }
  return Block(IndexTagsBlockType, std::move(body));
}

// The text is kept unencoded, as the table may depend on topics still to come. The returned
// ordinal counts raw topics too.
TopicRef HelpFileBuilder::AddTopic(std::string_view text, std::vector<std::uint16_t> crossRefs) {
  if (!IsDecodableText(text)) {
    throw std::invalid_argument("topic text with a byte 0 not followed by CR LF");
  }
  CheckedCount(crossRefs.size(), "cross references");
  topics_.push_back({std::string(text), {}, {}, std::move(crossRefs)});
  items_.emplace_back(TopicPlace{topics_.size() - 1});
  return TopicRef{topics_.size() - 1};
}

// The body is written as given: `Build` doesn't encode it, and it has no say in the choice of
// table.
TopicRef HelpFileBuilder::AddRawTopic(Bytes textBody, std::vector<std::uint16_t> crossRefs,
                                      std::optional<std::uint16_t> declaredLength) {
  CheckedCount(crossRefs.size(), "cross references");
  topics_.push_back({std::nullopt, std::move(textBody), declaredLength, std::move(crossRefs)});
  items_.emplace_back(TopicPlace{topics_.size() - 1});
  return TopicRef{topics_.size() - 1};
}

HelpFileBuilder& HelpFileBuilder::TruncateAt(std::size_t size) {
  truncateAt_ = size;
  return *this;
}

// The order of steps matters: the table fixes the encoded bodies, their sizes fix the offsets, and
// the context block needs those offsets even when it precedes the topics. The queued items are
// left intact, so it can be called again.
Bytes HelpFileBuilder::Build() {
  // The texts are encoded with the table the decoder will hold: the last CompressionBlock's.
  textTable_ = NibbleTable{};
  for (const Item& item : items_) {
    if (const auto* compression = std::get_if<CompressionItem>(&item)) {
      if (compression->table) {
        textTable_ = *compression->table;
      } else {
        std::string all;
        for (const TopicItem& topic : topics_)
          all += topic.text.value_or("");
        textTable_ = ChooseNibbleTable(all);
      }
    }
  }
  for (TopicItem& topic : topics_) {
    if (topic.text) topic.body = EncodeTopicText(*topic.text, textTable_);
    if (topic.body.size() > 0xFFFF) throw std::invalid_argument("topic text block too long");
  }

  // Every item's size is known without the offsets, so one pass places the topics.
  Bytes preamble = stamp_;
  preamble.insert(preamble.end(), signature_.begin(), signature_.end());
  preamble.push_back(version_);
  preamble.push_back(second_);
  topicOffsets_.assign(topics_.size(), -1);
  std::size_t at = preamble.size();
  // The sizes added here must match what the second loop writes, or the context entries point to
  // the wrong place. Each 3 is a block header: the type byte and the length word.
  for (const Item& item : items_) {
    if (const auto* block = std::get_if<BlockItem>(&item)) {
      // The real size counts, not the declared one, since that is what the file holds.
      at += 3 + block->body.size();
    } else if (const auto* raw = std::get_if<RawItem>(&item)) {
      at += raw->bytes.size();
    } else if (const auto* context = std::get_if<ContextItem>(&item)) {
      at += 3 + 2 + 3 * context->entries.size();
    } else if (std::holds_alternative<CompressionItem>(item)) {
      at += 3 + 15;
    } else {
      const TopicItem& topic = topics_[std::get<TopicPlace>(item).ordinal];
      // Taken before `at` moves on, so it is the position of the text block's type byte, counted
      // from the start of the file.
      topicOffsets_[std::get<TopicPlace>(item).ordinal] = static_cast<std::int32_t>(at);
      // Text block, then keyword block: a body of 100 bytes with 2 cross references takes 3 + 100
      // + 3 + 6 + 4 = 116 bytes. The 6 is four zero bytes and the count word.
      at += 3 + topic.body.size() + 3 + 6 + 2 * topic.crossRefs.size();
    }
  }

  Bytes out = std::move(preamble);
  for (const Item& item : items_) {
    if (const auto* block = std::get_if<BlockItem>(&item)) {
      PutBlock(out, block->type, block->body, block->declaredLength);
    } else if (const auto* raw = std::get_if<RawItem>(&item)) {
      out.insert(out.end(), raw->bytes.begin(), raw->bytes.end());
    } else if (const auto* context = std::get_if<ContextItem>(&item)) {
      Bytes body;
      PutWord(body, static_cast<std::uint16_t>(context->entries.size()));
      for (const ContextEntry& entry : context->entries) {
        std::int32_t value = 0;
        if (const auto* topic = std::get_if<TopicRef>(&entry.value)) {
          value = TopicOffset(*topic);
        } else {
          value = std::get<std::int32_t>(entry.value);
        }
        // Unsigned before shifting, so a negative entry keeps its two's complement bits: -1 is
        // written as FF FF FF.
        const auto bits = static_cast<std::uint32_t>(value);
        body.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        body.push_back(static_cast<std::uint8_t>(bits >> 8 & 0xFF));
        body.push_back(static_cast<std::uint8_t>(bits >> 16 & 0xFF));
      }
      PutBlock(out, ContextBlockType, body, {});
    } else if (const auto* compression = std::get_if<CompressionItem>(&item)) {
      Bytes body{compression->first};
      // An item without a table writes the one the texts were encoded with; an earlier item with
      // its own table still writes that one.
      const NibbleTable table = compression->table.value_or(textTable_);
      body.insert(body.end(), table.begin(), table.end());
      PutBlock(out, CompressionBlockType, body, {});
    } else {
      const TopicItem& topic = topics_[std::get<TopicPlace>(item).ordinal];
      PutBlock(out, TextBlockType, topic.body, topic.declaredLength);
      Bytes keywords(4, 0);
      PutWord(keywords, static_cast<std::uint16_t>(topic.crossRefs.size()));
      for (std::uint16_t target : topic.crossRefs)
        PutWord(keywords, target);
      PutBlock(out, KeywordBlockType, keywords, {});
    }
  }
  // Cuts last, so offsets in the context block may point past the new end. A size beyond the
  // file's changes nothing.
  if (truncateAt_ && *truncateAt_ < out.size()) out.resize(*truncateAt_);
  return out;
}

// Offsets exist only after `Build`, which also relies on this check to refuse a context entry for
// a topic that was never added.
std::int32_t HelpFileBuilder::TopicOffset(TopicRef topic) const {
  if (topic.ordinal >= topicOffsets_.size()) {
    throw std::logic_error("reference to topic " + std::to_string(topic.ordinal) +
                           ", which was never added (or Build not called)");
  }
  return topicOffsets_[topic.ordinal];
}

// For a topic added as text the body is empty until `Build` encodes it. Adding another topic may
// invalidate the reference.
const Bytes& HelpFileBuilder::TopicBody(TopicRef topic) const {
  if (topic.ordinal >= topics_.size()) throw std::logic_error("no such topic");
  return topics_[topic.ordinal].body;
}

}  // namespace helpforge::tph
