#include "web/session.h"

#include <algorithm>
#include <span>
#include <utility>

#include "driver/driver.h"

namespace helpforge::web {
namespace {

// The program's separator is the backslash, which a POSIX system maps to '/': the caller gets
// the names a native run leaves on its disk.
std::string CallerName(std::string_view path) {
  std::string name(path);
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The name of an output file a request begins, without its directory; empty where it begins
// none, or one of the program's markers.
std::string_view FileBegunBy(const Request& request) {
  if (request.kind != RequestKind::CreateNewFile && request.kind != RequestKind::OpenForReplacing)
    return {};
  std::string_view name = request.path;
  if (const std::size_t separator = name.rfind('\\'); separator != std::string_view::npos)
    name.remove_prefix(separator + 1);
  return name.starts_with('.') ? std::string_view() : name;
}

}  // namespace

std::vector<std::string> ArgumentsFor(const Choices& choices,
                                      const std::vector<std::string>& inputs) {
  std::vector<std::string> arguments;
  const auto add = [&arguments](std::string_view option, const std::string& value) {
    if (value.empty()) return;
    arguments.emplace_back(option);
    arguments.push_back(value);
  };
  add("--format", choices.format);
  add("--output", choices.output);
  add("--codepage", choices.codePage);
  add("--lang", choices.language);
  add("--layout", choices.layout);
  add("--title", choices.title);
  if (choices.quiet) arguments.emplace_back("--quiet");
  // The classic run takes a bare file name, and would take "-j" for one.
  if (!arguments.empty() || inputs.size() != 1) {
    arguments.emplace_back("--jobs");
    arguments.emplace_back("1");
    // A help file's name that begins with '-' stays a name.
    arguments.emplace_back("--");
  }
  arguments.insert(arguments.end(), inputs.begin(), inputs.end());
  return arguments;
}

void Session::AddInput(std::string_view name, std::vector<std::uint8_t> bytes) {
  platform_.AddFile(name, std::move(bytes));
  inputs_.emplace_back(name);
}

int Session::Run(const Choices& choices) {
  // A run may write millions of requests (a hostile file's reads): none is kept, and the rule
  // that tells of the files begun sees them only when someone listens.
  platform_.KeepRequests(false);
  std::size_t begun = 0;
  if (tell_) {
    platform_.SetFailureRule([this, &begun](const Request& request, std::size_t /*number*/) {
      if (const std::string_view name = FileBegunBy(request); !name.empty())
        tell_({std::string(name), ++begun});
      return Failure{};
    });
  }
  arguments_ = ArgumentsFor(choices, inputs_);
  const int code = RunHelpForge(platform_, std::span<const std::string>(arguments_)).exitCode;
  platform_.SetFailureRule(nullptr);

  outputs_.clear();
  for (const auto& [path, bytes] : platform_.Files()) {
    if (std::find(inputs_.begin(), inputs_.end(), path) != inputs_.end()) continue;
    outputs_.push_back({CallerName(path), &bytes});
  }
  return code;
}

}  // namespace helpforge::web
