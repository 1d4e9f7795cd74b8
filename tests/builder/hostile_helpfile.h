// A help file written to break the exports: markup, link and image syntax, raw HTML, code
// spans and fences, entity references, prototype names and every byte value, in topic text,
// links, layout, code examples, headings, keywords and tags. Every payload is text; an export
// that lets any of it act has a hole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"

namespace helpforge::tph {

// The payload lines of running text, each one a line of the first topic.
inline const std::vector<std::string>& HostileLines() {
  static const std::vector<std::string> lines = {
      "*emph* _under_ **strong** __proto__ constructor a*b*c",
      "[link](http://evil.example/) ![image](http://evil.example/x.png)",
      "<img src=x onerror=alert(1)> <a href=\"http://evil.example/\">a</a> <!-- c -->",
      "<script>alert('x')</script> <?php ?> <![CDATA[ x ]]> <!DOCTYPE html>",
      "`code` ``two`` &amp; &#60; &copy; \\* a\\b trailing\\",
      "[ref]: http://evil.example/",
      "[ref]",
      "<http://evil.example/> https://evil.example/ mail@evil.example",
      "# heading",
      "###",
      "- item",
      "+ item",
      "* item",
      "1. item",
      "2) item",
      "> quote",
      "---",
      "===",
      "```",
      "~~~",
      "***",
      "___",
      "| a | b |",
      "a\\",
      "{\"constructor\": {\"prototype\": 1}, \"__proto__\": null}",
      "x := a[i]^ * (b + c); { comment } (* comment *)",
  };
  return lines;
}

// Topic 0 holds the payloads; its links lead to topic 1, to a topic without text (topic 2) and
// beyond its targets. Topic 1 has a byte of every value a text may hold.
inline Bytes HostileHelpFile() {
  HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), 0});
  file.Index({{"<script>alert(1)</script>", 0},
              {"[x](http://evil.example/)", 1},
              {"*a* _b_", 0},
              {"__proto__", 1},
              {"__proto__", 0},
              {"constructor", 1},
              {"# h", 0},
              {"`b` \x1B[31m", 2}});
  file.Tags({{0, "<b>Hostile</b> *title* [t](http://evil.example/)"},
             {1, "constructor"},
             {0, "__proto__"}});
  std::string text = "# <script>x</script> [h](http://evil.example/) ##\r\n\r\n";
  for (const std::string& line : HostileLines())
    text += line + "\r\n";
  text +=
      "\r\nSee \x02[in](http://evil.example/) <b>*x*\x02 and \x14*it* <i>\x14 then"
      " !\x02"
      "bang\x02 and \x02no page\x02 and \x02"
      "beyond\x02.\r\n";
  text += "\r\n    \xDA\xC4 \x02</pre><script>`x`</script>\x02 \xBF\r\n";
  text += "    ``` <script> ~~~ </pre>\r\n";
  text +=
      "\r\n\x05"
      "writeln('```'); { <script> } (* [x](y) *) ````\x05\r\n";
  std::string every = "Every byte:\r\n";
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == 1 || byte == 2 || byte == 5 || byte == 20 || byte == '\r' || byte == '\n') continue;
    every += static_cast<char>(byte);
  }
  every += "\r\nEscape \x1B[2J\x1B]0;title\x07 end.\r\n";
  file.AddTopic(text, {1, 1, 2});
  file.AddTopic(every);
  return file.Build();
}

}  // namespace helpforge::tph
