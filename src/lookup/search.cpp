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
#include "document/linked_text.h"
#include "document/structure.h"
#include "lookup/answers.h"
#include "lookup/finding.h"
#include "support/text.h"
#include "text/terminal.h"
#include "text/utf8.h"
#include "writing/body_words.h"
#include "writing/names.h"
#include "writing/shared.h"
#include "writing/texts_behind.h"

namespace helpforge::lookup {
namespace {

// A topic's text after its heading as one line of terminal-safe characters.
std::u32string SnippetText(const CodePage& codePage, const document::Topic& topic,
                           const document::Heading& heading) {
  const std::string line = document::BlanksCollapsed(writing::BodyText(topic, codePage, heading));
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

// A query word met by a word of a text: as it stands or begun.
void MatchInText(std::u32string_view word, const Query& query, std::vector<WordFound>& found,
                 WordMatch WordFound::*field) {
  for (std::size_t q = 0; q < query.words.size(); ++q) {
    const std::u32string& typed = query.words[q];
    if (!word.starts_with(typed)) continue;
    WordMatch& match = found[q].*field;
    match.found = true;
    if (word.size() == typed.size()) match.whole = true;
  }
}

// What each topic holds of the query, by its text's number, as the texts come; a topic's
// linked text may come before or after its own.
class Hits {
 public:
  struct Hit {
    Rank rank;
    std::uint16_t topic;
  };

  Hits(const Lookup& lookup, const Query& query)
      : lookup_(lookup),
        query_(query),
        keywordsOf_(lookup.file.index, lookup.file.ContextCount()),
        found_(lookup.file.textCount),
        topicOf_(lookup.file.textCount, 0) {
    keywords_.reserve(lookup.file.index.entries.size());
    for (const document::IndexEntry& entry : lookup.file.index.entries)
      keywords_.emplace_back(ShownKeywordCharacters(lookup.codePage, entry.keyword));
  }

  void See(const document::TextSeen& seen) {
    const std::uint32_t text = seen.topic.textNumber;
    if (text >= found_.size()) return;
    topicOf_[text] = seen.topics.front();
    Named named;
    for (const std::uint16_t topic : seen.topics) {
      for (const std::size_t keyword : keywordsOf_.Of(topic))
        named.keywords.push_back(&keywords_[keyword]);
    }
    const Folding heading(text::DecodeUtf8(seen.heading.text));
    named.heading = &heading;
    // What links to it may have come already.
    Found& found = Of(text);
    MatchNames(query_, named, found);
    // The text is read only where the names leave a word: reading it costs most, and its length
    // and terms rank only the tiers of text.
    const bool allNamed = std::all_of(found.words.begin(), found.words.end(),
                                      [](const WordFound& w) { return w.names.found; });
    if (!allNamed) ReadText(seen, found);
    if (query_.words.empty()) return;
    for (const document::LinkedRange& link : document::LinkedRanges(seen.topic))
      SeeLink(seen.topic, link, text);
  }

  // The topics that hold every word, else those that hold the most; best first.
  std::vector<Hit> Ranked() {
    std::size_t most = 0;
    for (const std::optional<Found>& found : found_) {
      if (found) most = std::max(most, found->Count());
    }
    partial_ = most > 0 && most < query_.words.size();
    most_ = most;
    std::vector<Hit> hits;
    for (std::size_t text = 0; text < found_.size(); ++text) {
      const std::optional<Found>& found = found_[text];
      if (!found) continue;
      // An exact name holds every word; a query of signs alone has none to hold.
      if (found->exact == Tier::Text && (most == 0 || found->Count() < most)) continue;
      hits.push_back({RankOf(*found), topicOf_[text]});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
      return Before(a.rank, b.rank) || (!Before(b.rank, a.rank) && a.topic < b.topic);
    });
    return hits;
  }
  bool Partial() const { return partial_; }
  std::size_t Most() const { return most_; }

 private:
  Found& Of(std::uint32_t text) {
    std::optional<Found>& found = found_[text];
    if (!found) {
      found.emplace();
      found->words.assign(query_.words.size(), WordFound());
    }
    return *found;
  }

  void ReadText(const document::TextSeen& seen, Found& found) {
    const document::ByteRange body{seen.heading.bytes.end,
                                   static_cast<std::uint32_t>(seen.topic.text.size())};
    writing::ScanWords(seen.topic, lookup_.codePage, body, [&](std::u32string_view word, bool) {
      MatchInText(word, query_, found.words, &WordFound::text);
    });
    // Its length and terms as the site's search data gives them.
    const writing::BodyFacts facts =
        writing::BodyFactsOf(seen.topic, lookup_.codePage, seen.heading);
    found.textLength = facts.characters;
    for (const std::string& term : facts.terms) {
      const std::u32string characters = text::DecodeUtf8(term);
      for (std::size_t q = 0; q < query_.words.size(); ++q) {
        if (characters.starts_with(query_.words[q])) found.words[q].term = true;
      }
    }
  }

  void SeeLink(const document::Topic& topic, const document::LinkedRange& link,
               std::uint32_t from) {
    const std::uint32_t target = lookup_.file.TextNumberOf(link.target);
    if (target >= found_.size() || target == from) return;
    std::vector<WordFound> words(query_.words.size());
    writing::ScanWords(topic, lookup_.codePage, link.range, [&](std::u32string_view word, bool) {
      MatchInText(word, query_, words, &WordFound::linked);
    });
    if (std::none_of(words.begin(), words.end(), [](const WordFound& w) { return w.linked.found; }))
      return;
    Found& found = Of(target);
    for (std::size_t q = 0; q < words.size(); ++q) {
      WordMatch& known = found.words[q].linked;
      known.found = known.found || words[q].linked.found;
      known.whole = known.whole || words[q].linked.whole;
    }
  }

  const Lookup& lookup_;
  const Query& query_;
  std::vector<Folding> keywords_;
  const writing::KeywordsByTopic keywordsOf_;
  std::vector<std::optional<Found>> found_;  // by text number
  std::vector<std::uint16_t> topicOf_;       // the first topic of each text
  bool partial_ = false;
  std::size_t most_ = 0;
};

// The hits kept, best first, each with its snippet below it; two topics of one heading told
// apart by the names rule.
Answer Listed(const Lookup& lookup, const document::Facts& facts, const Query& query,
              const std::string& shown, const Hits& hits, const std::vector<Hits::Hit>& all) {
  const std::vector<Hits::Hit> best(all.begin(), all.begin() + std::min(all.size(), SearchShown));
  const std::size_t count = all.size();
  Answer answer;
  const std::string topics = std::to_string(count) + (count == 1 ? " topic" : " topics");
  const std::string kept =
      count > best.size() ? ", the best " + std::to_string(best.size()) + " here" : std::string();
  if (hits.Partial()) {
    answer.text = "no topic matches every word of " + shown + "; " + topics + " match " +
                  std::to_string(hits.Most()) + " of its " + std::to_string(query.words.size()) +
                  " words" + kept + "; choose one with --pick N:\n";
  } else {
    answer.text = shown + " matches " + topics + kept + "; choose one with --pick N:\n";
  }
  const std::size_t numberWidth = std::to_string(best.size()).size();
  const std::string indent(2 + numberWidth + 2 + 6 + 2, ' ');
  std::vector<std::uint16_t> numbers;
  numbers.reserve(best.size());
  for (const Hits::Hit& hit : best)
    numbers.push_back(hit.topic);
  const std::vector<std::string> names = writing::TopicNames(lookup.file, facts).Names(numbers);
  for (std::size_t k = 0; k < best.size(); ++k) {
    answer.text += Lookup::Row(k, numberWidth, TopicNumber(best[k].topic),
                               text::TerminalText(OneLine(names[k]), text::Keep::Utf8Characters));
    const document::Topic& topic = lookup.topics.ReadTopicOutline(best[k].topic);
    const std::string snippet = Snippet(
        lookup.screen, SnippetText(lookup.codePage, topic, facts.HeadingOf(best[k].topic)), query);
    if (!snippet.empty()) answer.text += indent + snippet + "\n";
  }
  return answer;
}

}  // namespace

// Every text is read once, each as it comes; the texts of the hits shown are read again for
// their snippets, as what links to a topic may come after it.
Answer Search(const Lookup& lookup, const std::string& words, std::optional<std::size_t> pick) {
  const Query query = Typed(words);
  Hits hits(lookup, query);
  // Matching the words of a text costs about what reading it does: given a thread, each text
  // is matched there while the next is read. The texts' words are read, not their blocks.
  // A small queue: the two sides take about as long for a text, so little need wait.
  constexpr std::size_t QueueBytes = std::size_t{256} * 1024;
  std::optional<writing::TextsBehind> behind;
  if (lookup.threads != nullptr) {
    behind.emplace(
        *lookup.threads, [&](const document::TextSeen& seen) { hits.See(seen); }, QueueBytes);
  }
  const document::Facts facts = document::Facts::Compute(
      lookup.file, lookup.topics,
      [&](const document::TextSeen& seen) {
        if (behind) {
          behind->Add(seen);
        } else {
          hits.See(seen);
        }
      },
      document::TopicReading::Outlines, document::TextBlocks::NotNeeded);
  if (behind) behind->Finish();
  const std::string shown = text::Quoted(words);
  const std::vector<Hits::Hit> ranked = hits.Ranked();
  if (ranked.empty()) return Lookup::Failed("no topic matches " + shown, "", {});
  const std::size_t kept = std::min(ranked.size(), SearchShown);
  if (pick) {
    if (Answer missing; !lookup.Picked(*pick, kept, shown, "", missing)) return missing;
    return lookup.Page(ranked[*pick - 1].topic);
  }
  return Listed(lookup, facts, query, shown, hits, ranked);
}

}  // namespace helpforge::lookup
