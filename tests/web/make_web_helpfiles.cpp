// Writes the help files of the module's test that no other tool writes: the exports' hostile
// one (builder/hostile_helpfile.h), whose second topic holds a byte of every value a text may
// hold, so that each code page is compared over all of its characters.
//
//   make_web_helpfiles HOSTILE.TPH
#include <fstream>
#include <iostream>

#include "builder/hostile_helpfile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_web_helpfiles HOSTILE.TPH\n";
    return 2;
  }
  const helpforge::tph::Bytes bytes = helpforge::tph::HostileHelpFile();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
