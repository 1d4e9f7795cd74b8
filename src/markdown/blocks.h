// The blocks of a topic's Markdown file: its lines gathered from the balanced walk, running
// text as paragraphs, layout kept as fenced text or a <pre> block, code examples as fenced
// Pascal, and the heading line above them.
#pragma once

#include <string>
#include <string_view>

#include "document/document.h"
#include "document/facts.h"

namespace helpforge::markdown {

// A heading line of this level ("#", "##") holding `utf8` as running text.
void AppendHeading(std::string& out, std::string_view level, std::string_view utf8);

// The text of a topic's file after its heading line, the same for every topic of its block.
std::string TopicBody(const document::HelpFile& file, const document::Heading& heading,
                      const document::Topic& topic);

}  // namespace helpforge::markdown
