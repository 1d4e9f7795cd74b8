#include "site/page_frame.h"

#include <algorithm>

#include "document/help_text.h"
#include "markup/html_escape.h"
#include "support/text.h"
#include "text/utf8.h"
#include "writing/shared.h"

namespace helpforge::site {
SiteText::SiteText(const CodePage& codePage) {
  const auto fill = [](Text& text, std::string_view bytes) {
    text.length = static_cast<std::uint8_t>(std::min(bytes.size(), text.chars.size()));
    std::copy_n(bytes.begin(), text.length, text.chars.begin());
  };
  for (std::size_t b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const char32_t c = codePage.CodePoint(byte);
    const std::string_view utf8 = codePage.Utf8(byte);
    // Byte 0 and the end mark stand for nothing in the text; the walk leaves them out anyway.
    const bool nothing = b == 0 || b == document::EndMarkByte || c == '\r';
    if (!nothing) {
      fill(html_[b], markup::HtmlText(utf8));
      fill(plain_[b], utf8);
    }
    if (b < codeHtml_.size()) fill(codeHtml_[b], markup::HtmlText(utf8));
    const bool itself = utf8.size() == 1 && utf8[0] == static_cast<char>(b);
    htmlKind_[b] = !nothing && itself && html_[b].length == 1 ? Kind::Itself : Kind::Other;
    codeKind_[b] = b < codeHtml_.size() ? Kind::Nothing : htmlKind_[b];
    // Help text's blanks and line ends part words: a lone CR ends a line as an LF does, and
    // CR LF stays one blank.
    if (document::IsBlank(c) || c == '\r' || c == '\n' || document::IsFrameCharacter(c)) {
      searchKind_[b] = Kind::Blank;
    } else if (nothing) {
      searchKind_[b] = Kind::Nothing;
    } else {
      searchKind_[b] = itself ? Kind::Itself : Kind::Other;
    }
  }
}

void SiteText::AppendHtml(std::string& out, std::string_view bytes) const {
  std::size_t run = 0;  // where the bytes that stand for themselves began
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (htmlKind_[byte] == Kind::Itself) continue;
    out.append(bytes.substr(run, i - run));
    out.append(Html(byte));
    run = i + 1;
  }
  out.append(bytes.substr(run));
}

void SiteText::AppendCodeHtml(std::string& out, std::string_view bytes, char following) const {
  // One pass, as in `AppendHtml`: code is a good part of many pages.
  document::ForEachLineRun(
      bytes, following,
      [&](std::string_view text) {
        std::size_t run = 0;  // where the bytes that stand for themselves began
        for (std::size_t i = 0; i < text.size(); ++i) {
          const auto byte = static_cast<std::uint8_t>(text[i]);
          const Kind kind = codeKind_[byte];
          if (kind == Kind::Itself) continue;
          out.append(text.substr(run, i - run));
          run = i + 1;
          if (kind == Kind::Other) {
            out.append(Html(byte));
          } else {
            out.append(codeHtml_[byte].chars.data(), codeHtml_[byte].length);
          }
        }
        out.append(text.substr(run));
      },
      [&] { out.push_back('\n'); });
}

std::string SiteText::Html(std::string_view bytes) const {
  std::string out;
  AppendHtml(out, bytes);
  return out;
}

void SiteText::AppendSearchText(std::string& out, std::string_view bytes) const {
  // The characters of the word that `out` ends with: a word goes on across calls.
  std::size_t word = 0;
  for (auto at = out.rbegin(); at != out.rend() && *at != ' ' && word <= SearchWordLength; ++at)
    word += text::IsContinuationByte(*at) ? 0 : 1;
  // Written a chunk at a time: this runs over every byte of every page's text and code, and
  // appending to the string a word or a byte at a time would cost more than the rest of it.
  std::array<char, 4096> chunk;
  // What one step below writes at most: a word's run of bytes, or a character's text.
  constexpr std::size_t Step = std::max<std::size_t>(SearchWordLength, 8);
  std::size_t n = 0;
  char last = out.empty() ? ' ' : out.back();
  for (std::size_t i = 0; i < bytes.size();) {
    if (n > chunk.size() - Step) {
      out.append(chunk.data(), n);
      n = 0;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    switch (searchKind_[byte]) {
      case Kind::Nothing:
        ++i;
        break;
      case Kind::Blank:
        if (last != ' ') chunk[n++] = last = ' ';
        word = 0;
        ++i;
        break;
      case Kind::Itself: {
        // A run of them goes in at once, as far as the word may still grow.
        std::size_t end = i + 1;
        while (end < bytes.size() &&
               searchKind_[static_cast<std::uint8_t>(bytes[end])] == Kind::Itself)
          ++end;
        const std::size_t take =
            std::min(end - i, word < SearchWordLength ? SearchWordLength - word : 0);
        if (take > 0) {
          std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), take, chunk.begin() + n);
          n += take;
          last = bytes[i + take - 1];
        }
        word += end - i;
        i = end;
        break;
      }
      case Kind::Other:
        if (word++ < SearchWordLength) {
          const Text& text = plain_[byte];
          std::copy_n(text.chars.begin(), text.chars.size(), chunk.begin() + n);
          n += text.length;
          last = text.chars[text.length - 1];
        }
        ++i;
        break;
    }
  }
  out.append(chunk.data(), n);
}

