// The help-file reader: it opens and validates a TPH file (stamp, signature, version), walks
// its table blocks into a `document::HelpFile`, and then delivers topics on request, one at a
// time, so that memory stays bounded whatever the file holds. The writer pulls: it opens its
// output and then asks for the topic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "document/document.h"
#include "document/text_cache.h"
#include "helpfile/block_readers.h"
#include "helpfile/decoder.h"
#include "helpfile/read_cursor.h"
#include "helpfile/tables.h"

namespace helpforge {

class CodePage;

// The Title a help file without tags gets: its base name without the last extension. A base
// name with no full stop after its first character has no extension, so "GUIDE" and ".tph" are
// taken whole rather than giving every page an empty title.
std::string TitleFromFileName(std::string_view inputName);

class HelpFileReader final : public document::TopicSource {
 public:
  HelpFileReader(FileLayer& files, ReadObserver& observer);

  // Obtains the text buffer, then opens the file. Whether the open worked is not examined: a
  // file that cannot be opened fails the signature, which is all the classic console tells.
  void Open(std::string_view inputName);
  // Passes over the stamp and compares the signature; all 13 bytes must be in the file.
  bool SignatureMatches();
  // The format version byte (the byte after it is read and not interpreted).
  std::uint8_t ReadVersion();
  // Walks the table blocks up to the first topic block, the end of the file or a failed read.
  void ReadTables();

  // The title the tables give: the first tag's name, else the name from the file.
  std::string Title() const;
  document::TitleSource TitleOrigin() const;

  // Moves the tables into the document; the reader keeps what it needs to read topics. Obtains
  // the tag-name lookup and the cross-reference list, so the topic loop obtains nothing more.
  document::HelpFile MakeDocument(const CodePage& codePage);

  // From here on each TextBlock is read with one request rather than a byte at a time: the
  // same topics, fewer requests. Obtains the block buffer. Topics that share a block then take
  // it from the last few read, decoded and parsed once (a file's thousands of topics may point
  // at a few blocks), without reading it again. The classic run keeps the byte requests and
  // reads every topic's block, as the order of its requests is pinned by its tests.
  void ReadBlocksWhole();

  // Seeks to the topic's TextBlock, decodes it, reads its KeywordBlock and parses the text.
  const document::Topic& ReadTopic(std::uint16_t number) override;
  const document::Topic& ReadTopicOutline(std::uint16_t number) override;
  // Gives back the text buffer and what is kept of the topics, and closes the help file.
  void EndOfTopics() override;

  // The help file while it is open, for telling it apart from every output.
  Handle InputHandle() const { return in_.GetHandle(); }
  // The first read or seek of the help file that failed: option mode rejects the file at it,
  // looking once a topic and once after the tables. (The program seeks only in the help file.)
  const ReadCursor::Failure& FirstFailure() const { return in_.FirstFailure(); }
  // The classic run's stop at a failed read (`ReadCursor::StopAtFailedRead`).
  void StopAtFailedRead(std::string where) { in_.StopAtFailedRead(std::move(where)); }

 private:
  ReadCursor in_;
  ReadObserver& observer_;
  std::string inputName_;
  HelpTables tables_;
  std::vector<document::Diagnostic> tableDiagnostics_;
  TextBuffer text_;
  std::vector<std::uint8_t> block_;  // empty while blocks are read a byte at a time
  CrossRefs refs_;
  document::Topic topic_;

  // Each topic's text number, as the document gives it: the key of both rings below.
  std::vector<std::uint32_t> texts_;

  // The topics last read whole-block, by their text and whether tokens were read, each of at
  // most `CacheBytes / CacheMost`.
  struct Cached {
    bool tokens = false;
    document::Topic topic;
  };
  using TopicCache = document::TextCache<Cached>;
  static constexpr std::size_t CacheMost = TopicCache::Most;
  static constexpr std::size_t CacheBytes = TopicCache::MostBytes;
  TopicCache cache_{CacheBytes / CacheMost};

  // The blocks read a byte per request, the last `CacheMost` with the text they decoded to and
  // the topic that text and its cross references parsed to: the classic run reads every topic's
  // block a byte per request, and a block whose bytes come back as they were is neither decoded
  // nor parsed again.
  struct Decoded {
    std::uint32_t textNumber = document::NoText;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> text;
    bool cut = false;
    bool parsed = false;
    bool tokens = false;
    document::Topic topic;
  };
  std::vector<std::uint8_t> bytes_;
  std::vector<Decoded> decoded_;
  std::size_t decodedNext_ = 0;
  Decoded* lastDecoded_ = nullptr;  // the entry of the block just decoded, if it has one

  const document::Topic& Read(std::uint16_t number, bool tokens);
  bool DecodeBytewise(std::uint32_t textNumber, std::uint16_t length);
  void TakeKept(const document::Topic& kept, std::uint16_t number);
  const document::Topic& ParsedBytewise(std::span<const std::uint16_t> targets, bool tokens);
  bool FromCache(std::uint16_t number, bool tokens);
  void Keep(bool tokens);
};

}  // namespace helpforge
