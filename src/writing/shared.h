// What the writers of today's formats (site, Markdown, JSON, the terminal) share when they
// read a topic or the index, presentation that the model itself does not hold: the topic's content
// balanced into well-formed spans with its heading taken out, and the names that the index gives
// its topics. The exact classic pages need the unbalanced toggles and do not use this.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.h"
#include "document/facts.h"
#include "document/structure.h"

namespace helpforge::writing {

using document::CodeExample;
using document::Facts;
using document::Heading;
using document::HelpFile;
using document::Index;
using document::IndexGroup;
using document::IndexSection;
using document::Topic;

// Where a link leads, for a writer that never writes a broken one.
enum class LinkKind : std::uint8_t {
  Page,    // a topic with text: `target` is its number
  Index,   // more link markers than targets: the index is the best place to go
  NoPage,  // a topic without text (offset 0 or negative, or beyond the table): plain text
};

// The balanced events of a topic's content, in order. Links never nest (a link opened while
// one is open closes the first), italics sit inside or outside a link but never across its
// edge (they are closed before the edge and opened again after it), and whatever is open at a
// code example or at the end of the text is closed there. Text comes as stored bytes: decode
// them through the file's code page.
class TopicVisitor {
 public:
  virtual ~TopicVisitor() = default;
  virtual void Text(std::string_view bytes) = 0;
  virtual void LinkOpen(LinkKind kind, std::uint16_t target) = 0;
  virtual void LinkClose() = 0;
  virtual void ItalicOpen() = 0;
  virtual void ItalicClose() = 0;
  // A code example; its exact text is `topic.ExactText(example)`.
  virtual void Code(const CodeExample& example) = 0;
};

// Walks `topic` for `visitor`. The bytes of the heading's line and its underline (`heading`'s
// range) are left out, so that a writer showing the heading apart does not repeat it; pass an
// empty Heading to keep them. Byte 0 and byte 1 give no text.
void WalkTopic(const HelpFile& file, const Topic& topic, const Heading& heading,
               TopicVisitor& visitor);

class Balancer;

// Walks a topic's content range by range, in text order, for a writer that renders its blocks
// (document/structure.h): each range's spans balanced as `WalkTopic` balances the whole, a link
// or italics that runs on into the next range opened again there. The bytes between ranges (a
// frame line a writer drops) give no text, but their markers count; a code example comes as
// `Code` where its marker lies inside the range.
class RangeWalker {
 public:
  RangeWalker(const HelpFile& file, const Topic& topic, TopicVisitor& visitor);
  RangeWalker(const RangeWalker&) = delete;
  RangeWalker& operator=(const RangeWalker&) = delete;
  ~RangeWalker();

  // `range` begins at or after the end of the one before.
  void Walk(document::ByteRange range);

 private:
  const Topic& topic_;
  TopicVisitor& visitor_;
  std::unique_ptr<Balancer> balancer_;
  std::size_t next_ = 0;  // the first piece not yet walked
};

// Walks a table's cells (document/structure.h) for a writer that renders them row by row and
// cell by cell: a cell's parts lie on several lines, between the parts of the cells beside it,
// so each column has a walker of its own, which meets its parts in text order.
class CellWalker {
 public:
  CellWalker(const HelpFile& file, const Topic& topic, TopicVisitor& visitor, std::size_t columns);

  // The parts of cell `column` of `row`, in order; `between(part)` is called between two of
  // them with the first, whose `after` says how the cell goes on.
  template <class Between>
  void WalkCell(const document::Structure& structure, const document::TableRow& row,
                std::size_t column, Between between) {
    const document::CellPart* previous = nullptr;
    for (std::size_t p = row.firstPart; p < row.firstPart + row.partCount; ++p) {
      const document::CellPart& part = structure.parts[p];
      if (part.column != column) continue;
      if (previous != nullptr) between(*previous);
      walkers_[column]->Walk(part.bytes);
      previous = &part;
    }
  }

 private:
  std::vector<std::unique_ptr<RangeWalker>> walkers_;
};

// How a link marker's target is reached from `file`: a topic with text, the index, or none.
LinkKind LinkKindOf(const HelpFile& file, std::uint32_t target);

// The words a topic's number stands beside where nothing else names or tells it apart, in the
// language of the output that shows it: the writer that knows its language gives its own.
struct NumberWords {
  std::string_view name = "Topic";         // a topic of neither heading nor tag: "Topic 0x001A"
  std::string_view distinction = "topic";  // in parentheses after a name: "(topic 0x001A)"
};

// The name a topic goes by where a page heads or lists it, in every format but the classic
// pages (UTF-8): its heading (as the facts find it), else its tag's name through the code page
// (an empty one counts as none), else its number, "Topic 0x001A".
std::string TopicName(const HelpFile& file, const Heading& heading, std::uint16_t topic,
                      const NumberWords& words = {});

// The anchor of an index section: the letter itself ("A" to "Z"), "other" for the keywords
// before the first letter (shown under "#"). A letter that comes back joins the anchor of its
// first section, so that ids stay unique: `FirstSections` gives, for every section, the
// number of the first section with its letter (itself where it is the first).
std::string SectionAnchor(const IndexSection& section);
std::vector<std::size_t> FirstSections(const Index& index);

// The index entries that name each topic, in file order, as numbers into `Index::entries`: the
// keywords a topic goes by. Every entry names one topic, so the lists together are as long as
// the index (a counting sort, no list per topic); an entry beyond `topics` is in none.
class KeywordsByTopic {
 public:
  KeywordsByTopic(const Index& index, std::size_t topics);
  std::span<const std::size_t> Of(std::uint16_t topic) const;

 private:
  std::vector<std::size_t> start_;
  std::vector<std::size_t> entries_;
};

// The help file's title as the reader found it, as UTF-8: decoded through the code page where it
// is the first tag's name; from the file name, control characters and bytes that are no UTF-8
// are replaced by what the code page shows for them, so that no title can carry a control
// character. An output goes by the title of start_topics.h, which also reads the help's topics.
std::string TitleUtf8(const HelpFile& file);

}  // namespace helpforge::writing
