/*
 * Runs one table of inputs through HtmlText and HtmlAttribute, which differ only on quotes: text
 * keeps them, attributes turn them into &quot; and &#39;.
 */
#include "markup/html_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace helpforge::markup {
namespace {

TEST(HtmlEscape, TextAndAttributes) {
  struct Row {
    std::string input;
    std::string text;
    std::string attribute;
  };
  // An existing "&amp;" is escaped again, and UTF-8 bytes pass unchanged. The literal breaks
  // before "ber" because \x9C would otherwise take in the hex digits b and e.
  const std::vector<Row> rows = {
      {"", "", ""},
      {"plain", "plain", "plain"},
      {"a<b && c>d", "a&lt;b &amp;&amp; c&gt;d", "a&lt;b &amp;&amp; c&gt;d"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\" onmouseover='x'", "\" onmouseover='x'", "&quot; onmouseover=&#39;x&#39;"},
      {"&amp;", "&amp;amp;", "&amp;amp;"},
      {"\xC3\x9C"
       "ber \xE2\x95\x94",
       "\xC3\x9C"
       "ber \xE2\x95\x94",
       "\xC3\x9C"
       "ber \xE2\x95\x94"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(HtmlText(row.input), row.text) << row.input;
    EXPECT_EQ(HtmlAttribute(row.input), row.attribute) << row.input;
  }
}

}  // namespace
}  // namespace helpforge::markup
