#include "driver/browse_run.h"

#include <memory>

#include "browse/browser.h"
#include "driver/options.h"

namespace helpforge {

std::string BrowseRefusal(browse::TerminalOpener* opener) {
  if (opener == nullptr) return "--browse needs a terminal, and this run has none";
  return opener->Refusal();
}

int RunBrowse(Messages& messages, Conversion& conversion, const CodePage& codePage,
              const std::optional<lookup::Request>& request, browse::TerminalOpener& opener) {
  HelpFileReader& reader = conversion.Reader();
  const document::HelpFile file = reader.MakeDocument(codePage);
  reader.ReadBlocksWhole();
  document::TopicSource& topics = conversion.Topics();
  // What the command line names is found before the screen is taken: a word that finds
  // nothing is told as the lookup tells it, and the terminal is never touched.
  browse::Browser browser(file, topics, codePage, {});
  if (const std::optional<std::string> missing = browser.Start(request)) {
    messages.Error(*missing);
    return lookup::NotFoundCode;
  }
  int code = 0;
  {
    const std::unique_ptr<browse::Terminal> terminal = opener.Open();
    if (!terminal) {
      messages.Error("cannot take over the terminal (is TERM set to a terminal's name?)");
      return UsageErrorCode;
    }
    browser.Handle(browse::Event::Resized(terminal->CurrentSize()));
    // A stop on the way leaves through the terminal's end, which gives the screen back first.
    code = browse::Browse(*terminal, browser);
  }
  topics.EndOfTopics();
  return code;
}

}  // namespace helpforge
