// The lookup's pages: a topic as the site shows it, for a terminal or a pipe, and the lists
// that lead to one.
#include "lookup/lookup.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "document/help_text.h"
#include "document/structure.h"
#include "lookup/finding.h"
#include "support/text.h"
#include "text/terminal.h"
#include "text/utf8.h"
#include "writing/names.h"
#include "writing/shared.h"

namespace helpforge::lookup {
namespace {

// Select Graphic Rendition sequences, each switched off by its own counterpart so that spans
// nest (italics inside a link keep the link's colour).
struct Sgr {
  std::string_view on;
  std::string_view off;
};
constexpr Sgr HeadingStyle{"\x1b[1m", "\x1b[22m"};
constexpr Sgr LinkStyle{"\x1b[1;34m", "\x1b[22;39m"};
constexpr Sgr ItalicStyle{"\x1b[3m", "\x1b[23m"};
constexpr Sgr CodeStyle{"\x1b[36m", "\x1b[39m"};

// How many of the closest keywords a message names.
constexpr std::size_t ClosestShown = 5;

std::string TopicNumber(std::uint32_t number) {
  if (number <= 0xFFFF) return "0x" + HexWord(static_cast<std::uint16_t>(number));
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number, 16).ptr;
  std::string text(digits, end);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
  return "0x" + text;
}

// The topic's text through the code page, its line ends (CR LF, a lone CR or LF) as LF, with
// the marks of its links and, on request, its styles; a range at a time, each taken out whole.
class TerminalPage final : public writing::TopicVisitor {
 public:
  TerminalPage(const document::Topic& topic, const CodePage& codePage, bool colour)
      : topic_(topic), codePage_(codePage), colour_(colour) {}

  void Text(std::string_view bytes) override { AppendText(bytes); }
  void LinkOpen(writing::LinkKind kind, std::uint16_t target) override {
    // Only a topic with text can be shown next; any other link is plain text here.
    if (kind != writing::LinkKind::Page) return;
    auto known = std::find(links_.begin(), links_.end(), target);
    if (known == links_.end()) known = links_.insert(links_.end(), target);
    mark_ = static_cast<std::size_t>(known - links_.begin()) + 1;
    Style(LinkStyle.on);
  }
  void LinkClose() override {
    if (mark_ == 0) return;
    Style(LinkStyle.off);
    text_ += "[" + std::to_string(mark_) + "]";
    mark_ = 0;
  }
  void ItalicOpen() override { Style(ItalicStyle.on); }
  void ItalicClose() override { Style(ItalicStyle.off); }
  void Code(const document::CodeExample& example) override {
    Style(CodeStyle.on);
    AppendText(topic_.ExactText(example));
    // Closed before the line ends it takes in, so that no line after it is coloured.
    std::size_t end = text_.size();
    while (end > 0 && text_[end - 1] == '\n')
      --end;
    if (colour_) text_.insert(end, CodeStyle.off);
  }

  std::string Take() { return std::exchange(text_, std::string()); }
  const std::vector<std::uint16_t>& Links() const { return links_; }

 private:
  void Style(std::string_view sequence) {
    if (colour_) text_ += sequence;
  }

  void AppendText(std::string_view bytes) { document::AppendPlainText(text_, codePage_, bytes); }

