#include "writing/body_words.h"

#include <algorithm>

#include "text/utf8.h"

namespace helpforge::writing {
namespace {

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t';
}

// Whether `c` goes on a word, as the search's words are split after folding: a mark folds to
// nothing and stays with the letter before it.
bool OnWord(char32_t c, bool begun) {
  if (c < 0x80) return text::IsWordCharacter(c);
  std::u32string folded;
  text::AppendCaseAndAccentFolded(folded, c);
  return folded.empty() ? begun : text::IsWordCharacter(folded.front());
}

// The terms of a text as its bytes come, line by line: each line's first word is read and the
// characters after it tell whether it is a term; the rest of the line is passed over at once.
class TermReader {
 public:
  explicit TermReader(const CodePage& codePage) : codePage_(codePage) {}

  void Run(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      if (state_ == State::Rest) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) return;
        at = end;
      }
      const auto byte = static_cast<std::uint8_t>(bytes[at++]);
      Take(byte < 0x80 ? char32_t{byte} : codePage_.CodePoint(byte));
    }
  }
  void LineEnd() { Take(U'\n'); }
  std::vector<std::string> Finish() {
    Take(U'\n');
    return std::move(terms_);
  }

 private:
  enum class State : std::uint8_t { Before, Word, After, Rest };

  void Take(char32_t c) {
    if (c == U'\n') {
      state_ = State::Before;
      word_.clear();
      return;
    }
    switch (state_) {
      case State::Before:
        if (OnWord(c, false)) {
          word_ += c;
          state_ = State::Word;
        }
        return;
      case State::Word:
        if (OnWord(c, true)) {
          word_ += c;
          return;
        }
        blanks_ = 0;
        state_ = State::After;
        [[fallthrough]];
      case State::After:
        if (IsBlank(c)) {
          ++blanks_;
          return;
        }
        if (c == U'=' || c == U':' || blanks_ >= 2) Keep();
        state_ = State::Rest;
        return;
      case State::Rest:
        return;
    }
  }
  void Keep() {
    for (const text::Word& word : text::Words(word_)) {
      if (word.compound) continue;
      std::string term;
      for (const char32_t c : word.folded)
        text::AppendUtf8(term, c);
      if (std::find(terms_.begin(), terms_.end(), term) == terms_.end())
        terms_.push_back(std::move(term));
      return;
    }
  }

  const CodePage& codePage_;
  State state_ = State::Before;
  std::u32string word_;
  std::size_t blanks_ = 0;
  std::vector<std::string> terms_;
};

}  // namespace

std::string BodyText(const document::Topic& topic, const CodePage& codePage,
                     const document::Heading& heading) {
  return document::PlainText(topic, codePage,
                             {heading.bytes.end, static_cast<std::uint32_t>(topic.text.size())});
}

BodyFacts BodyFactsOf(const document::Topic& topic, const CodePage& codePage,
                      const document::Heading& heading) {
  BodyFacts facts;
  TermReader terms(codePage);
  document::ForEachPlainRun(
      topic, heading.bytes.end, static_cast<std::uint32_t>(topic.text.size()),
      [&](std::string_view run) {
        facts.characters += run.size();
        terms.Run(run);
      },
      [&] {
        ++facts.characters;
        terms.LineEnd();
      });
  facts.terms = terms.Finish();
  return facts;
}

}  // namespace helpforge::writing