Frame::Frame(std::string_view title, std::string_view languageTag, Place where)
    : title(title),
      titleHtml(markup::HtmlText(title)),
      titleAttribute(markup::HtmlAttribute(title)),
      language(markup::HtmlAttribute(languageTag)),
      words(WordsFor(languageTag)),
      place(where),
      root(where == Place::ShelfFile ? "../" : "") {}

SiteContext::SiteContext(const document::HelpFile& helpFile, const document::Facts& topicFacts,
                         std::string_view languageTag, Frame::Place place, std::string_view title)
    : file(helpFile),
      facts(topicFacts),
      codePage(*helpFile.codePage),
      text(*helpFile.codePage),
      names(helpFile, topicFacts,
            {WordsFor(languageTag).topicName, WordsFor(languageTag).topicDistinction}),
      order(helpFile, topicFacts, names),
      start(writing::StartTopics(helpFile, topicFacts)),
      frame(writing::TitleUtf8(helpFile, title, topicFacts, start), languageTag, place) {}

std::string HeadingLink(const Words& words, std::string_view id, std::string_view heading) {
  const std::string idHtml = markup::HtmlAttribute(id);
  return Fill("<a href=\"#{}\" class=\"anchor\" aria-label=\"{}\">#</a>",
              {idHtml, Fill(words.headingLink, {markup::HtmlAttribute(heading)})});
}

std::string TopicName(const SiteContext& site, std::uint16_t topic) {
  return site.names.Name(topic);
}

bool IndexedTopic(const document::Facts& facts, std::uint16_t topic) {
  return facts.SameBlock(topic).empty() || facts.SameBlock(topic).front() == topic;
}

std::string PageName(std::uint16_t topic) {
  return TopicFileName(topic, PageExtension);
}

void WritePageStart(output::File& out, const Frame& frame, std::string_view pageTitleHtml,
                    std::string_view headHtml) {
  const Words& words = frame.words;
  const bool shelf = frame.place != Frame::Place::Alone;
  // The policy allows the site's own files and nothing else: no inline script or style, no
  // other origin, no plug-ins, and forms only to the site's own search page.
  out.Add({"<!DOCTYPE html>\n<html lang=\"", frame.language, "\">\n"});
  out.Add(
      {"<head>\n"
       "<meta charset=\"utf-8\">\n"
       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
       "script-src 'self'; style-src 'self'; img-src 'self'; form-action 'self'; "
       "base-uri 'none'\">\n"
       "<meta name=\"color-scheme\" content=\"light dark\">\n"
       "<title>",
       pageTitleHtml, pageTitleHtml.empty() ? "" : " \xE2\x80\x93 ", frame.titleHtml,
       "</title>\n"});
  out.Add({"<link rel=\"stylesheet\" href=\"", frame.root, "site.css\">\n"});
  // The shelf's list of help files comes first: the site's script searches them all.
  if (shelf) out.Add({"<script src=\"", frame.root, ShelfListFile, "\" defer></script>\n"});
  out.Add(
      {"<script src=\"", frame.root, "site.js\" defer></script>\n", headHtml, "</head>\n<body>\n"});
  out.Add({"<a class=\"skip\" href=\"#main\">", words.skipToText, "</a>\n"});
  out.Add({"<header class=\"site\">\n<a class=\"home\" href=\"index.html\">", frame.titleHtml,
           "</a>\n"});
  if (frame.place != Frame::Place::ShelfStart) {
    out.Add({"<nav class=\"site-nav\" aria-label=\"", words.siteNavigation, "\">"});
    if (shelf) out.Add({"<a href=\"../index.html\">", words.shelf, "</a> "});
    out.Add({"<a href=\"contents.html\">", words.contents, "</a> <a href=\"index.html#keywords\">",
             words.index, "</a></nav>\n"});
  }
  out.Add("<form class=\"search\" action=\"search.html\" method=\"get\" role=\"search\">");
  out.Add({"<input id=\"search-box\" name=\"q\" type=\"search\" placeholder=\"",
           words.searchPlaceholder, "\" aria-label=\"",
           shelf ? std::string(words.searchShelf) : Fill(words.searchLabel, {frame.titleAttribute}),
           "\" autocomplete=\"off\" spellcheck=\"false\" aria-controls=\"search-list\">"});
  out.Add(
      "<div id=\"search-panel\" class=\"search-panel\" hidden>"
      "<p id=\"search-status\" class=\"search-status\" role=\"status\"></p>"
      "<ul id=\"search-list\" class=\"hits\"></ul></div></form>\n"
      "</header>\n"
      "<main id=\"main\">\n");
}

void WritePageEnd(output::File& out, const Frame& frame) {
  const std::string licence =
      Fill("<a href=\"{}minisearch-LICENSE.txt\">{}</a>", {frame.root, frame.words.licence});
  out.Add(
      {"</main>\n"
       "<footer class=\"site\"><p>",
       Fill(frame.words.footer, {licence}),
       "</p></footer>\n"
       "</body>\n"
       "</html>\n"});
}

}  // namespace helpforge::site