  const document::Topic& topic_;
  const CodePage& codePage_;
  bool colour_;
  std::string text_;
  std::vector<std::uint16_t> links_;
  std::size_t mark_ = 0;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The columns a line takes: its characters, our own style sequences left out (the code page
// shows an ESC of the help file as a glyph, so every ESC here is ours).
std::size_t Columns(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '\x1b') {
      at = std::min(line.find('m', at), line.size());
      continue;
    }
    if (!text::IsContinuationByte(line[at])) ++columns;
  }
  return columns;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// `text` as lines of at most `width` columns, broken at its blanks; a word longer than the
// line stands alone. The first line starts with `first`, the others with `rest`.
std::string Wrapped(std::string_view text, std::size_t width, const std::string& first,
                    const std::string& rest) {
  std::string out = first;
  std::size_t column = Columns(first);
  bool empty = true;  // no word on the line yet
  while (true) {
    while (!text.empty() && IsBlank(text.front()))
      text.remove_prefix(1);
    if (text.empty()) break;
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
      ++end;
    const std::string_view word = text.substr(0, end);
    const std::size_t columns = Columns(word);
    if (!empty && column + 1 + columns > width) {
      out += "\n" + rest;
      column = Columns(rest);
      empty = true;
    }
    if (!empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += columns;
    empty = false;
    text.remove_prefix(end);
  }
  return out + "\n";
}

// Every line of `text` with its own styles: those open at a line end are closed there and
// opened again on the next line, as a pager that resets them at each line end needs.
std::string StyledLineByLine(std::string_view text) {
  constexpr Sgr Styles[] = {HeadingStyle, LinkStyle, ItalicStyle, CodeStyle};
  std::vector<Sgr> open;
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      for (std::size_t k = open.size(); k-- > 0;)
        out += open[k].off;
      out += '\n';
      for (const Sgr& style : open)
        out += style.on;
      continue;
    }
    for (const Sgr& style : Styles) {
      if (text.substr(at).starts_with(style.on)) {
        open.push_back(style);
      } else if (text.substr(at).starts_with(style.off)) {
        const auto last = std::find_if(open.rbegin(), open.rend(),
                                       [&](const Sgr& o) { return o.on == style.on; });
        if (last != open.rend()) open.erase(std::next(last).base());
      }
    }
    out += text[at];
  }
  return out;
}

// A topic's blocks as terminal lines: headings on lines of their own, paragraphs and lists
// reflowed to the screen's width, layout, declarations and code as the author set them.
class BlockPage {
 public:
  BlockPage(const document::HelpFile& file, const document::Topic& topic, const CodePage& codePage,
            const Screen& screen)
      : screen_(screen),
        structure_(document::AnalyseTopic(topic, codePage)),
        page_(topic, codePage, screen.colour),
        walker_(file, topic, page_) {}

  // The text without the blank lines around it, each line with its own styles.
  std::string Body() {
    std::string body;
    for (const document::Block& block : structure_.blocks)
      Render(block, body);
    std::size_t start = 0;
    while (start < body.size() && body[start] == '\n')
      ++start;
    std::size_t end = body.size();
    while (end > start && (IsBlank(body[end - 1]) || body[end - 1] == '\n'))
      --end;
    return StyledLineByLine(std::string_view(body).substr(start, end - start));
  }
  const std::vector<std::uint16_t>& Links() const { return page_.Links(); }
  const document::Heading& Heading() const { return structure_.heading; }

 private:
  void Render(const document::Block& block, std::string& body) {
    using document::BlockKind;
    switch (block.kind) {
      case BlockKind::Title:
        // The title heads the page already; a frame that holds more is kept whole.
        if (block.frame == document::FrameUse::Kept) Lines(block, body);
        return;
      case BlockKind::Section:
      case BlockKind::Subsection:
        walker_.Walk(block.heading);
        body += Bold(Collapsed(page_.Take())) + "\n";
        return;
      case BlockKind::Paragraph:
        Paragraph(block, body);
        return;
      case BlockKind::List:
        List(block, body);
        return;
      case BlockKind::Code:
        walker_.Walk(block.bytes);
        body += page_.Take();
        if (!body.empty() && body.back() != '\n') body += '\n';
        return;
      case BlockKind::Blank:
        if (!body.ends_with("\n\n")) body += '\n';
        return;
      case BlockKind::Declaration:
      case BlockKind::Layout:
        break;
    }
    Lines(block, body);
  }

  std::string Line(document::ByteRange range) {
    walker_.Walk(range);
    return page_.Take();
  }

  void Lines(const document::Block& block, std::string& body) {
    for (std::size_t i = block.firstLine; i < block.firstLine + block.lineCount; ++i)
      body += Line(structure_.lines[i].bytes) + "\n";
  }

