#include "markup/html_escape.h"

#include <array>

namespace helpforge::markup {
namespace {

// Each byte's replacement, empty for a byte that stands for itself. UTF-8 continuation and
// lead bytes are all above 0x7F and never replaced, so multi-byte characters pass whole.
constexpr std::array<std::string_view, 256> MakeEntities(bool attribute) {
  std::array<std::string_view, 256> entities{};
  entities['&'] = "&amp;";
  entities['<'] = "&lt;";
  entities['>'] = "&gt;";
  if (attribute) {
    entities['"'] = "&quot;";
    entities['\''] = "&#39;";
  }
  return entities;
}

constexpr std::array<std::string_view, 256> TextEntities = MakeEntities(false);
constexpr std::array<std::string_view, 256> AttributeEntities = MakeEntities(true);

void Append(std::string& out, std::string_view utf8,
            const std::array<std::string_view, 256>& entities) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const std::string_view entity = entities[static_cast<unsigned char>(utf8[i])];
    if (entity.empty()) continue;
    out.append(utf8.substr(run, i - run));
    out.append(entity);
    run = i + 1;
  }
  out.append(utf8.substr(run));
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view utf8) {
  Append(out, utf8, TextEntities);
}

std::string HtmlText(std::string_view utf8) {
  std::string out;
  AppendHtmlText(out, utf8);
  return out;
}

void AppendHtmlAttribute(std::string& out, std::string_view utf8) {
  Append(out, utf8, AttributeEntities);
}

std::string HtmlAttribute(std::string_view utf8) {
  std::string out;
  AppendHtmlAttribute(out, utf8);
  return out;
}

}  // namespace helpforge::markup
