// Writes the hostile help file of the site's browser test: its title, tags, keywords, topic
// text, links and code hold script, markup and prototype payloads. Every script payload sets
// the global `hfPwned` or calls alert(), which the test watches for.
//
//   make_site_payloads OUT.TPH
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "builder/helpfile_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_site_payloads OUT.TPH\n";
    return 1;
  }
  using helpforge::tph::TopicAt;
  helpforge::tph::HelpFileBuilder file;
  file.Compression();
  file.Context({TopicAt(0), TopicAt(1), TopicAt(2), TopicAt(3)});
  // Names and keywords hold at most 34 bytes.
  file.Tags({{0, "<img src=x onerror=hfPwned=1>"},
             {1, "\"><svg onload=hfPwned=1>"},
             {2, "__proto__"},
             {3, "</title><script>alert(1)</script>"}});
  file.Index({{"<script>hfPwned=1</script>", 0},
              {"<img src=x onerror=alert(1)>", 1},
              {"__proto__", 2},
              {"constructor", 3},
              {"toString", 1},
              {"toString", 2},
              {"hasOwnProperty", 0},
              {"\"'><b onclick=hfPwned=1>x</b>", 3}});
  file.AddTopic(
      "<script>hfPwned=1</script>\r\n"
      "==========================\r\n"
      "Text: <img src=x onerror=\"hfPwned=1\"> & <iframe src=javascript:alert(1)>\r\n"
      "A \x02<a href=javascript:alert(1)>link</a>\x02 and \x14<i onmouseover=hfPwned=1>\x14.\r\n"
      "\x05{ </code></pre><script>hfPwned=1</script> }\r\n"
      "WriteLn('<img src=x onerror=alert(1)>');\x05\r\n"
      "constructor __proto__ toString valueOf\r\n",
      {1, 3});
  file.AddTopic(
      "\"><svg onload=hfPwned=1>\r\nThe second payload page. \x02"
      "back\x02\r\n",
      {0});
  file.AddTopic("__proto__\r\nThe prototype page: constructor, toString, hasOwnProperty.\r\n");
  file.AddTopic("\r\n");
  const std::vector<std::uint8_t> bytes = file.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
