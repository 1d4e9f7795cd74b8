// The browser's page: opening and laying out a topic, the history, the selection of links,
// scrolling and the marks of the words a search found, and the keys that move among them.
#include "browse/browser.h"

#include <algorithm>
#include <string>
#include <utility>

#include "document/facts.h"
#include "lookup/finding.h"
#include "text/matching.h"
#include "writing/contents_order.h"
#include "writing/names.h"
#include "writing/start_topics.h"

namespace helpforge::browse {
namespace {

// How far the wheel and Left/Right move.
constexpr std::size_t WheelLines = 3;
constexpr std::size_t SideColumns = 8;

}  // namespace

std::uint16_t OpeningTopic(const document::HelpFile& file, const document::Facts& facts,
                           const writing::ContentsOrder& order) {
  if (const std::optional<std::uint16_t> contents = writing::StartTopics(file, facts).contents)
    return *contents;
  return order.Topics().empty() ? file.topics.front() : order.Topics().front();
}

Browser::Browser(const document::HelpFile& file, document::TopicSource& topics,
                 const CodePage& codePage, Size size)
    : file_(file), topics_(topics), codePage_(codePage), size_(size) {}

Browser::~Browser() = default;

std::optional<std::string> Browser::Start(const std::optional<lookup::Request>& request) {
  if (!request) {
    if (file_.topics.empty()) return "the help file has no topic with text";
    Visit(Opening());
    return std::nullopt;
  }
  Find(*request);
  if (!page_ && !list_) return message_;
  return std::nullopt;
}

std::optional<std::uint16_t> Browser::Topic() const {
  if (!page_) return std::nullopt;
  return page_->topic;
}

std::optional<std::uint16_t> Browser::SelectedTarget() const {
  if (!page_ || selected_ == NoLink) return std::nullopt;
  const std::size_t target = page_->text.links[selected_].target;
  if (target == 0 || target > page_->targets.size()) return std::nullopt;
  return page_->targets[target - 1];
}

std::optional<int> Browser::Handle(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Interrupt:
      return InterruptCode;
    case Event::Kind::Signal:
      return 128 + event.signal;
    case Event::Kind::Resize:
      Resize(event.size);
      return std::nullopt;
    default:
      break;
  }
  if (event.kind == Event::Kind::Key) message_.clear();
  if (prompt_) {
    if (event.kind == Event::Kind::Key) PromptKey(event);
    return std::nullopt;
  }
  switch (view_) {
    case View::Keys:
      if (event.kind == Event::Kind::Key) view_ = page_ ? View::Page : View::List;
      return std::nullopt;
    case View::List:
      return ListKey(event);
    case View::Page:
      break;
  }
  return PageKey(event);
}

std::optional<int> Browser::PageKey(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Click:
      Click(event.column, event.row);
      return std::nullopt;
    case Event::Kind::WheelUp:
      Scroll(-static_cast<std::ptrdiff_t>(WheelLines));
      return std::nullopt;
    case Event::Kind::WheelDown:
      Scroll(static_cast<std::ptrdiff_t>(WheelLines));
      return std::nullopt;
    default:
      break;
  }
  if (event.key == Key::Character) return PageCharacter(event.character);
  if (!ScrollKey(event.key)) MoveKey(event.key);
  return std::nullopt;
}

bool Browser::ScrollKey(Key key) {
  const auto page = static_cast<std::ptrdiff_t>(std::max<std::size_t>(BodyRows(), 2) - 1);
  const auto whole = static_cast<std::ptrdiff_t>(page_ ? page_->text.lines.size() : 0);
  switch (key) {
    case Key::Up:
      Scroll(-1);
      return true;
    case Key::Down:
      Scroll(1);
      return true;
    case Key::PageUp:
      Scroll(-page);
      return true;
    case Key::PageDown:
      Scroll(page);
      return true;
    case Key::Home:
      Scroll(-whole);
      return true;
    case Key::End:
      Scroll(whole);
      return true;
    case Key::Left:
      left_ -= std::min(left_, SideColumns);
      return true;
    case Key::Right:
      left_ += SideColumns;
      return true;
    default:
      return false;
  }
}

void Browser::MoveKey(Key key) {
  switch (key) {
    case Key::Tab:
    case Key::BackTab:
      SelectLink(key == Key::Tab);
      return;
    case Key::Enter:
      if (selected_ != NoLink) Follow(selected_);
      return;
    case Key::Backspace:
    case Key::Back:
      Back();
      return;
    case Key::Forward:
      Forward();
      return;
    case Key::Escape:
      markWords_.clear();
      if (page_) LayOut(page_->topic);
      return;
    default:
      return;
  }
}

