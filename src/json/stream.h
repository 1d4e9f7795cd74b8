// The JSON export's stream: the document's text held until a few dozen KiB are together, with
// the writing of its values (strings from UTF-8 or from help-file bytes, numbers, names) and
// of the commas between members. Inside the export only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "document/help_text.h"
#include "json/escape.h"
#include "output/sink.h"
#include "text/utf8.h"

namespace helpforge::json {

// The document's text, held until a few dozen KiB are together and then handed on: the sink
// sees large pieces, and nothing but the current piece is ever in memory.
class Stream {
 public:
  Stream(output::Sink& sink, const CodePage& codePage) : sink_(sink), file_(sink.Create("")) {
    for (std::size_t b = 0; b < 256; ++b) {
      const std::string_view utf8 = codePage.Utf8(static_cast<std::uint8_t>(b));
      std::string quoted;
      AppendQuoted(quoted, utf8);
      quoted_[b] = quoted.substr(1, quoted.size() - 2);
      itself_[b] = quoted_[b].size() == 1 && quoted_[b][0] == static_cast<char>(b);
    }
    // Every DOS code page keeps printable ASCII as it is; one that did not would be walked a
    // byte at a time.
    wordwise_ = true;
    for (std::size_t b = 0x20; b < 0x7F; ++b)
      wordwise_ = wordwise_ && (itself_[b] || b == '"' || b == '\\');
  }

  void Raw(std::string_view text) {
    out_ += text;
    if (out_.size() >= HoldLimit) HandOn();
  }
  // A string value: UTF-8, escaped in place; bytes that are no UTF-8 (a file name from the
  // command line) become U+FFFD.
  void String(std::string_view utf8) {
    AppendQuoted(out_, utf8);
    if (out_.size() >= HoldLimit) HandOn();
  }
  // A string that the code page made, so UTF-8 by construction: where nothing in it needs an
  // escape (most help text) it is copied as it is, without the escaper's look at each byte.
  void Text(std::string_view utf8) {
    if (text::NeedsJsonEscape(utf8)) {
      String(utf8);
      return;
    }
    out_ += '"';
    out_ += utf8;
    out_ += '"';
    if (out_.size() >= HoldLimit) HandOn();
  }
  // One of the export's own names (a kind, a class): written as it stands, none needing an
  // escape.
  void Name(std::string_view name) {
    out_ += '"';
    out_ += name;
    out_ += '"';
    if (out_.size() >= HoldLimit) HandOn();
  }
  // A string from help-file bytes, decoded through the code page and escaped in the same walk:
  // each byte's escaped character comes from a table made once, and runs of bytes that stand
  // for themselves (most help text) are copied whole.
  void Bytes(std::string_view bytes) {
    out_ += '"';
    std::size_t run = 0;
    const auto look = [&](std::size_t at) {
      const auto byte = static_cast<std::uint8_t>(bytes[at]);
      if (itself_[byte]) return;
      out_.append(bytes.data() + run, at - run);
      out_.append(quoted_[byte]);
      run = at + 1;
    };
    std::size_t at = 0;
    // A run of text goes a word at a time, and a word that holds a byte to escape goes to the
    // table whole; a token's few bytes go to it one by one.
    if (wordwise_ && bytes.size() >= 16) {
      for (; bytes.size() - at >= 8; at += 8) {
        if (PlainWord(bytes.data() + at)) continue;
        for (std::size_t end = at + 8, next = at; next < end; ++next)
          look(next);
      }
    }
    for (; at < bytes.size(); ++at)
      look(at);
    out_.append(bytes.data() + run, bytes.size() - run);
    out_ += '"';
    if (out_.size() >= HoldLimit) HandOn();
  }
  // The topic's plain text (`document::PlainText`), escaped as it is decoded.
  void Plain(const document::Topic& topic) {
    out_ += '"';
    document::ForEachPlainRun(
        topic, 0, static_cast<std::uint32_t>(topic.text.size()),
        [&](std::string_view bytes) {
          std::size_t run = 0;
          for (std::size_t at = 0; at < bytes.size(); ++at) {
            const auto byte = static_cast<std::uint8_t>(bytes[at]);
            if (itself_[byte]) continue;
            out_.append(bytes, run, at - run);
            out_.append(quoted_[byte]);
            run = at + 1;
          }
          out_.append(bytes, run);
          if (out_.size() >= HoldLimit) HandOn();
        },
        [&] { out_.append("\\n"); });
    out_ += '"';
  }
  void Number(std::uint32_t value) { Raw(std::to_string(value)); }
  void Key(std::string_view name) {
    Raw("\"");
    Raw(name);
    Raw("\":");
  }
  // Between the members of an array or an object: a comma before all but the first.
  void Open(std::string_view bracket) {
    Raw(bracket);
    first_.push_back(1);
  }
  void Next() {
    if (first_.back() == 0) Raw(",");
    first_.back() = 0;
  }
  void Close(std::string_view bracket) {
    first_.pop_back();
    Raw(bracket);
  }
  void Finish() {
    Raw("\n");
    HandOn();
    sink_.Close(file_);
  }

 private:
  static constexpr std::size_t HoldLimit = 32768;
  // Whether the eight bytes at `at` are all printable ASCII but '"' and '\\', which stand for
  // themselves: most help text is, and a word is tested in a few instructions where the table
  // takes a look at each byte.
  static bool PlainWord(const char* at) {
    constexpr std::uint64_t Ones = 0x0101010101010101U;
    constexpr std::uint64_t Highs = 0x8080808080808080U;
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const auto hasZero = [](std::uint64_t v) { return ((v - Ones) & ~v & Highs) != 0; };
    // No byte from 0x80 up, then none below 0x20 (exact once every byte is below 0x80), and no
    // DEL, '"' or '\\'.
    return (word & Highs) == 0 && ((word - Ones * 0x20) & ~word & Highs) == 0 &&
           !hasZero(word ^ (Ones * 0x7F)) && !hasZero(word ^ (Ones * '"')) &&
           !hasZero(word ^ (Ones * '\\'));
  }
  void HandOn() {
    sink_.Append(file_, out_);
    out_.clear();
  }

  output::Sink& sink_;
  output::FileId file_;
  std::string out_;
  std::array<std::string, 256> quoted_;  // each byte's character, escaped, without quotes
  std::array<bool, 256> itself_{};       // the byte is its own escaped character
  bool wordwise_ = false;                // printable ASCII is (`PlainWord`)
  // By open bracket, whether nothing is in it yet; not a vector<bool>, whose bits cost more
  // than they save at every member.
  std::vector<char> first_;
};

}  // namespace helpforge::json
