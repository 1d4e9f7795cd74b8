/*
 * Runs PascalTokenizer over short Pascal texts and compares the class and text of the tokens with
 * tables of expected ones. ExpectTokens hands each row to Tokenize, which calls NextToken until
 * ClassEnd, copies the tokens and checks that the end is stable. The random test uses the same
 * helper but compares the joined token texts with the input instead of a table. The tests of
 * refused memory and of the starting state drive a tokenizer directly, and one test looks words up
 * in KeywordTable without a tokenizer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "highlight/tokenizer.h"
#include "support/memory.h"
#include "support/runstop.h"

namespace helpforge {
namespace {

// Holds its own copy of the text, because the tokenizer is gone by the time the lists are
// compared. The defaulted equality lets EXPECT_EQ compare whole vectors.
struct Token {
  TokenClass tokenClass;
  std::string text;
  bool operator==(const Token&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it must stay in
// the namespace of Token.
void PrintTo(const Token& token, std::ostream* os) {
  *os << "{" << int(token.tokenClass) << ", \"";
  for (const char c : token.text) {
    // Without the cast a signed char such as 0x81 would be negative and print as ffffff81. The
    // stream is set back to decimal after the byte, since the class of the next token goes to the
    // same stream.
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      *os << c;
    } else {
      *os << "\\x" << std::hex << int(byte) << std::dec;
    }
  }
  *os << "\"}";
}

// One letter per class keeps the expected tables narrow. S is taken by symbols, so strings are Q.
constexpr TokenClass O = ClassOther;
constexpr TokenClass R = ClassReserved;
constexpr TokenClass I = ClassIdentifier;
constexpr TokenClass S = ClassSymbol;
constexpr TokenClass N = ClassNumber;
constexpr TokenClass Q = ClassString;
constexpr TokenClass C = ClassComment;
constexpr TokenClass A = ClassAsm;

// Every token up to ClassEnd. A tokenizer that does not reach ClassEnd within the bound fails
// the test rather than hang it.
std::vector<Token> Tokenize(const std::string& text, std::size_t* calls = nullptr) {
  // The tokenizer reads up to the terminator c_str() supplies, so a byte 0 inside the text would
  // end it early.
  PascalTokenizer tokenizer(reinterpret_cast<const std::uint8_t*>(text.c_str()));
  std::vector<Token> tokens;
  // Non-empty tokens need at most one call per character, and ClassEnd needs one more. The other
  // spare call leaves room for an empty token, such as the asm text in "asm end;".
  const std::size_t bound = text.size() + 2;
  std::size_t n = 0;
  for (; n < bound; ++n) {
    const TokenClass found = tokenizer.NextToken();
    EXPECT_EQ(found, tokenizer.LastClass());
    if (found == ClassEnd) break;
    tokens.push_back({found, std::string(tokenizer.Text())});
  }
  EXPECT_LT(n, bound) << "no ClassEnd within " << bound << " calls";
  EXPECT_TRUE(tokenizer.Text().empty());
  // Once at the end, the end stays, in asm mode as well.
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(tokenizer.NextToken(), ClassEnd);
    EXPECT_TRUE(tokenizer.Text().empty());
  }
  // When asm text runs up to its END, the text is returned first and the END is held for the next
  // call. One still held here would be a token the caller never got.
  EXPECT_FALSE(tokenizer.HoldsToken());
  // n counts the tokens before ClassEnd, so the call that returned ClassEnd is added: an empty
  // text takes 1 call. The two repeated calls above are not counted.
  if (calls != nullptr) *calls = n + 1;
  return tokens;
}

struct Case {
  std::string input;
  std::vector<Token> expected;
};

void ExpectTokens(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Tokenize(c.input), c.expected) << "input: " << c.input;
  }
}

// Outside comments, strings and asm text a byte 5 is a token of its own: blanks stop before it,
// and two in a row stay two tokens. Its literal is split before "b" because the compiler would
// read that letter as another hex digit.
TEST(Tokenizer, WordsAndReservedWords) {
  ExpectTokens({
      {"", {}},
      {"begin BEGIN Begin", {{R, "begin"}, {O, " "}, {R, "BEGIN"}, {O, " "}, {R, "Begin"}}},
      {"_x1 beginning x_Y9", {{I, "_x1"}, {O, " "}, {I, "beginning"}, {O, " "}, {I, "x_Y9"}}},
      {"implementation IMPLEMENTATIONS", {{R, "implementation"}, {O, " "}, {I, "IMPLEMENTATIONS"}}},
      // The lookup takes 15 characters: a longer word whose start is a keyword is no keyword.
      {"xorxorxorxorxorx", {{I, "xorxorxorxorxorx"}}},
      {"assembler x end", {{R, "assembler"}, {O, " "}, {I, "x"}, {O, " "}, {R, "end"}}},
      {"\x81x", {{O, "\x81"}, {I, "x"}}},
      {"a\x05"
       "b",
       {{I, "a"}, {O, "\x05"}, {I, "b"}}},
      {" \t\r\n\x05\x05", {{O, " \t\r\n"}, {O, "\x05"}, {O, "\x05"}}},
      {"!?", {{O, "!"}, {O, "?"}}},
  });
}

// The lookup ignores case and gives the table index plus one, which leaves 0 for a word that is no
// keyword: "assembler" at index 3 gives 4. It stands before "array", so a lookup cannot rely on
// alphabetical order.
TEST(Tokenizer, KeywordTableOrderAndLookup) {
  EXPECT_EQ(KeywordTable[3], "assembler");
  EXPECT_EQ(KeywordTable[4], "array");
  EXPECT_EQ(LookupKeyword("asm"), 3);
  EXPECT_EQ(LookupKeyword("ASSEMBLER"), 4);
  EXPECT_EQ(LookupKeyword("Array"), 5);
  EXPECT_EQ(LookupKeyword("absolute"), 1);
  EXPECT_EQ(LookupKeyword("xor"), 64);
  EXPECT_EQ(LookupKeyword("integer"), 0);
  // A word listed twice would fail here, since one spelling cannot give two numbers.
  for (std::size_t i = 0; i < KeywordTable.size(); ++i) {
    EXPECT_EQ(LookupKeyword(KeywordTable[i]), static_cast<int>(i) + 1) << KeywordTable[i];
  }
}

// Pairs are taken from the left as soon as two characters fit: "..." is ".." and ".", and "(..)"
// is "(." and ".)". "<>" is not joined, unlike "<=" and ">=", and a blank between ":" and "="
// keeps them apart.
TEST(Tokenizer, SymbolsAndPairs) {
  ExpectTokens({
      {"a<>b", {{I, "a"}, {S, "<"}, {S, ">"}, {I, "b"}}},
      {"x:=1", {{I, "x"}, {S, ":="}, {N, "1"}}},
      {":= <= >= .. (. .)",
       {{S, ":="},
        {O, " "},
        {S, "<="},
        {O, " "},
        {S, ">="},
        {O, " "},
        {S, ".."},
        {O, " "},
        {S, "(."},
        {O, " "},
        {S, ".)"}}},
      {"(..)", {{S, "(."}, {S, ".)"}}},
      {"+-*/=[],;^@})",
       {{S, "+"},
        {S, "-"},
        {S, "*"},
        {S, "/"},
        {S, "="},
        {S, "["},
        {S, "]"},
        {S, ","},
        {S, ";"},
        {S, "^"},
        {S, "@"},
        {S, "}"},
        {S, ")"}}},
      {"...", {{S, ".."}, {S, "."}}},
      {": =", {{S, ":"}, {O, " "}, {S, "="}}},
      {"=<", {{S, "="}, {S, "<"}}},
  });
}

