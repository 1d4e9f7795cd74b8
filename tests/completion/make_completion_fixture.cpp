// Writes the help file the completion test reads: keywords with the characters a shell would
// take for its own (spaces, $, {, quotes, a glob) and one beyond ASCII.
// Usage: make_completion_fixture OUTPUT.TPH
#include <fstream>
#include <iostream>

#include "builder/helpfile_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_completion_fixture OUTPUT.TPH\n";
    return 1;
  }
  helpforge::tph::HelpFileBuilder file;
  file.Compression();
  file.Context({helpforge::tph::TopicAt(0)});
  file.Index({{"$DEFINE", 0},
              {"Write", 0},
              {"Write Line", 0},
              {"WriteLn", 0},
              {"Wri*", 0},
              {"it's", 0},
              {"{$I+}", 0},
              {"Paint,TPanel", 0},
              {"\x90vian", 0}});  // É in code page 437
  file.AddTopic("Keywords\r\n\r\nFor the shell.\r\n");
  const helpforge::tph::Bytes bytes = file.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