  // Its lines joined where the screen broke them, each of the author's lines wrapped, set in
  // as far as its first line.
  void Paragraph(const document::Block& block, std::string& body) {
    std::string joined;
    std::string indent;
    for (std::size_t i = block.firstLine; i < block.firstLine + block.lineCount; ++i) {
      const document::TextLine& line = structure_.lines[i];
      const std::string text = Line(line.bytes);
      if (i == block.firstLine) indent = text.substr(0, text.find_first_not_of(" \t"));
      joined += Trimmed(text);
      if (line.after == document::LineBreak::Joins) {
        joined += ' ';
      } else if (line.after == document::LineBreak::Stays) {
        body += Wrapped(joined, screen_.width, indent, indent);
        joined.clear();
      }
    }
    if (!joined.empty()) body += Wrapped(joined, screen_.width, indent, indent);
  }

  // Each item on lines of its own after its bullet, nested items set in further.
  void List(const document::Block& block, std::string& body) {
    for (std::size_t k = block.firstItem; k < block.firstItem + block.itemCount; ++k) {
      const document::ListItem& item = structure_.items[k];
      std::string text;
      for (std::size_t i = item.firstLine; i < item.firstLine + item.lineCount; ++i) {
        document::ByteRange range = structure_.lines[i].bytes;
        if (i == item.firstLine && !item.bullet.Empty()) range.begin = item.bullet.end;
        if (!text.empty()) text += ' ';
        text += Trimmed(Line(range));
      }
      const std::string indent(2 * item.depth, ' ');
      body += Wrapped(text, screen_.width, indent + (screen_.terminal ? "\u2022 " : "- "),
                      indent + "  ");
    }
  }

  std::string Bold(const std::string& text) const {
    if (!screen_.colour) return text;
    return std::string(HeadingStyle.on) + text + std::string(HeadingStyle.off);
  }

  static std::string Collapsed(std::string_view text) {
    std::string out;
    for (const char c : Trimmed(text)) {
      if (IsBlank(c) || c == '\n') {
        if (!out.empty() && out.back() != ' ') out += ' ';
      } else {
        out += c;
      }
    }
    return out;
  }

  const Screen& screen_;
  document::Structure structure_;
  TerminalPage page_;
  writing::RangeWalker walker_;
};

class Lookup {
 public:
  Lookup(const document::HelpFile& file, document::TopicSource& topics, const CodePage& codePage,
         const Screen& screen)
      : file_(file), topics_(topics), codePage_(codePage), screen_(screen) {}

  Answer Show(const std::string& word, std::optional<std::size_t> pick) {
    const Match match = FindKeyword(file_.index, codePage_, word);
    const std::string shown = text::Quoted(word);
    if (match.entries.empty()) return ShowHeading(word, shown, pick);
    const std::vector<std::size_t>& entries = match.entries;
    std::size_t chosen = entries.front();
    if (pick) {
      if (Answer missing; !Picked(*pick, entries.size(), shown, word, missing)) return missing;
      chosen = entries[*pick - 1];
    } else if (std::any_of(entries.begin(), entries.end(), [&](std::size_t entry) {
                 return file_.index.entries[entry].topic != file_.index.entries[chosen].topic;
               })) {
      return Candidates(shown, entries);
    }
    const document::IndexEntry& entry = file_.index.entries[chosen];
    if (!file_.HasText(entry.topic)) {
      return Missing("keyword '" + KeywordText(codePage_, entry.keyword) + "' leads to topic " +
                         TopicNumber(entry.topic) + ", which has no text",
                     word);
    }
    return Page(entry.topic);
  }

