// The blocks of a topic's Markdown file, rendered from the topic's block structure: its title
// as the level-1 heading, sections and labels as headings below it, paragraphs reflowed where
// the screen broke their lines, bulleted and numbered lists, tables as GFM pipe tables,
// declarations and code as fenced Pascal, and layout kept as fenced text or a <pre> block.
#pragma once

#include <string>
#include <string_view>

#include "document/document.h"
#include "document/structure.h"

namespace helpforge::markdown {

// A heading line of this level ("#", "##") holding `utf8` as running text.
void AppendHeading(std::string& out, std::string_view level, std::string_view utf8);

// A topic's file as its blocks give it, the same for every topic of its text.
struct TopicMarkdown {
  std::string heading;  // the "# " line of its title, empty where the text has none
  std::string body;     // everything after it
};

TopicMarkdown RenderTopic(const document::HelpFile& file, const document::Topic& topic,
                          const document::Structure& structure);

}  // namespace helpforge::markdown