std::optional<int> Browser::PageCharacter(char32_t c) {
  switch (c) {
    case U'q':
      return QuitCode;
    case U'n':
    case U'N':
      if (!marks_.empty()) {
        NextMark(c == U'n');
        break;
      }
      if (c == U'n') Step(c);
      break;
    case U'p':
    case U'u':
      Step(c);
      break;
    case U'g':
      prompt_ = Prompt{Prompt::Kind::Go, {}};
      break;
    case U'/':
      prompt_ = Prompt{Prompt::Kind::Search, {}};
      break;
    case U'i':
      OpenIndex();
      break;
    case U'c':
      OpenContents();
      break;
    case U'?':
      view_ = View::Keys;
      break;
    case U'm':
      mouse_ = !mouse_;
      message_ = mouse_ ? "the mouse follows links and scrolls"
                        : "the mouse is the terminal's: select text with it";
      break;
    default:
      break;
  }
  return std::nullopt;
}

void Browser::PromptKey(const Event& event) {
  switch (event.key) {
    case Key::Character:
      prompt_->text += event.character;
      return;
    case Key::Backspace:
      if (!prompt_->text.empty()) prompt_->text.pop_back();
      return;
    case Key::Escape:
      prompt_.reset();
      return;
    case Key::Enter:
      break;
    default:
      return;
  }
  const Prompt prompt = std::move(*prompt_);
  prompt_.reset();
  const std::string typed = Utf8Of(prompt.text);
  if (typed.empty()) return;
  if (prompt.kind == Prompt::Kind::Go) {
    Go(typed);
  } else {
    Search(typed);
  }
}

void Browser::Click(std::size_t column, std::size_t row) {
  if (!page_ || row >= BodyRows()) return;
  const std::size_t line = top_ + row;
  const std::size_t at = left_ + column;
  if (line >= page_->text.lines.size() || at >= page_->text.lines[line].size()) return;
  const std::uint32_t link = page_->text.lines[line][at].link;
  if (link != NoLink) Follow(link);
}

void Browser::Resize(Size size) {
  size_ = size;
  if (list_) KeepSelectionShown();
  if (!page_) return;
  // The same place of the text stays on top: its share of the lines laid out.
  const std::size_t before = std::max<std::size_t>(page_->text.lines.size(), 1);
  const std::size_t top = top_;
  const std::uint32_t selected = selected_;
  const std::size_t links = page_->text.links.size();
  LayOut(page_->topic);
  top_ = top * page_->text.lines.size() / before;
  selected_ = page_->text.links.size() == links ? selected : NoLink;
  Scroll(0);
}

// The lookup's answer for the browser's screen: in colour, so that styles and links can be
// read back, each link with its target, to the window's width; where it finds nothing, its
// message on the status line and none.
std::optional<lookup::Answer> Browser::Ask(const lookup::Request& request) {
  lookup::Screen screen;
  screen.colour = true;
  screen.terminal = true;
  screen.linkTargets = true;
  screen.width = std::max(size_.columns, SmallestSize.columns);
  lookup::Answer answer = lookup::Look(file_, topics_, codePage_, request, screen);
  if (!answer.found) {
    message_ = answer.error;
    return std::nullopt;
  }
  return answer;
}

bool Browser::LayOut(std::uint16_t topic) {
  lookup::Request request;
  request.kind = lookup::Request::Kind::Topic;
  request.topic = topic;
  std::optional<lookup::Answer> answer = Ask(request);
  if (!answer) return false;
  Page page;
  page.topic = topic;
  page.text = ReadStyled(answer->text);
  HighlightCode(page.text);
  page.targets = std::move(answer->links);
  if (!page.text.lines.empty()) page.title = Utf8Of(CharactersOf(page.text.lines.front()));
  page_ = std::move(page);
  ApplyMarks();
  return true;
}

void Browser::ApplyMarks() {
  marks_.clear();
  if (markWords_.empty()) return;
  for (std::size_t l = 0; l < page_->text.lines.size(); ++l) {
    CellLine& line = page_->text.lines[l];
    for (const text::Word& word : text::Words(CharactersOf(line))) {
      const bool found = std::any_of(markWords_.begin(), markWords_.end(), [&](const auto& q) {
        return lookup::MatchWord(q, {word.folded}, true).found;
      });
      if (!found) continue;
      marks_.push_back({l, word.begin});
      for (std::size_t at = word.begin; at < word.end; ++at)
        line[at].style |= Marked;
    }
  }
}

Browser::Place Browser::Here() const {
  return {page_ ? page_->topic : std::uint16_t{0}, top_, selected_, left_};
}

bool Browser::Open(std::uint16_t topic, const std::vector<std::u32string>& marks) {
  std::vector<std::u32string> before = std::exchange(markWords_, marks);
  if (!LayOut(topic)) {
    markWords_ = std::move(before);
    return false;
  }
  top_ = 0;
  left_ = 0;
  selected_ = NoLink;
  markAt_ = 0;
  view_ = View::Page;
  list_.reset();
  if (!marks_.empty()) ShowLine(marks_.front().line);
  return true;
}

