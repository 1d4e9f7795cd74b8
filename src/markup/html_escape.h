// Escaping for HTML, for every writer that makes HTML: text content and attribute values, from
// UTF-8 whose characters are already safe (the code page gives no control characters). The
// classic pages have rules of their own (pages without a character set); these are for HTML5.
#pragma once

#include <string>
#include <string_view>

namespace helpforge::markup {

// Text content: '&', '<' and '>' as entities.
void AppendHtmlText(std::string& out, std::string_view utf8);
std::string HtmlText(std::string_view utf8);

// A double-quoted attribute value: as text, and '"' and '\'' as entities too, so the value
// can never end its attribute whatever quotes surround it.
void AppendHtmlAttribute(std::string& out, std::string_view utf8);
std::string HtmlAttribute(std::string_view utf8);

}  // namespace helpforge::markup
