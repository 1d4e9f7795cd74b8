// The lookup's pages: a topic as the site shows it, for a terminal or a pipe, and the lists
// that lead to one.
#include "lookup/lookup.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "support/text.h"
#include "text/terminal.h"
#include "text/utf8.h"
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

std::size_t CharacterCount(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return !text::IsContinuationByte(c); }));
}

// The topic's text through the code page, its line ends (CR LF, a lone CR or LF) as LF, with
// the marks of its links and, on request, its styles.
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
    body_ += "[" + std::to_string(mark_) + "]";
    mark_ = 0;
  }
  void ItalicOpen() override { Style(ItalicStyle.on); }
  void ItalicClose() override { Style(ItalicStyle.off); }
  void Code(const document::CodeExample& example) override {
    Style(CodeStyle.on);
    AppendText(topic_.ExactText(example));
    // Closed before the line ends it takes in, so that the page's last line end is not coloured.
    std::size_t end = body_.size();
    while (end > 0 && body_[end - 1] == '\n')
      --end;
    if (colour_) body_.insert(end, CodeStyle.off);
  }

  // The text without the blank lines around it.
  std::string Body() const {
    std::size_t start = 0;
    for (std::size_t at = 0; at < body_.size() && IsBlank(body_[at]); ++at) {
      if (body_[at] == '\n') start = at + 1;
    }
    std::size_t end = body_.size();
    while (end > start && IsBlank(body_[end - 1]))
      --end;
    return body_.substr(start, end - start);
  }
  const std::vector<std::uint16_t>& Links() const { return links_; }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

  void Style(std::string_view sequence) {
    if (colour_) body_ += sequence;
  }

  void AppendText(std::string_view bytes) {
    while (!bytes.empty()) {
      const std::size_t end = bytes.find_first_of("\r\n");
      codePage_.AppendUtf8(body_, bytes.substr(0, end));
      if (end == std::string_view::npos) {
        afterCr_ = false;
        return;
      }
      if (end > 0) afterCr_ = false;
      // CR LF is one line end, even where a marker stands between the two.
      if (!(bytes[end] == '\n' && afterCr_)) body_ += '\n';
      afterCr_ = bytes[end] == '\r';
      bytes.remove_prefix(end + 1);
    }
  }

  const document::Topic& topic_;
  const CodePage& codePage_;
  bool colour_;
  std::string body_;
  std::vector<std::uint16_t> links_;
  std::size_t mark_ = 0;
  bool afterCr_ = false;
};

class Lookup {
 public:
  Lookup(const document::HelpFile& file, document::TopicSource& topics, const CodePage& codePage,
         bool colour)
      : file_(file), topics_(topics), codePage_(codePage), colour_(colour) {}

  Answer Show(const std::string& word, std::optional<std::size_t> pick) {
    const Match match = FindKeyword(file_.index, codePage_, word);
    const std::string shown = text::Quoted(word);
    if (match.entries.empty()) return Missing("no keyword " + shown + " in the index", word);
    const std::vector<std::size_t>& entries = match.entries;
    std::size_t chosen = entries.front();
    if (pick) {
      if (*pick < 1 || *pick > entries.size()) {
        return Missing("no candidate " + std::to_string(*pick) + ": " + shown + " has " +
                           std::to_string(entries.size()),
                       word);
      }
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
    // The facts read the topic, as an outline (code is shown as its exact text), and nothing
    // after it: it is still the source's when it is walked.
    const document::Topic* topic = nullptr;
    const std::uint16_t shown[] = {number};
    const document::Facts facts = document::Facts::ComputeFor(
        file_, topics_, shown, [&](const document::TextSeen& read) { topic = &read.topic; });
    TerminalPage page(*topic, codePage_, colour_);
    writing::WalkTopic(file_, *topic, facts.HeadingOf(number), page);
    // `topic` is gone from here on: the headings of the links read their own topics.
    const document::Facts linked = document::Facts::ComputeFor(file_, topics_, page.Links());
    Answer answer;
    const std::string title = NameOf(facts, number);
    if (colour_) answer.text += HeadingStyle.on;
    answer.text += title;
    if (colour_) answer.text += HeadingStyle.off;
    answer.text += "\n";
    if (const std::string body = page.Body(); !body.empty()) answer.text += "\n" + body + "\n";
    if (!page.Links().empty()) {
      answer.text += "\nLinks:\n";
      for (std::size_t k = 0; k < page.Links().size(); ++k) {
        const std::uint16_t target = page.Links()[k];
        answer.text += "  [" + std::to_string(k + 1) + "] " + TopicNumber(target) + "  " +
                       NameOf(linked, target) + "\n";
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
      width = std::max(width, CharacterCount(keywords.back()));
      topics.push_back(file_.index.entries[entry].topic);
    }
    // Their headings: a list of thousands of candidates sharing one large block costs one
    // reading of it.
    const document::Facts facts = document::Facts::ComputeFor(file_, topics_, topics);
    Answer answer;
    answer.text = shown + " has " + std::to_string(entries.size()) +
                  " candidates; choose one with --pick N:\n";
    const std::size_t numberWidth = std::to_string(entries.size()).size();
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const std::uint16_t topic = file_.index.entries[entries[k]].topic;
      const std::string number = std::to_string(k + 1);
      answer.text += std::string(2 + numberWidth - number.size(), ' ') + number + "  " +
                     keywords[k] + std::string(width - CharacterCount(keywords[k]) + 2, ' ') +
                     (file_.HasText(topic) ? NameOf(facts, topic) : "(no text)") + "\n";
    }
    return answer;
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

  // A topic's name as one line: as the other formats name it, but the title of a help file
  // without tags, which is the command line's text, as typed text is shown.
  std::string NameOf(const document::Facts& facts, std::uint16_t number) const {
    const document::Heading& heading = facts.HeadingOf(number);
    if (heading.text.empty() && file_.FindTagName(number) == nullptr &&
        file_.titleSource == document::TitleSource::FileName)
      return ShownWord(file_.title);
    return OneLine(writing::TopicName(file_, heading, number, writing::UnnamedTopic::Title));
  }

  const document::HelpFile& file_;
  document::TopicSource& topics_;
  const CodePage& codePage_;
  bool colour_;
};

}  // namespace

Answer Look(const document::HelpFile& file, document::TopicSource& topics, const CodePage& codePage,
            const Request& request, bool colour) {
  Lookup lookup(file, topics, codePage, colour);
  switch (request.kind) {
    case Request::Kind::Show:
      return lookup.Show(request.word, request.pick);
    case Request::Kind::Topic:
      return lookup.Topic(request.topic);
    case Request::Kind::List:
      break;
  }
  return lookup.List();
}

}  // namespace helpforge::lookup