void Browser::Visit(std::uint16_t topic, const std::vector<std::u32string>& marks) {
  const std::optional<Place> left = page_ ? std::optional<Place>(Here()) : std::nullopt;
  if (!Open(topic, marks)) return;
  if (left) back_.push_back(*left);
  forward_.clear();
}

void Browser::Restore(const Place& place) {
  markWords_.clear();
  if (!LayOut(place.topic)) return;
  view_ = View::Page;
  list_.reset();
  top_ = place.top;
  left_ = place.left;
  selected_ = place.selected < page_->text.links.size() ? place.selected : NoLink;
  Scroll(0);
}

void Browser::Back() {
  Travel(back_, forward_, "nothing to go back to");
}

void Browser::Forward() {
  Travel(forward_, back_, "nothing to go forward to");
}

// To the last place of `from`, this one kept in `to` for the way back.
void Browser::Travel(std::vector<Place>& from, std::vector<Place>& to, std::string_view none) {
  if (from.empty()) {
    message_ = none;
    return;
  }
  to.push_back(Here());
  const Place place = from.back();
  from.pop_back();
  Restore(place);
}

void Browser::Follow(std::uint32_t link) {
  selected_ = link;
  const std::optional<std::uint16_t> target = SelectedTarget();
  if (!target) return;
  Visit(*target);
}

void Browser::SelectLink(bool forward) {
  if (!page_ || page_->text.links.empty()) {
    message_ = "no links on this page";
    return;
  }
  const auto count = static_cast<std::uint32_t>(page_->text.links.size());
  if (selected_ == NoLink) {
    // The first link from the top of the window down (or the last above its bottom).
    const std::size_t bottom = top_ + BodyRows();
    selected_ = forward ? 0 : count - 1;
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t at = forward ? k : count - 1 - k;
      const std::size_t line = page_->text.links[at].line;
      if (forward ? line >= top_ : line < bottom) {
        selected_ = at;
        break;
      }
    }
  } else {
    selected_ = forward ? (selected_ + 1) % count : (selected_ + count - 1) % count;
  }
  ShowLine(page_->text.links[selected_].line);
}

std::size_t Browser::BodyRows() const {
  return size_.rows > 1 ? size_.rows - 1 : 0;
}

void Browser::Scroll(std::ptrdiff_t lines) {
  if (!page_) return;
  const std::size_t count = page_->text.lines.size();
  const std::size_t last = count > BodyRows() ? count - BodyRows() : 0;
  const auto top = static_cast<std::ptrdiff_t>(top_) + lines;
  top_ = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(top, 0)), last);
}

void Browser::ShowLine(std::size_t line) {
  if (line < top_) {
    top_ = line;
  } else if (line >= top_ + BodyRows()) {
    top_ = line + 1 - BodyRows();
  }
  Scroll(0);
}

void Browser::NextMark(bool forward) {
  markAt_ = forward ? (markAt_ + 1) % marks_.size() : (markAt_ + marks_.size() - 1) % marks_.size();
  ShowLine(marks_[markAt_].line);
  // The status line counts the marks, so that a move among marks on lines already in sight
  // still shows where it went.
  message_ = "word " + std::to_string(markAt_ + 1) + " of " + std::to_string(marks_.size()) +
             " found on this page";
}

void Browser::Step(char32_t key) {
  if (!page_) return;
  const writing::ContentsOrder& order = Order();
  const std::uint16_t topic = page_->topic;
  std::optional<std::uint16_t> to;
  if (key == U'p') to = order.Previous(topic);
  if (key == U'n') to = order.Next(topic);
  if (key == U'u') {
    to = order.Up(topic);
    if (!to) {
      OpenContents();
      return;
    }
  }
  if (!to) {
    message_ = key == U'p' ? "the first topic: none before it" : "the last topic: none after it";
    return;
  }
  Visit(*to);
}

std::uint16_t Browser::Opening() {
  // The order comes first: it works out the facts the rule reads.
  const writing::ContentsOrder& order = Order();
  return OpeningTopic(file_, *facts_, order);
}

const writing::ContentsOrder& Browser::Order() {
  if (!order_) {
    facts_ = std::make_unique<document::Facts>(document::Facts::Compute(file_, topics_));
    names_ = std::make_unique<writing::TopicNames>(file_, *facts_);
    order_ = std::make_unique<writing::ContentsOrder>(file_, *facts_, *names_);
  }
  return *order_;
}

int Browse(Terminal& terminal, Browser& browser) {
  for (;;) {
    terminal.Show(browser.Draw());
    if (const std::optional<int> code = browser.Handle(terminal.Next())) return *code;
  }
}

}  // namespace helpforge::browse