// The star of "(*" cannot also close the comment, so "(*)*)" runs to the second ")". Each kind
// ends only at its own closer and does not nest: "{ { } }" ends at the first "}", which leaves the
// last one as a symbol.
TEST(Tokenizer, Comments) {
  ExpectTokens({
      {"(*)*)x", {{C, "(*)*)"}, {I, "x"}}},
      {"(**)x", {{C, "(**)"}, {I, "x"}}},
      {"{}x", {{C, "{}"}, {I, "x"}}},
      {"(* a ***)b", {{C, "(* a ***)"}, {I, "b"}}},
      {"{ *) } (* } *)", {{C, "{ *) }"}, {O, " "}, {C, "(* } *)"}}},
      {"{ { } }", {{C, "{ { }"}, {O, " "}, {S, "}"}}},
      {"{asm} 'asm' x", {{C, "{asm}"}, {O, " "}, {Q, "'asm'"}, {O, " "}, {I, "x"}}},
      {"{\x05}", {{C, "{\x05}"}}},
      // Comments that run into the end of the text end there.
      {"{ open", {{C, "{ open"}}},
      {"(* open *", {{C, "(* open *"}}},
      {"(*", {{C, "(*"}}},
      {"{", {{C, "{"}}},
  });
}

// A point belongs to the number only when a digit follows, which keeps "1..9" a range, and only
// one point is taken. The exponent letter and its sign are taken even with no digits after them,
// as in "2e+".
TEST(Tokenizer, Numbers) {
  ExpectTokens({
      {"3.14 1E5 1e-3 1.5E+10",
       {{N, "3.14"}, {O, " "}, {N, "1E5"}, {O, " "}, {N, "1e-3"}, {O, " "}, {N, "1.5E+10"}}},
      {"2E x", {{N, "2E"}, {O, " "}, {I, "x"}}},
      {"2e+;", {{N, "2e+"}, {S, ";"}}},
      {"$FF $ab09", {{N, "$FF"}, {O, " "}, {N, "$ab09"}}},
      {"$G", {{N, "$"}, {I, "G"}}},
      {"1..9", {{N, "1"}, {S, ".."}, {N, "9"}}},
      {"1.x", {{N, "1"}, {S, "."}, {I, "x"}}},
      {"12ab", {{N, "12"}, {I, "ab"}}},
      {"1.5.3", {{N, "1.5"}, {S, "."}, {N, "3"}}},
  });
}