  // The best topics for `words`, or the one picked among them. Every text is read, each as it
  // comes: only the hits shown are kept.
  Answer Search(const std::string& words, std::optional<std::size_t> pick) {
    const Query query = Typed(words);
    std::vector<Folding> keywords;
    keywords.reserve(file_.index.entries.size());
    for (const document::IndexEntry& entry : file_.index.entries)
      keywords.emplace_back(KeywordCharacters(codePage_, entry.keyword));
    const writing::KeywordsByTopic keywordsOf(file_.index, file_.ContextCount());
    struct Hit {
      Rank rank;
      std::uint16_t topic;
      std::string name;
      std::string snippet;
    };
    std::vector<Hit> best;
    std::size_t count = 0;
    const auto watch = [&](const document::TextSeen& seen) {
      Named named;
      for (const std::uint16_t topic : seen.topics) {
        for (const std::size_t keyword : keywordsOf.Of(topic))
          named.keywords.push_back(&keywords[keyword]);
      }
      const Folding heading(text::DecodeUtf8(seen.heading.text));
      named.heading = &heading;
      std::optional<std::u32string> body;
      const auto bodyText = [&]() -> const std::u32string& {
        if (!body) body = BodyText(seen.topic, seen.heading);
        return *body;
      };
      std::optional<std::vector<std::u32string>> textWords;
      const TextWords wordsOfText = [&]() -> const std::vector<std::u32string>& {
        if (!textWords) {
          textWords.emplace();
          for (text::Word& word : text::Words(bodyText()))
            textWords->push_back(std::move(word.folded));
        }
        return *textWords;
      };
      Rank rank;
      if (!RankOf(query, named, wordsOfText, rank)) return;
      ++count;
      const std::uint16_t topic = seen.topics.front();
      const auto at = std::find_if(best.begin(), best.end(), [&](const Hit& hit) {
        return Before(rank, hit.rank) || (!Before(hit.rank, rank) && topic < hit.topic);
      });
      if (at == best.end() && best.size() == SearchShown) return;
      best.insert(at, Hit{rank, topic, NameOf(seen.heading, topic), Snippet(bodyText(), query)});
      if (best.size() > SearchShown) best.pop_back();
    };
    // The texts' words are read, not their blocks.
    document::Facts::Compute(file_, topics_, watch, document::TopicReading::Outlines,
                             document::TextBlocks::NotNeeded);
    const std::string shown = text::Quoted(words);
    if (best.empty()) return Failed("no topic matches " + shown, "", {});
    if (pick) {
      if (Answer missing; !Picked(*pick, best.size(), shown, "", missing)) return missing;
      return Page(best[*pick - 1].topic);
    }
    Answer answer;
    answer.text = shown + " matches " + std::to_string(count) +
                  (count == 1 ? " topic" : " topics") +
                  (count > best.size() ? ", the best " + std::to_string(best.size()) + " here"
                                       : std::string()) +
                  "; choose one with --pick N:\n";
    const std::size_t numberWidth = std::to_string(best.size()).size();
    const std::string indent(2 + numberWidth + 2 + 6 + 2, ' ');
    for (std::size_t k = 0; k < best.size(); ++k) {
      answer.text += Row(k, numberWidth, TopicNumber(best[k].topic), best[k].name);
      if (!best[k].snippet.empty()) answer.text += indent + best[k].snippet + "\n";
    }
    return answer;
  }

  Answer Topic(std::uint32_t number) {
    if (number >= file_.ContextCount()) {
      std::string range = file_.ContextCount() == 0 ? "the help file has no topics"
                                                    : "the topics run from 0x0000 to " +
                                                          TopicNumber(file_.ContextCount() - 1u);
      return Near("topic " + TopicNumber(number) + " is outside the table (" + range + ")", number);
    }
    if (!file_.HasText(number))
      return Near("topic " + TopicNumber(number) + " has no text", number);
    return Page(static_cast<std::uint16_t>(number));
  }

  Answer List() {
    Answer answer;
    for (const document::IndexGroup& group : file_.index.groups)
      answer.text += KeywordText(codePage_, file_.index.entries[group.first].keyword) + "\n";
    return answer;
  }

