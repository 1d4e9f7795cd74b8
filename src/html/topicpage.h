// The page of one topic: head, header table, and the topic text in a preformatted block, its
// link, code and italic markers turned into links, highlighted code blocks and italics.
#pragma once

#include "document/document.h"
#include "html/classic.h"
#include "html/pagepieces.h"

namespace helpforge::html {

// A byte 0 in the text is told to `observer` where the walk meets it, between the page's writes.
void WriteTopicPage(TextDevice& out, const document::HelpFile& file,
                    const PageCharacters& characters, const document::Topic& topic,
                    ClassicWriteObserver& observer);

}  // namespace helpforge::html
