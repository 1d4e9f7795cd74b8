#include "highlight/tokenizer.h"

#include "support/memory.h"

namespace helpforge {
namespace {

constexpr std::uint8_t Nul = 0;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t Quote = '\'';

constexpr bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsLetter(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
constexpr bool IsHexDigit(std::uint8_t c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool IsWhiteSpace(std::uint8_t c) {
  return c == Tab || c == LineFeed || c == CarriageReturn || c == ' ';
}

constexpr CharSet SymbolChars{"++--**//==<<>>[[]]..,,(())::;;^^@@{{}}"};

// Where the asm text scan stands in matching a word END after a word boundary.
enum class AsmState : std::uint8_t { InWord, AfterBoundary, AfterE, AfterEn, AfterEnd, EndFound };

constexpr AsmState NextAsmState(AsmState state, std::uint8_t c) {
  switch (state) {
    case AsmState::InWord:
      return AsmWordChars.Contains(c) ? AsmState::InWord : AsmState::AfterBoundary;
    case AsmState::AfterBoundary:
      if (c == 'E' || c == 'e') return AsmState::AfterE;
      return AsmWordChars.Contains(c) ? AsmState::InWord : AsmState::AfterBoundary;
    // A boundary that breaks a match off after E or EN goes back to InWord, not AfterBoundary:
    // "push e end" therefore completes no END at the second e.
    case AsmState::AfterE:
      return (c == 'N' || c == 'n') ? AsmState::AfterEn : AsmState::InWord;
    case AsmState::AfterEn:
      return (c == 'D' || c == 'd') ? AsmState::AfterEnd : AsmState::InWord;
    case AsmState::AfterEnd:
      // '@' ends the word here although it belongs to asm words elsewhere.
      return IdentChars.Contains(c) ? AsmState::InWord : AsmState::EndFound;
    case AsmState::EndFound:
      break;
  }
  return AsmState::EndFound;
}

// The boundary character before END and the three letters: the held reserved-word token.
constexpr std::size_t AsmEndLength = 4;

}  // namespace

namespace {

// Where the entries of each initial letter stand in the keyword table: every identifier of a
// code block is looked up, so only the few entries that share its first letter are compared.
struct LetterRange {
  std::uint8_t first = 0;
  std::uint8_t end = 0;
};

constexpr std::array<LetterRange, 26> MakeLetterRanges() {
  std::array<LetterRange, 26> ranges{};
  for (std::size_t i = KeywordTable.size(); i-- > 0;) {
    LetterRange& range = ranges[static_cast<std::size_t>(KeywordTable[i].front() - 'a')];
    if (range.end == 0) range.end = static_cast<std::uint8_t>(i + 1);
    range.first = static_cast<std::uint8_t>(i);
  }
  return ranges;
}

constexpr std::array<LetterRange, 26> LetterRanges = MakeLetterRanges();

// The ranges hold only when the entries of one letter stand together, as they do.
constexpr bool LettersStandTogether() {
  for (std::size_t i = 0; i < KeywordTable.size(); ++i) {
    const LetterRange range = LetterRanges[static_cast<std::size_t>(KeywordTable[i].front() - 'a')];
    if (i < range.first || i >= range.end) return false;
  }
  for (const LetterRange range : LetterRanges) {
    for (std::size_t i = range.first; i < range.end; ++i) {
      if (KeywordTable[i].front() != KeywordTable[range.first].front()) return false;
    }
  }
  return true;
}
static_assert(LettersStandTogether());

}  // namespace

int LookupKeyword(std::string_view word) {
  word = word.substr(0, ReservedWordLength);
  std::array<char, ReservedWordLength> folded{};
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    folded[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (word.empty() || folded[0] < 'a' || folded[0] > 'z') return 0;
  const std::string_view key(folded.data(), word.size());
  const LetterRange range = LetterRanges[static_cast<std::size_t>(folded[0] - 'a')];
  for (std::size_t i = range.first; i < range.end; ++i) {
    if (KeywordTable[i] == key) return static_cast<int>(i) + 1;
  }
  return 0;
}

PascalTokenizer::PascalTokenizer(const std::uint8_t* text)
    : source_(text), tokenText_(ObtainString(TokenBufferSize, "token buffer")) {
  source_.Next();
}

TokenClass PascalTokenizer::NextToken() {
  if (hasHeld_) return lastClass_ = TakeHeldToken();
  tokenText_.clear();
  const std::uint8_t c = Current();
  // Tested before asm mode: an asm block that runs into the end of the text must still end
  // the token stream, or the renderer would never stop.
  if (c == Nul) return lastClass_ = ClassEnd;
  if (asmMode_) return lastClass_ = ScanAsm();
  if (IsLetter(c)) return lastClass_ = ScanWord();
  if (SymbolChars.Contains(c)) return lastClass_ = ScanSymbol();
  if (c == '$' || IsDigit(c)) return lastClass_ = ScanNumber();
  if (c == Quote || c == '#') return lastClass_ = ScanString();
  return lastClass_ = ScanOther();
}

TokenClass PascalTokenizer::ScanWord() {
  AppendAndAdvance();
  while (IdentChars.Contains(Current()))
    AppendAndAdvance();
  const int number = LookupKeyword(tokenText_);
  if (number == 0) return ClassIdentifier;
  if (number == AsmKeyword) asmMode_ = true;
  return ClassReserved;
}

TokenClass PascalTokenizer::ScanSymbol() {
  const std::uint8_t c = Current();
  AppendAndAdvance();
  const std::uint8_t next = Current();
  switch (c) {
    case ':':
    case '<':
    case '>':
      if (next == '=') AppendAndAdvance();
      break;
    case '.':
      if (next == '.' || next == ')') AppendAndAdvance();
      break;
    case '(':
      if (next == '.') {
        AppendAndAdvance();
      } else if (next == '*') {
        return ScanComment(false);
      }
      break;
    case '{':
      return ScanComment(true);
    default:
      break;
  }
  return ClassSymbol;
}

// Comments that run into the terminator end there, as a comment.
TokenClass PascalTokenizer::ScanComment(bool braceForm) {
  if (braceForm) {
    while (Current() != Nul && Current() != '}')
      AppendAndAdvance();
    if (Current() == '}') AppendAndAdvance();
    return ClassComment;
  }
  // The opening star is taken first, so it can never close the comment: "(*)" runs on.
  AppendAndAdvance();
  while (Current() != Nul) {
    const std::uint8_t c = Current();
    AppendAndAdvance();
    if (c == '*' && Current() == ')') {
      AppendAndAdvance();
      break;
    }
  }
  return ClassComment;
}

TokenClass PascalTokenizer::ScanNumber() {
  if (Current() == '$') {
    AppendAndAdvance();
    while (IsHexDigit(Current()))
      AppendAndAdvance();
    return ClassNumber;
  }
  ReadDigits();
  // Only a digit after the point makes it a fraction, so "1..9" keeps its range.
  if (Current() == '.' && IsDigit(source_.Peek())) {
    AppendAndAdvance();
    ReadDigits();
  }
  if (Current() == 'E' || Current() == 'e') {
    AppendAndAdvance();
    if (Current() == '+' || Current() == '-') AppendAndAdvance();
    if (IsDigit(Current())) ReadDigits();
  }
  return ClassNumber;
}

void PascalTokenizer::ReadDigits() {
  // The run is gathered in a counted text of its own, which is why a run over 255 characters
  // loses its tail.
  std::string run = ObtainString(DigitRunLength, "digit run");
  if (Current() != Nul) run.push_back(static_cast<char>(Current()));
  source_.Next();
  while (IsDigit(Current())) {
    if (run.size() < DigitRunLength) run.push_back(static_cast<char>(Current()));
    source_.Next();
  }
  tokenText_ += run;
}

TokenClass PascalTokenizer::ScanString() {
  while (Current() == '#' || Current() == Quote) {
    if (Current() == '#') {
      AppendAndAdvance();
      ReadDigits();
      continue;
    }
    AppendAndAdvance();
    while (Current() != Quote && Current() != CarriageReturn && Current() != Nul) {
      AppendAndAdvance();
    }
    if (Current() == Quote) AppendAndAdvance();
  }
  return ClassString;
}

TokenClass PascalTokenizer::ScanOther() {
  if (IsWhiteSpace(Current())) {
    while (IsWhiteSpace(Current()))
      AppendAndAdvance();
  } else {
    AppendAndAdvance();
  }
  return ClassOther;
}

TokenClass PascalTokenizer::ScanAsm() {
  const std::uint8_t c = Current();
  if (c == Quote) return ScanString();
  if (c == '(' || c == '{') {
    const TokenClass found = ScanSymbol();
    return found == ClassComment ? ClassComment : ClassAsm;
  }
  // The state starts afresh on every call, so an END right after a comment or string
  // ("{x}end") is not completed: no boundary has been seen yet.
  AsmState state = AsmState::InWord;
  while (Current() != Nul && Current() != Quote && Current() != '(' && Current() != '{') {
    state = NextAsmState(state, Current());
    if (state == AsmState::EndFound) {
      // The completing character stays current for the next scan in normal mode.
      asmMode_ = false;
      const std::size_t asmLength = tokenText_.size() - AsmEndLength;
      HoldToken(std::string_view(tokenText_).substr(asmLength), ClassReserved);
      tokenText_.resize(asmLength);
      break;
    }
    AppendAndAdvance();
  }
  return ClassAsm;
}

void PascalTokenizer::HoldToken(std::string_view text, TokenClass tokenClass) {
  std::string().swap(heldText_);
  hasHeld_ = false;
  RequestMemory(text.size() + 1, "held token");
  heldText_.assign(text);
  heldClass_ = tokenClass;
  hasHeld_ = true;
}

TokenClass PascalTokenizer::TakeHeldToken() {
  tokenText_.assign(heldText_);
  std::string().swap(heldText_);
  hasHeld_ = false;
  return heldClass_;
}

}  // namespace helpforge