 private:
  Answer Page(std::uint16_t number) {
    // The topic is read as an outline (code is shown as its exact text) and analysed once: its
    // heading is the analysis's. It is still the source's when it is walked.
    BlockPage page(file_, topics_.ReadTopicOutline(number), codePage_, screen_);
    const std::string body = page.Body();
    const std::string title = NameOf(page.Heading(), number);
    // The topic is gone from here on: the headings of the links read their own topics.
    const document::Facts linked = document::Facts::ComputeFor(file_, topics_, page.Links());
    Answer answer;
    if (screen_.colour) answer.text += HeadingStyle.on;
    answer.text += title;
    if (screen_.colour) answer.text += HeadingStyle.off;
    answer.text += "\n";
    if (!body.empty()) answer.text += "\n" + body + "\n";
    if (!page.Links().empty()) {
      answer.text += "\nLinks:\n";
      const std::vector<std::string> names = writing::TopicNames(file_, linked).Names(page.Links());
      for (std::size_t k = 0; k < page.Links().size(); ++k) {
        answer.text += "  [" + std::to_string(k + 1) + "] " + TopicNumber(page.Links()[k]) + "  " +
                       OneLine(names[k]) + "\n";
      }
    }
    return answer;
  }

  Answer Candidates(const std::string& shown, const std::vector<std::size_t>& entries) {
    std::vector<std::string> keywords;
    std::vector<std::uint16_t> topics;
    std::size_t width = 0;
    for (const std::size_t entry : entries) {
      keywords.push_back(KeywordText(codePage_, file_.index.entries[entry].keyword));
      width = std::max(width, Columns(keywords.back()));
      topics.push_back(file_.index.entries[entry].topic);
    }
    // Their headings: a list of thousands of candidates sharing one large block costs one
    // reading of it.
    const document::Facts facts = document::Facts::ComputeFor(file_, topics_, topics);
    Answer answer;
    answer.text = shown + " has " + std::to_string(entries.size()) +
                  " candidates; choose one with --pick N:\n";
    // Told apart among the candidates that show a name: one without text shows none.
    std::vector<std::uint16_t> named;
    for (const std::uint16_t topic : topics) {
      if (file_.HasText(topic)) named.push_back(topic);
    }
    const std::vector<std::string> names = writing::TopicNames(file_, facts).Names(named);
    std::size_t nextName = 0;
    const std::size_t numberWidth = std::to_string(entries.size()).size();
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::uint16_t topic = file_.index.entries[entries[k]].topic;
      answer.text +=
          Row(k, numberWidth, keywords[k] + std::string(width - Columns(keywords[k]), ' '),
              file_.HasText(topic) ? OneLine(names[nextName++]) : "(no text)");
    }
    return answer;
  }

  // After a keyword misses: the topics whose heading is the word, else, for "Object.Method" and
  // its other orders, those that a keyword among its words leads to and whose heading holds
  // every word. Every heading is read for it.
  Answer ShowHeading(const std::string& word, const std::string& shown,
                     std::optional<std::size_t> pick) {
    const Query query = Typed(word);
    const document::Facts facts = document::Facts::Compute(file_, topics_);
    std::vector<bool> keyed(file_.ContextCount());
    if (query.words.size() > 1) {
      for (const document::IndexEntry& entry : file_.index.entries) {
        const std::u32string keyword = text::Folded(KeywordCharacters(codePage_, entry.keyword));
        if (entry.topic < keyed.size() &&
            std::find(query.words.begin(), query.words.end(), keyword) != query.words.end())
          keyed[entry.topic] = true;
      }
    }
    // One topic for each text: those that share it show the same page.
    std::vector<bool> textTaken(file_.ContextCount());
    const auto add = [&](std::vector<std::uint16_t>& found, std::uint16_t topic) {
      const std::uint16_t first = facts.SameBlock(topic).front();
      if (!textTaken[first]) found.push_back(topic);
      textTaken[first] = true;
    };
    const auto holdsEvery = [&](const std::vector<std::u32string>& words) {
      return std::all_of(query.words.begin(), query.words.end(), [&](const std::u32string& w) {
        return std::find(words.begin(), words.end(), w) != words.end();
      });
    };
    std::vector<std::uint16_t> equal;
    std::vector<std::uint16_t> method;
    for (const std::uint16_t topic : file_.topics) {
      const Folding heading(text::DecodeUtf8(facts.HeadingOf(topic).text));
      if (heading.folded == query.folded) {
        add(equal, topic);
      } else if (keyed[topic] && holdsEvery(heading.words)) {
        add(method, topic);
      }
    }
    const std::vector<std::uint16_t>& found = equal.empty() ? method : equal;
    if (found.empty()) return Missing("no keyword " + shown + " in the index", word);
    if (pick) {
      if (Answer missing; !Picked(*pick, found.size(), shown, word, missing)) return missing;
      return Page(found[*pick - 1]);
    }
    if (found.size() == 1) return Page(found.front());
    Answer answer;
    answer.text =
        shown + " has " + std::to_string(found.size()) + " candidates; choose one with --pick N:\n";
    const std::size_t numberWidth = std::to_string(found.size()).size();
    for (std::size_t k = 0; k < found.size(); ++k)
      answer.text += Row(k, numberWidth, TopicNumber(found[k]), NameOf(facts, found[k]));
    return answer;
  }

