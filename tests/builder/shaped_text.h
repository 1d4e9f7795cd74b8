// Topic texts made of the shapes the block structure tells apart (framed and underlined titles,
// section rules, labels, lists of links with text around them, bulleted items with continuation
// lines, declarations, tables, paragraphs broken early and late, running text wrapped at 40 to
// 60 columns, code examples, menu paths and doubled blanks in sentences, pictures of list boxes
// and dialogs, texts that open with a sentence, whole programs, grids and aligned tables, numbered
// lists), drawn at random from a seed, in code page 437 with CR LF. Every
// link's text is a word of its own, "zq" and its number in the topic, so that a test can tell
// where each link came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "builder/helpfile_builder.h"

namespace helpforge::tph {

struct ShapedText {
  std::string text;
  std::size_t links = 0;  // link markers pairs in it
};

// `count` topic texts, the same for the same seed.
std::vector<ShapedText> RandomShapedTexts(std::uint32_t seed, std::size_t count);

// The text of link number `link` of a topic.
std::string LinkWord(std::size_t link);

// A help file of `texts` as topics 0 to n - 1, every link leading to topic n ("Target").
Bytes ShapedHelpFile(const std::vector<ShapedText>& texts);

}  // namespace helpforge::tph
