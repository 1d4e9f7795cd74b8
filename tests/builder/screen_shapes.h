// One help file of the shapes real help screens draw that read as text, each in a topic of its
// own and each beside a case against it: menu paths between words, blanks doubled in a sentence,
// pictures of list boxes and dialogs over the title, whole programs, a first line that runs on as
// a sentence, a half-block rule over the title, a label with no section above it, a paragraph
// wrapped narrower than the screen; tables and numbered lists apart. Code page 437 with CR LF;
// every link leads to the last topic.
#pragma once

#include <string_view>
#include <vector>

#include "builder/helpfile_builder.h"
#include "builder/shaped_text.h"

namespace helpforge::tph {

struct ScreenShape {
  std::string_view name;  // what a test's row calls it
  ShapedText text;
};

// In the order of their topics, from 0.
std::vector<ScreenShape> ScreenShapes();

// The shapes as topics 0 to n - 1, and the target of their links as topic n.
Bytes ScreenShapesHelpFile();

// Tables and numbered lists, each beside a case against it: a grid with a rule under its header
// and a link in a cell, a grid in a frame, columns aligned by blanks with a cell that runs on,
// with and without an underlined header, a wide grid, a cell holding a pipe; code with aligned
// comments and a grid with no rule; numbered items with continuation lines and nested bullets,
// and numbers out of sequence.
std::vector<ScreenShape> TableShapes();
Bytes TableShapesHelpFile();

}  // namespace helpforge::tph