  // One line of a numbered list: its number, the candidate's key and its name.
  static std::string Row(std::size_t k, std::size_t numberWidth, const std::string& key,
                         const std::string& name) {
    const std::string number = std::to_string(k + 1);
    return std::string(2 + numberWidth - number.size(), ' ') + number + "  " + key + "  " + name +
           "\n";
  }

  // Whether `pick` is one of `count` candidates; else the answer that says it is not, with
  // the keywords near `word` where one was typed.
  bool Picked(std::size_t pick, std::size_t count, const std::string& shown, std::string_view word,
              Answer& missing) {
    if (pick >= 1 && pick <= count) return true;
    std::string message =
        "no candidate " + std::to_string(pick) + ": " + shown + " has " + std::to_string(count);
    missing = word.empty() ? Failed(std::move(message), "", {}) : Missing(std::move(message), word);
    return false;
  }

  // A topic's text after its heading as one line of terminal-safe characters.
  std::u32string BodyText(const document::Topic& topic, const document::Heading& heading) const {
    std::string line;
    for (const char c :
         document::PlainText(topic, codePage_,
                             {heading.bytes.end, static_cast<std::uint32_t>(topic.text.size())})) {
      const bool blank = IsBlank(c) || c == '\n';
      if (blank && (line.empty() || line.back() == ' ')) continue;
      line += blank ? ' ' : c;
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return text::DecodeUtf8(text::TerminalText(line, text::Keep::Utf8Characters));
  }

  // A line of `body` as wide as the screen leaves beside a hit, from a little before its first
  // word that the query finds, each such word marked: bold on a colour screen, else between
  // "**" as Markdown would mark it, so that a pipe keeps the marks as text.
  std::string Snippet(std::u32string_view body, const Query& query) const {
    constexpr std::size_t Indent = 2 + 2 + 2 + 6 + 2;  // beside "  10  0x0000  "
    const std::size_t width = std::max<std::size_t>(screen_.width, Indent + 20) - Indent;
    const std::string_view on = screen_.colour ? HeadingStyle.on : "**";
    const std::string_view off = screen_.colour ? HeadingStyle.off : "**";
    const std::size_t markColumns = screen_.colour ? 0 : on.size() + off.size();
    std::vector<text::Word> marked;
    for (text::Word& word : text::Words(body)) {
      const bool found = std::any_of(query.words.begin(), query.words.end(), [&](const auto& q) {
        return MatchWord(q, {word.folded}, true).found;
      });
      if (found) marked.push_back(std::move(word));
    }
    // A third of the line before the first mark, from the start of a word.
    std::size_t start = 0;
    if (!marked.empty() && marked.front().begin > width / 3) {
      start = marked.front().begin - width / 3;
      const std::size_t blank = body.find(U' ', start);
      start = blank < marked.front().begin ? blank + 1 : marked.front().begin;
    }
    // Whole words as far as they fit, a "…" on each side that goes on.
    std::size_t end = start;
    std::size_t columns = start > 0 ? 1 : 0;
    auto mark = marked.begin();
    while (end < body.size()) {
      std::size_t next = std::min(body.find(U' ', end + 1), body.size());
      std::size_t added = next - end;
      for (auto m = mark; m != marked.end() && m->begin < next; ++m)
        added += markColumns;
      const bool last = next == body.size();
      if (columns + added + (last ? 0 : 1) > width) {
        if (end == start) end = start + std::min(body.size() - start, width - columns - 1);
        break;
      }
      columns += added;
      end = next;
      while (mark != marked.end() && mark->begin < end)
        ++mark;
    }
    std::string out = start > 0 ? "\u2026" : "";
    mark = marked.begin();
    bool open = false;
    for (std::size_t at = start; at < end; ++at) {
      while (mark != marked.end() && mark->end <= at)
        ++mark;
      if (!open && mark != marked.end() && mark->begin <= at) {
        out += on;
        open = true;
      }
      text::AppendUtf8(out, body[at]);
      if (open && mark->end == at + 1) {
        out += off;
        open = false;
      }
    }
    if (open) out += off;
    if (end < body.size()) out += "\u2026";
    return out;
  }

  Answer Missing(std::string message, std::string_view word) {
    return Failed(std::move(message), "closest keywords",
                  ClosestKeywords(file_, codePage_, word, ClosestShown));
  }

  // The keywords of the topics with text nearest to `number`.
  Answer Near(std::string message, std::uint32_t number) {
    struct Candidate {
      std::uint32_t distance;
      std::size_t entry;
    };
    std::vector<Candidate> candidates;
    for (std::size_t entry = 0; entry < file_.index.entries.size(); ++entry) {
      const std::uint16_t topic = file_.index.entries[entry].topic;
      if (!file_.HasText(topic)) continue;
      candidates.push_back({topic > number ? topic - number : number - topic, entry});
    }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<std::string> keywords;
    for (const Candidate& candidate : candidates) {
      if (keywords.size() == ClosestShown) break;
      const document::IndexEntry& entry = file_.index.entries[candidate.entry];
      std::string keyword =
          KeywordText(codePage_, entry.keyword) + " (" + TopicNumber(entry.topic) + ")";
      if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end())
        keywords.push_back(std::move(keyword));
    }
    return Failed(std::move(message), "nearest keywords", keywords);
  }

