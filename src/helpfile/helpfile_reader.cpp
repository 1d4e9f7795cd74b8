#include "helpfile/helpfile_reader.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "helpfile/format.h"
#include "helpfile/topictext.h"
#include "support/memory.h"
#include "support/text.h"

namespace helpforge {

std::string TitleFromFileName(std::string_view inputName) {
  const std::string_view base = BaseName(inputName);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(base);
  return std::string(base.substr(0, dot));
}

HelpFileReader::HelpFileReader(FileLayer& files, ReadObserver& observer)
    : in_(files), observer_(observer) {}

void HelpFileReader::Open(std::string_view inputName) {
  inputName_ = inputName;
  text_ = ObtainTextBuffer();
  in_.Open(inputName_);
}

bool HelpFileReader::SignatureMatches() {
  // The stamp is the run of bytes before the first 0x1A, at most 128 of them; the byte that
  // ends it (the 0x1A, or the 129th byte whatever it is) is consumed too.
  std::uint8_t byte = ReadByte(in_);
  for (std::size_t passed = 0; byte != StampEnd && passed < LongestStamp; ++passed) {
    byte = ReadByte(in_);
  }
  std::array<char, Signature.size()> signature{};
  // All 13 bytes must be in the file: a file that ends right after the 12 characters would
  // otherwise match on the zero that a missing byte reads as.
  const std::uint16_t got =
      in_.Read(signature.data(), static_cast<std::uint16_t>(signature.size()));
  return got == signature.size() &&
         std::string_view(signature.data(), signature.size()) == Signature;
}

std::uint8_t HelpFileReader::ReadVersion() {
  const std::uint8_t version = ReadByte(in_);
  ReadByte(in_);  // not interpreted
  return version;
}

void HelpFileReader::ReadTables() {
  for (;;) {
    if (in_.LastFailed()) return;
    BlockHead head;
    if (!ReadBlockHead(in_, head)) return;
    const auto next =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(in_.Position()) + head.length);
    switch (head.type) {
      case HeaderBlock:
        break;
      case ContextBlock:
        ReadContextBlock(in_, observer_, tables_);
        break;
      case IndexBlock:
        ReadIndexBlock(in_, observer_, tables_);
        break;
      case CompressionBlock:
        ReadCompressionBlock(in_, tables_);
        break;
      case IndexTagsBlock:
        ReadIndexTagsBlock(in_, head.length, observer_, tables_);
        break;
      case TextBlock:
      case KeywordBlock:
        // Every table block stands before the first topic block; what follows is reached
        // only through the topic offsets.
        return;
      default:
        tableDiagnostics_.push_back({document::DiagnosticKind::UnknownBlock, 0, head.type});
        observer_.UnknownBlock(head.type);
        break;
    }
    in_.Seek(SeekMethod::FromStart, next);
  }
}

std::string HelpFileReader::Title() const {
  if (tables_.TagCount() != 0) return tables_.TagEntries.front().name;
  return TitleFromFileName(inputName_);
}

document::TitleSource HelpFileReader::TitleOrigin() const {
  return tables_.TagCount() != 0 ? document::TitleSource::FirstTag
                                 : document::TitleSource::FileName;
}

document::HelpFile HelpFileReader::MakeDocument(const CodePage& codePage) {
  document::HelpFile file;
  file.inputName = inputName_;
  file.title = Title();
  file.titleSource = TitleOrigin();
  file.codePage = &codePage;
  // The reader keeps its own offsets for seeking; at four bytes a topic the copy is small.
  file.offsets = tables_.ContextTable;
  file.NumberTexts();
  texts_ = file.texts;
  file.index.entries = std::move(tables_.IndexEntries);
  file.tags = std::move(tables_.TagEntries);
  file.diagnostics = std::move(tableDiagnostics_);
  document::BuildIndex(file.index);
  file.BuildTagNames();
  ObtainCrossRefList(refs_);
  return file;
}

void HelpFileReader::ReadBlocksWhole() {
  block_ = ObtainVector<std::uint8_t>(BlockBufferSize, "block buffer");
}

const document::Topic& HelpFileReader::ReadTopic(std::uint16_t number) {
  return Read(number, true);
}

const document::Topic& HelpFileReader::ReadTopicOutline(std::uint16_t number) {
  return Read(number, false);
}

namespace {

// The slot of a ring of at most `most` kept entries that the next one takes: a new one while
// there is room, else the oldest.
template <class Entry>
Entry& NextSlot(std::vector<Entry>& ring, std::size_t& next, std::size_t most) {
  if (ring.size() < most) {
    ring.emplace_back();
    next = ring.size() - 1;
  }
  Entry& slot = ring[next];
  next = (next + 1) % most;
  return slot;
}

}  // namespace

// A kept topic as the topic `number`, which shares its block.
void HelpFileReader::TakeKept(const document::Topic& kept, std::uint16_t number) {
  topic_ = kept;
  topic_.number = number;
  for (document::Diagnostic& diagnostic : topic_.diagnostics)
    diagnostic.topic = number;
}