// Of the 300 digits the ones, the twos and 55 threes remain; the other 45 appear in no token. The
// limit is per run, not per token: "0." and its fraction come to 257 characters.
TEST(Tokenizer, ADigitRunKeepsItsFirst255Digits) {
  const std::string digits300 =
      std::string(100, '1') + std::string(100, '2') + std::string(100, '3');
  ExpectTokens({
      {digits300 + " x", {{N, digits300.substr(0, 255)}, {O, " "}, {I, "x"}}},
      {"#" + digits300 + "'a'", {{Q, "#" + digits300.substr(0, 255) + "'a'"}}},
      {"0." + digits300, {{N, "0." + digits300.substr(0, 255)}}},
  });
}

// Quoted parts and # codes that touch form one token. A # code takes decimal digits even after
// "$", so "#$0D" ends before the D. An unclosed string stops before the line end, which becomes a
// token of ClassOther.
TEST(Tokenizer, Strings) {
  ExpectTokens({
      {"'It''s'", {{Q, "'It''s'"}}},
      {"#13#10;", {{Q, "#13#10"}, {S, ";"}}},
      {"'abc'#13#10'def'", {{Q, "'abc'#13#10'def'"}}},
      {"'a'#9'b'", {{Q, "'a'#9'b'"}}},
      {"#$0D", {{Q, "#$0"}, {I, "D"}}},
      {"''", {{Q, "''"}}},
      {"'(* { x'", {{Q, "'(* { x'"}}},
      {"'abc\r\nx", {{Q, "'abc"}, {O, "\r\n"}, {I, "x"}}},
      {"'abc", {{Q, "'abc"}}},
      {"#", {{Q, "#"}}},
      {"'a\x05'", {{Q, "'a\x05'"}}},
  });
}