  static Answer Failed(std::string message, std::string_view label,
                       const std::vector<std::string>& keywords) {
    Answer answer;
    answer.found = false;
    answer.error = std::move(message);
    for (std::size_t k = 0; k < keywords.size(); ++k)
      answer.error += (k == 0 ? "; " + std::string(label) + ": " : ", ") + keywords[k];
    return answer;
  }

  // A topic's name as one line of terminal-safe characters, as the site names it: every page,
  // list and link names its topics here.
  std::string NameOf(const document::Heading& heading, std::uint16_t number) const {
    return text::TerminalText(OneLine(writing::TopicName(file_, heading, number)),
                              text::Keep::Utf8Characters);
  }
  std::string NameOf(const document::Facts& facts, std::uint16_t number) const {
    return NameOf(facts.HeadingOf(number), number);
  }

  const document::HelpFile& file_;
  document::TopicSource& topics_;
  const CodePage& codePage_;
  const Screen& screen_;
};

}  // namespace

Answer Look(const document::HelpFile& file, document::TopicSource& topics, const CodePage& codePage,
            const Request& request, const Screen& screen) {
  Lookup lookup(file, topics, codePage, screen);
  switch (request.kind) {
    case Request::Kind::Show:
      return lookup.Show(request.word, request.pick);
    case Request::Kind::Search:
      return lookup.Search(request.word, request.pick);
    case Request::Kind::Topic:
      return lookup.Topic(request.topic);
    case Request::Kind::List:
      break;
  }
  return lookup.List();
}

}  // namespace helpforge::lookup