// What a kept topic holds, against the bound of each entry.
// The same text and cross references parse to the same topic: a block decoded before, read
// for another topic, takes the topic parsed then, under its own number.
const document::Topic& HelpFileReader::ParsedBytewise(std::span<const std::uint16_t> targets,
                                                      bool tokens) {
  Decoded& entry = *lastDecoded_;
  if (entry.parsed && entry.tokens == tokens &&
      std::equal(targets.begin(), targets.end(), entry.topic.targets.begin(),
                 entry.topic.targets.end())) {
    TakeKept(entry.topic, topic_.number);
    return topic_;
  }
  topic_.targets.assign(targets.begin(), targets.end());
  ParseTopicText(text_.bytes.data(), text_.TextLength, targets, topic_, tokens);
  entry.parsed = document::HeldBytes(topic_) <= CacheBytes / CacheMost;
  entry.tokens = tokens;
  if (entry.parsed) entry.topic = topic_;
  return topic_;
}

bool HelpFileReader::DecodeBytewise(std::uint32_t textNumber, std::uint16_t length) {
  lastDecoded_ = nullptr;
  bytes_.assign(length, 0);
  in_.ReadBytewise(bytes_.data(), length);
  // Without its whole buffer the text is what fits of it, and no kept text would fit.
  const bool keeps = text_.bytes.size() == TextBufferSize && textNumber != document::NoText;
  if (keeps) {
    for (Decoded& kept : decoded_) {
      if (kept.textNumber != textNumber || kept.bytes != bytes_) continue;
      std::copy(kept.text.begin(), kept.text.end(), text_.bytes.begin());
      text_.TextLength = static_cast<std::uint16_t>(kept.text.size());
      text_.bytes[kept.text.size()] = 0;
      lastDecoded_ = &kept;
      return kept.cut;
    }
  }
  const DecodeResult result = DecodeReadBytes(in_, bytes_, tables_, text_);
  // A text that took bytes from beyond its block depends on them too: it is not kept.
  if (!keeps || result.pastBlock) return result.cut;
  Decoded& slot = NextSlot(decoded_, decodedNext_, CacheMost);
  slot.textNumber = textNumber;
  slot.bytes.assign(bytes_.begin(), bytes_.end());
  slot.text.assign(text_.bytes.begin(), text_.bytes.begin() + text_.TextLength);
  slot.cut = result.cut;
  slot.parsed = false;
  lastDecoded_ = &slot;
  return result.cut;
}

bool HelpFileReader::FromCache(std::uint16_t number, bool tokens) {
  const std::uint32_t text = number < texts_.size() ? texts_[number] : document::NoText;
  const Cached* cached =
      cache_.Find(text, [tokens](const Cached& kept) { return kept.tokens == tokens; });
  if (cached == nullptr) return false;
  TakeKept(cached->topic, number);
  if (topic_.cut) observer_.TextCut(number);
  return true;
}

void HelpFileReader::Keep(bool tokens) {
  // Only what was read without a failure: a failed read is told at the topic it happened in.
  if (in_.FirstFailure().error != 0) return;
  const std::size_t bytes = document::HeldBytes(topic_);
  if (!cache_.Takes(topic_.textNumber, bytes)) return;
  Cached& slot = cache_.Keep(topic_.textNumber, bytes);
  slot.tokens = tokens;
  slot.topic = topic_;
}

const document::Topic& HelpFileReader::Read(std::uint16_t number, bool tokens) {
  if (!block_.empty() && FromCache(number, tokens)) return topic_;
  const std::int32_t offset = tables_.ContextTable[number];
  topic_.number = number;
  topic_.offset = offset;
  // Before the document is made no text has a number, and none is kept.
  topic_.textNumber = number < texts_.size() ? texts_[number] : document::NoText;
  topic_.diagnostics.clear();
  in_.Seek(SeekMethod::FromStart, offset);
  BlockHead head;
  ReadBlockHead(in_, head);  // the TextBlock's; its type is not examined
  topic_.cut = block_.empty() ? DecodeBytewise(topic_.textNumber, head.length)
                              : DecodeTopicBlock(in_, head.length, tables_, block_, text_);
  if (topic_.cut) {
    topic_.diagnostics.push_back(
        {document::DiagnosticKind::TextCut, number, static_cast<std::uint32_t>(TextLimit)});
    observer_.TextCut(number);
  }
  ReadBlockHead(in_, head);  // the KeywordBlock's; nothing in it is used
  ReadKeywordBlock(in_, refs_);
  const std::span<const std::uint16_t> targets(refs_.CrossRefList.data(), refs_.CrossRefCount);
  if (block_.empty() && lastDecoded_ != nullptr) return ParsedBytewise(targets, tokens);
  topic_.targets.assign(targets.begin(), targets.end());
  ParseTopicText(text_.bytes.data(), text_.TextLength, targets, topic_, tokens);
  if (!block_.empty()) Keep(tokens);
  return topic_;
}

void HelpFileReader::EndOfTopics() {
  text_ = TextBuffer{};
  block_ = {};
  cache_.Clear();
  bytes_ = {};
  decoded_ = {};
  decodedNext_ = 0;
  lastDecoded_ = nullptr;
  in_.Close();
}

}  // namespace helpforge
