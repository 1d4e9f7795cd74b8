// The browser's lists and how they are found: a topic by number or keyword (`g`, --show), the
// hits of a search, the index narrowed as it is typed into, and the contents.
#include <algorithm>
#include <string>
#include <utility>

#include "browse/browser.h"
#include "codepage/codepage.h"
#include "document/facts.h"
#include "lookup/finding.h"
#include "support/text.h"
#include "text/matching.h"
#include "text/terminal.h"
#include "text/utf8.h"
#include "writing/contents_order.h"
#include "writing/names.h"

namespace helpforge::browse {
namespace {

// The topic number a row of the lookup's numbered lists names ("  3  0x001A  Heading"), if it
// is such a row; a line under it (a hit's snippet) names none.
std::optional<std::uint16_t> RowTopic(std::u32string_view line) {
  std::size_t at = line.find_first_not_of(U' ');
  if (at == std::u32string_view::npos || line[at] < U'0' || line[at] > U'9') return {};
  while (at < line.size() && line[at] >= U'0' && line[at] <= U'9')
    ++at;
  if (line.substr(at, 4) != U"  0x") return {};
  std::uint32_t value = 0;
  for (at += 4; at < line.size() && line[at] != U' '; ++at) {
    const char32_t c = line[at];
    const int digit = c >= U'0' && c <= U'9'   ? static_cast<int>(c - U'0')
                      : c >= U'A' && c <= U'F' ? static_cast<int>(c - U'A' + 10)
                                               : -1;
    if (digit < 0) return {};
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  if (value > 0xFFFF) return {};
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void Browser::Go(const std::string& typed) {
  lookup::Request request;
  const std::optional<std::uint32_t> number = lookup::TypedNumber(typed);
  request.kind = number ? lookup::Request::Kind::Topic : lookup::Request::Kind::Show;
  request.topic = number.value_or(0);
  request.word = typed;
  Find(request);
}

// The topic that `request` (a number, or a keyword with its pick) finds, or its candidates.
void Browser::Find(const lookup::Request& request) {
  const std::string& typed = request.word;
  const std::optional<lookup::Answer> answer = Ask(request);
  if (!answer) return;
  if (answer->topics.size() == 1) {
    Visit(answer->topics.front());
    if (!answer->error.empty()) message_ = answer->error;
    return;
  }
  ListFromAnswer(
      List::Kind::Candidates,
      text::Quoted(typed) + " has " + std::to_string(answer->topics.size()) + " candidates",
      *answer);
}

void Browser::Search(const std::string& words) {
  lookup::Request request;
  request.kind = lookup::Request::Kind::Search;
  request.word = words;
  const std::optional<lookup::Answer> answer = Ask(request);
  if (!answer) return;
  ListFromAnswer(List::Kind::Hits, "Search: " + text::Quoted(words), *answer);
  list_->marks = lookup::Typed(words).words;
}

// The lookup's list as rows: its first line is the question of the command line (which
// --pick), left out; every row of a search carries its topic number, a candidate's is the
// answer's.
void Browser::ListFromAnswer(List::Kind kind, std::string title, const lookup::Answer& answer) {
  List list;
  list.kind = kind;
  list.title = std::move(title);
  std::string_view text = answer.text;
  text.remove_prefix(std::min(text.find('\n'), text.size() - 1) + 1);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t k = list.rows.size();
    if (kind == List::Kind::Candidates) {
      if (k >= answer.topics.size()) break;
      list.rows.push_back({{std::move(line)}, answer.topics[k], 0});
      continue;
    }
    const StyledText cells = ReadStyled(line);
    const std::optional<std::uint16_t> topic =
        cells.lines.empty() ? std::nullopt : RowTopic(CharactersOf(cells.lines.front()));
    if (topic) {
      list.rows.push_back({{std::move(line)}, *topic, 0});
    } else if (!list.rows.empty()) {
      list.rows.back().lines.push_back(std::move(line));
    }
  }
  for (std::size_t r = 0; r < list.rows.size(); ++r)
    list.shown.push_back(r);
  list_ = std::move(list);
  view_ = View::List;
}

void Browser::OpenIndex() {
  if (!index_) {
    List index;
    index.kind = List::Kind::Index;
    const document::Index& entries = file_.index;
    for (std::size_t g = 0; g < entries.groups.size(); ++g) {
      const document::IndexEntry& entry = entries.entries[entries.groups[g].first];
      const std::string keyword =
          text::TerminalText(lookup::KeywordText(codePage_, document::ShownKeyword(entry.keyword)),
                             text::Keep::Utf8Characters);
      index.rows.push_back({{"  " + keyword}, entry.topic, g});
    }
    index_ = std::move(index);
  }
  list_ = std::move(index_);
  index_.reset();
  list_->title = "Index";
  Filter();
  view_ = View::List;
}

// The keywords every typed word starts a word of, as the contents' filter of the site narrows.
void Browser::Filter() {
  const std::vector<text::Word> typed = text::Words(list_->filter);
  list_->shown.clear();
  for (std::size_t r = 0; r < list_->rows.size(); ++r) {
    if (!typed.empty()) {
      const std::vector<text::Word> words =
          text::Words(text::DecodeUtf8(list_->rows[r].lines.front()));
      const bool every = std::all_of(typed.begin(), typed.end(), [&](const text::Word& t) {
        return std::any_of(words.begin(), words.end(),
                           [&](const text::Word& w) { return w.folded.starts_with(t.folded); });
      });
      if (!every) continue;
    }
    list_->shown.push_back(r);
  }
  list_->selected = 0;
  list_->top = 0;
}

void Browser::OpenContents() {
  const writing::ContentsOrder& order = Order();
  List list;
  list.kind = List::Kind::Contents;
  list.title = "Contents";
  const std::vector<std::string> names = names_->Names(order.Topics());
  for (std::size_t k = 0; k < order.Topics().size(); ++k) {
    const std::uint16_t topic = order.Topics()[k];
    const writing::TopicGroup* group = names_->GroupOf(topic);
    const bool member = group != nullptr && group->topics.front() != topic;
    const std::string name =
        text::TerminalText(lookup::OneLine(names[k]), text::Keep::Utf8Characters);
    list.rows.push_back({{(member ? "    " : "  ") + name}, topic, 0});
    if (page_ && topic == page_->topic) list.selected = k;
  }
  for (std::size_t r = 0; r < list.rows.size(); ++r)
    list.shown.push_back(r);
  list_ = std::move(list);
  view_ = View::List;
  KeepSelectionShown();
}

void Browser::OpenRow(const Row& chosen) {
  // The row goes with its list when a page opens.
  const Row row = chosen;
  if (list_->kind != List::Kind::Index) {
    const std::vector<std::u32string> marks = list_->marks;
    Visit(row.topic, marks);
    return;
  }
  const document::IndexGroup& group = file_.index.groups[row.group];
  std::vector<std::uint16_t> topics;
  for (std::size_t e = group.first; e < group.first + group.count; ++e) {
    const std::uint16_t topic = file_.index.entries[e].topic;
    if (file_.HasText(topic) && std::find(topics.begin(), topics.end(), topic) == topics.end())
      topics.push_back(topic);
  }
  index_ = std::move(list_);
  if (topics.size() <= 1) {
    Visit(row.topic);
    if (!page_ || page_->topic != row.topic) list_ = std::move(index_);
    return;
  }
  // A keyword of several topics: each by its name, told apart as every list tells them.
  const document::Facts facts = document::Facts::ComputeFor(file_, topics_, topics);
  const std::vector<std::string> names = writing::TopicNames(file_, facts).Names(topics);
  List list;
  list.kind = List::Kind::Candidates;
  list.title = row.lines.front().substr(2) + ": " + std::to_string(topics.size()) + " topics";
  for (std::size_t k = 0; k < topics.size(); ++k) {
    const std::string name =
        text::TerminalText(lookup::OneLine(names[k]), text::Keep::Utf8Characters);
    list.rows.push_back({{"  " + name}, topics[k], 0});
    list.shown.push_back(k);
  }
  list_ = std::move(list);
}

std::optional<int> Browser::ListKey(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Click:
      ListClick(event.row);
      return std::nullopt;
    case Event::Kind::WheelUp:
      MoveSelection(-3);
      return std::nullopt;
    case Event::Kind::WheelDown:
      MoveSelection(3);
      return std::nullopt;
    default:
      break;
  }
  if (event.key == Key::Character) return ListCharacter(event.character);
  const bool filtering = list_->kind == List::Kind::Index;
  switch (event.key) {
    case Key::Backspace:
      if (filtering && !list_->filter.empty()) {
        list_->filter.pop_back();
        Filter();
      }
      return std::nullopt;
    case Key::Escape:
      if (filtering) {
        list_->filter.clear();
        index_ = std::move(list_);
      }
      list_.reset();
      view_ = View::Page;
      if (!page_) Visit(Opening());
      return std::nullopt;
    case Key::Enter:
      if (list_->selected < list_->shown.size())
        OpenRow(list_->rows[list_->shown[list_->selected]]);
      return std::nullopt;
    default:
      break;
  }
  SelectionKey(event.key);
  return std::nullopt;
}

// The index's filter takes every printable key; the other lists take the keys that open
// another view.
std::optional<int> Browser::ListCharacter(char32_t c) {
  if (list_->kind == List::Kind::Index) {
    list_->filter += c;
    Filter();
    return std::nullopt;
  }
  switch (c) {
    case U'q':
      return QuitCode;
    case U'/':
    case U'g':
      prompt_ = Prompt{c == U'g' ? Prompt::Kind::Go : Prompt::Kind::Search, {}};
      break;
    case U'i':
      OpenIndex();
      break;
    case U'c':
      if (list_->kind != List::Kind::Contents) OpenContents();
      break;
    case U'?':
      view_ = View::Keys;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// A click on a row opens it; the rows stand under the list's title line.
void Browser::ListClick(std::size_t row) {
  const List& list = *list_;
  for (std::size_t s = list.top; s < list.shown.size() && row > 0; ++s) {
    const std::size_t height = list.rows[list.shown[s]].lines.size();
    if (row < 1 + height) {
      list_->selected = s;
      OpenRow(list.rows[list.shown[s]]);
      return;
    }
    row -= height;
  }
}

void Browser::SelectionKey(Key key) {
  const auto page = static_cast<std::ptrdiff_t>(std::max<std::size_t>(BodyRows(), 3) - 2);
  const auto whole = static_cast<std::ptrdiff_t>(list_->shown.size());
  switch (key) {
    case Key::Up:
    case Key::BackTab:
      MoveSelection(-1);
      return;
    case Key::Down:
    case Key::Tab:
      MoveSelection(1);
      return;
    case Key::PageUp:
      MoveSelection(-page);
      return;
    case Key::PageDown:
      MoveSelection(page);
      return;
    case Key::Home:
      MoveSelection(-whole);
      return;
    case Key::End:
      MoveSelection(whole);
      return;
    default:
      return;
  }
}

void Browser::MoveSelection(std::ptrdiff_t rows) {
  List& list = *list_;
  if (list.shown.empty()) return;
  const auto at = static_cast<std::ptrdiff_t>(list.selected) + rows;
  list.selected = static_cast<std::size_t>(
      std::clamp<std::ptrdiff_t>(at, 0, static_cast<std::ptrdiff_t>(list.shown.size()) - 1));
  KeepSelectionShown();
}

// The selected row within the window, whose first line is the list's title.
void Browser::KeepSelectionShown() {
  List& list = *list_;
  const std::size_t rows = BodyRows() > 1 ? BodyRows() - 1 : 1;
  if (list.selected < list.top) list.top = list.selected;
  while (list.top < list.selected) {
    std::size_t used = 0;
    for (std::size_t s = list.top; s <= list.selected; ++s)
      used += list.rows[list.shown[s]].lines.size();
    if (used <= rows) break;
    ++list.top;
  }
}

}  // namespace helpforge::browse