// The reserved token takes the one character before END with it, so "\r\nEnd" leaves the "\r" in
// the asm text. With nothing before that character the asm text is an empty token, which callers
// must accept. A letter, digit or underscore after "end" makes it an ordinary word, while "@" does
// not.
TEST(Tokenizer, AsmBlocks) {
  ExpectTokens({
      {"asm mov ax,1 end;", {{R, "asm"}, {A, " mov ax,1"}, {R, " end"}, {S, ";"}}},
      {"asm end;", {{R, "asm"}, {A, ""}, {R, " end"}, {S, ";"}}},
      {"ASM x END.", {{R, "ASM"}, {A, " x"}, {R, " END"}, {S, "."}}},
      {"Asm\r\nnop\r\nEnd\r\n", {{R, "Asm"}, {A, "\r\nnop\r"}, {R, "\nEnd"}, {O, "\r\n"}}},
      {"asm @@loop: xend end;", {{R, "asm"}, {A, " @@loop: xend"}, {R, " end"}, {S, ";"}}},
      {"asm mov end@x", {{R, "asm"}, {A, " mov"}, {R, " end"}, {S, "@"}, {I, "x"}}},
      {"asm end_x endx end1 end;", {{R, "asm"}, {A, " end_x endx end1"}, {R, " end"}, {S, ";"}}},
      // After a comment the match starts again inside a word.
      {"asm {x}end end;", {{R, "asm"}, {A, " "}, {C, "{x}"}, {A, "end"}, {R, " end"}, {S, ";"}}},
      // The boundary after a lone e leads back into a word, so the next e starts no END.
      {"asm push e end;", {{R, "asm"}, {A, " push e end;"}}},
      {"asm db 'x' end;", {{R, "asm"}, {A, " db "}, {Q, "'x'"}, {A, ""}, {R, " end"}, {S, ";"}}},
      {"asm (x) end;", {{R, "asm"}, {A, " "}, {A, "("}, {A, "x)"}, {R, " end"}, {S, ";"}}},
      {"asm (.x", {{R, "asm"}, {A, " "}, {A, "(."}, {A, "x"}}},
      {"asm (* c *) end;", {{R, "asm"}, {A, " "}, {C, "(* c *)"}, {A, ""}, {R, " end"}, {S, ";"}}},
      // END is not completed before a quote, '(' or '{'.
      {"asm x end'a'", {{R, "asm"}, {A, " x end"}, {Q, "'a'"}}},
      {"asm x end{c}", {{R, "asm"}, {A, " x end"}, {C, "{c}"}}},
      // An asm block that runs into the end of the text still ends.
      {"asm nop end", {{R, "asm"}, {A, " nop end"}}},
      {"asm", {{R, "asm"}}},
      {"asm \x05 end\x05", {{R, "asm"}, {A, " \x05"}, {R, " end"}, {O, "\x05"}}},
  });
}

// Comments, blanks and asm text are tried separately, and characters already collected must
// survive when the buffer grows.
TEST(Tokenizer, TokensLongerThanTheBufferReachTheCallerWhole) {
  const std::string comment = "{" + std::string(5000, 'c') + "}";
  const std::string blanks(4500, ' ');
  const std::string asmText = " " + std::string(6000, 'x');
  ExpectTokens({
      {comment + "x", {{C, comment}, {I, "x"}}},
      {blanks + "x", {{O, blanks}, {I, "x"}}},
      {"asm" + asmText + " end;", {{R, "asm"}, {A, asmText}, {R, " end"}, {S, ";"}}},
  });
}

