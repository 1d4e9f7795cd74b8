// One writer's output for a help file built in code: the file read into the document, the
// writer driven over its topics the way the conversion drives it, into a recording sink. For
// the tests of what a writer writes, without the options, the output and the threads of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/codepage.h"
#include "document/document.h"
#include "document/facts.h"
#include "output/sink.h"
#include "writing/writer.h"

namespace helpforge::written {

using MakeWriter =
    std::function<std::unique_ptr<writing::Writer>(const document::HelpFile&, output::Sink&)>;

// How the writer takes the topics, as its format's row in the driver says.
struct Drive {
  writing::TopicOrder order;
  document::TopicReading reading = document::TopicReading::Outlines;
  const CodePage* codePage = &CodePage::Cp437();
  std::string inputName = "GUIDE.TPH";  // the title of a file without tags
};

struct Output {
  bool opened = false;                                    // whether the help file was one
  std::size_t counted = 0;                                // the files the writer says it wrote
  std::map<std::string, std::string, std::less<>> files;  // by name in the output
};

Output Write(const std::vector<std::uint8_t>& bytes, const Drive& drive, const MakeWriter& make);

}  // namespace helpforge::written
