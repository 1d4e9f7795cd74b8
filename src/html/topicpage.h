// The page of one topic: head, header table, and the topic text in a preformatted block, its
// link, code and italic markers turned into links, highlighted code blocks and italics.
#pragma once

#include "html/pagepieces.h"

namespace helpforge {

void WriteTopicPage(TextDevice& out, const PageInputs& inputs);

}  // namespace helpforge
