// The lookup's search: the best topics for a few words, ranked by where the words are found
// (keywords, heading, text), each shown with a line of its text around the words.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codepage/codepage.h"
#include "document/facts.h"
#include "document/help_text.h"
#include "document/structure.h"
#include "lookup/answers.h"
#include "lookup/finding.h"
#include "support/text.h"
#include "text/terminal.h"
#include "text/utf8.h"
#include "writing/names.h"
#include "writing/shared.h"

namespace helpforge::lookup {
namespace {

// A topic's text after its heading as one line of terminal-safe characters.
std::u32string BodyText(const CodePage& codePage, const document::Topic& topic,
                        const document::Heading& heading) {
  const std::string line = document::BlanksCollapsed(document::PlainText(
      topic, codePage, {heading.bytes.end, static_cast<std::uint32_t>(topic.text.size())}));
  return text::DecodeUtf8(text::TerminalText(line, text::Keep::Utf8Characters));
}

// A line of `body` as wide as the screen leaves beside a hit, from a little before its first
// word that the query finds, each such word marked: bold on a colour screen, else between
// "**" as Markdown would mark it, so that a pipe keeps the marks as text.
std::string Snippet(const Screen& screen, std::u32string_view body, const Query& query) {
  constexpr std::size_t Indent = 2 + 2 + 2 + 6 + 2;  // beside "  10  0x0000  "
  const std::size_t width = std::max<std::size_t>(screen.width, Indent + 20) - Indent;
  const std::string_view on = screen.colour ? HeadingStyle.on : "**";
  const std::string_view off = screen.colour ? HeadingStyle.off : "**";
  const std::size_t markColumns = screen.colour ? 0 : on.size() + off.size();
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

// The hits of a search as the texts come, the best `SearchShown` of them kept in order.
class Hits {
 public:
  struct Hit {
    Rank rank;
    std::uint16_t topic;
    std::string snippet;
  };

  Hits(const Lookup& lookup, const Query& query)
      : lookup_(lookup), query_(query), keywordsOf_(lookup.file.index, lookup.file.ContextCount()) {
    keywords_.reserve(lookup.file.index.entries.size());
    for (const document::IndexEntry& entry : lookup.file.index.entries)
      keywords_.emplace_back(ShownKeywordCharacters(lookup.codePage, entry.keyword));
  }

  void See(const document::TextSeen& seen) {
    Named named;
    for (const std::uint16_t topic : seen.topics) {
      for (const std::size_t keyword : keywordsOf_.Of(topic))
        named.keywords.push_back(&keywords_[keyword]);
    }
    const Folding heading(text::DecodeUtf8(seen.heading.text));
    named.heading = &heading;
    std::optional<std::u32string> body;
    const auto bodyText = [&]() -> const std::u32string& {
      if (!body) body = BodyText(lookup_.codePage, seen.topic, seen.heading);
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
    if (!RankOf(query_, named, wordsOfText, rank)) return;
    ++count_;
    const std::uint16_t topic = seen.topics.front();
    const auto at = std::find_if(best_.begin(), best_.end(), [&](const Hit& hit) {
      return Before(rank, hit.rank) || (!Before(hit.rank, rank) && topic < hit.topic);
    });
    if (at == best_.end() && best_.size() == SearchShown) return;
    best_.insert(at, Hit{rank, topic, Snippet(lookup_.screen, bodyText(), query_)});
    if (best_.size() > SearchShown) best_.pop_back();
  }

  const std::vector<Hit>& Best() const { return best_; }
  std::size_t Count() const { return count_; }

 private:
  const Lookup& lookup_;
  const Query& query_;
  std::vector<Folding> keywords_;
  const writing::KeywordsByTopic keywordsOf_;
  std::vector<Hit> best_;
  std::size_t count_ = 0;
};

// The hits kept, best first, each with its snippet below it; two topics of one heading told
// apart by the names rule.
Answer Listed(const Lookup& lookup, const document::Facts& facts, const std::string& shown,
              const Hits& hits) {
  const std::vector<Hits::Hit>& best = hits.Best();
  const std::size_t count = hits.Count();
  Answer answer;
  answer.text = shown + " matches " + std::to_string(count) + (count == 1 ? " topic" : " topics") +
                (count > best.size() ? ", the best " + std::to_string(best.size()) + " here"
                                     : std::string()) +
                "; choose one with --pick N:\n";
  const std::size_t numberWidth = std::to_string(best.size()).size();
  const std::string indent(2 + numberWidth + 2 + 6 + 2, ' ');
  std::vector<std::uint16_t> topics;
  topics.reserve(best.size());
  for (const Hits::Hit& hit : best)
    topics.push_back(hit.topic);
  const std::vector<std::string> names = writing::TopicNames(lookup.file, facts).Names(topics);
  for (std::size_t k = 0; k < best.size(); ++k) {
    answer.text += Lookup::Row(k, numberWidth, TopicNumber(best[k].topic),
                               text::TerminalText(OneLine(names[k]), text::Keep::Utf8Characters));
    if (!best[k].snippet.empty()) answer.text += indent + best[k].snippet + "\n";
  }
  return answer;
}

}  // namespace

// Every text is read, each as it comes: only the hits shown are kept.
Answer Search(const Lookup& lookup, const std::string& words, std::optional<std::size_t> pick) {
  const Query query = Typed(words);
  Hits hits(lookup, query);
  // The texts' words are read, not their blocks.
  const document::Facts facts = document::Facts::Compute(
      lookup.file, lookup.topics, [&](const document::TextSeen& seen) { hits.See(seen); },
      document::TopicReading::Outlines, document::TextBlocks::NotNeeded);
  const std::string shown = text::Quoted(words);
  if (hits.Best().empty()) return Lookup::Failed("no topic matches " + shown, "", {});
  if (pick) {
    if (Answer missing; !lookup.Picked(*pick, hits.Best().size(), shown, "", missing))
      return missing;
    return lookup.Page(hits.Best()[*pick - 1].topic);
  }
  return Listed(lookup, facts, shown, hits);
}

}  // namespace helpforge::lookup