// Real-looking code and random bytes, cut and joined at random: every character lands in one
// token, in order, and the end always comes.
TEST(Tokenizer, TokenTextsJoinedGiveBackTheText) {
  // Pieces such as "'", "{" and "asm" are left open on purpose of the mix: whatever is picked next
  // is then read as string, comment or asm text.
  const std::vector<std::string> pieces = {
      "program Demo;\r\n",
      "uses Crt, Dos;\r\n",
      "var\r\n  I: Integer;\r\n",
      "begin\r\n",
      "end.\r\n",
      "  WriteLn('It''s ', I:3);\r\n",
      "  S := 'a'#13#10'b';\r\n",
      "  for I := 1 to 10 do\r\n",
      "  if a<>b then x := $FF else y := 1.5E+10;\r\n",
      "{ comment }",
      "(* other *)",
      "(*)",
      "(**)",
      "asm",
      " mov ax, 1\r\n",
      " end;",
      "end",
      "@@loop:",
      "xend",
      "end@",
      "'unclosed\r\n",
      "#$0D",
      "1..9",
      "2E ",
      "(.",
      ".)",
      "\t",
      " ",
      "\r\n",
      "'",
      "#",
      "$",
      "(",
      "{",
      "}",
      "*",
      ")",
      ".",
      "e",
      "E",
      "\x05",
      "\x81\xe1\xc3",
      "0123456789",
  };
  // The fixed seed repeats the same texts from run to run, but uniform_int_distribution may pick
  // differently in another standard library, so a round number identifies a text only within one.
  std::mt19937 random(20240611);
  // Gives 0 to n - 1. The distribution includes both ends, and n must not be 0, or n - 1 would
  // wrap round.
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 600; ++round) {
    std::string text;
    // From 0 to 39 parts, so the empty text can come up too.
    const std::size_t count = pick(40);
    for (std::size_t i = 0; i < count; ++i) {
      switch (pick(10)) {
        case 0:
          // The values run from 1 to 255. A 0 would end the text for the tokenizer while the
          // comparison below still expects the rest.
          text.push_back(static_cast<char>(1 + pick(255)));
          break;
        case 1:
          // Long runs are kept rare, about one part in 200; the other times this case adds
          // nothing.
          if (pick(20) == 0) {
            // Long enough to pass the first token buffer size.
            text += (pick(2) == 0 ? "{" : "asm ") + std::string(4200 + pick(500), 'z');
          }
          break;
        default:
          text += pieces[pick(pieces.size())];
      }
    }
    std::size_t calls = 0;
    const std::vector<Token> tokens = Tokenize(text, &calls);
    EXPECT_LE(calls, text.size() + 2);
    std::string joined;
    for (const Token& token : tokens)
      joined += token.text;
    // The generator keeps digit runs short, so no run is cut.
    EXPECT_EQ(joined, text) << "round " << round;
    // One failing text is enough to look at, and its message can be thousands of characters long.
    if (joined != text) break;
  }
}

TEST(Tokenizer, RefusedMemoryIsARunTimeStop203) {
  struct Refusal {
    const char* text;
    std::size_t bytes;  // the size of the refused request
  };
  const Refusal refusals[] = {
      {"x", TokenBufferSize},  // the token buffer, when the tokenizer is made
      {"asm end;", 5},         // the held " end" with its terminator
      {"x := 12;", 255},       // the digit run
  };
  for (const Refusal& r : refusals) {
    // Refusing by size lets the earlier requests through: "asm end;" gets its token buffer and is
    // stopped only at the 5 bytes for " end".
    MemoryRefusal refusal([&](std::size_t, std::size_t bytes) { return bytes == r.bytes; });
    try {
      // Made inside the try because the first row is already refused in the constructor.
      PascalTokenizer tokenizer(reinterpret_cast<const std::uint8_t*>(r.text));
      // Reaching ClassEnd means the refused size was never requested, which the failure below
      // reports.
      while (tokenizer.NextToken() != ClassEnd) {
      }
      ADD_FAILURE() << "no stop for " << r.text;
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.Code(), OutOfMemoryCode) << r.text;
    }
  }
}

TEST(Tokenizer, EachTokenizerStartsOutsideAsmWithItsBufferReserved) {
  // Named strings, because the tokenizers read through pointers into them.
  const std::string first = "asm x";
  const std::string second = "x";
  {
    // This tokenizer is dropped while still in asm mode. If that state were shared, the "x" read
    // by the second one would come back as asm text instead of an identifier.
    PascalTokenizer tokenizer(reinterpret_cast<const std::uint8_t*>(first.c_str()));
    EXPECT_EQ(tokenizer.NextToken(), ClassReserved);
    EXPECT_TRUE(tokenizer.InAsm());
  }
  PascalTokenizer tokenizer(reinterpret_cast<const std::uint8_t*>(second.c_str()));
  EXPECT_FALSE(tokenizer.InAsm());
  EXPECT_EQ(tokenizer.NextToken(), ClassIdentifier);
}

}  // namespace
}  // namespace helpforge
