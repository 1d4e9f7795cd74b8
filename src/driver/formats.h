// The formats HelpForge writes, one row each: its name, the shape and default name of its
// output, how its writer takes the topics, and the writer itself. A new format is one row here
// and one room beside the others.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "document/document.h"
#include "document/facts.h"
#include "fileio/fileops.h"
#include "html/classic.h"
#include "output/sink.h"
#include "site/site.h"
#include "support/threads.h"
#include "writing/writer.h"

namespace helpforge {

// What a writer may be made with. The classic pages keep their own text device over the file
// layer; every other writer sees only the sink.
struct WriterSetup {
  const document::HelpFile& file;
  output::Sink& sink;
  FileLayer& files;
  std::string_view outputDir;                 // the program's own path, its separator included
  html::ClassicWriteObserver* classicEvents;  // the classic console, or none
  site::Layout layout = site::Layout::Flow;   // the site's pages; no other format has a choice
  std::string_view language;  // for the site and the JSON: as given, or empty for the facts'
  site::ShelfEntry* shelf = nullptr;  // the site's, where it is one of a shelf's
  // Where the writer starts threads of its own: up to `threadsBehind` (none where 0), for its
  // texts (the JSON) or pages (the site) while the next are read.
  ThreadStarter& threads;
  unsigned threadsBehind = 0;
};

struct Format {
  enum class Shape : std::uint8_t { Directory, File };

  std::string_view name;  // as the command line names it
  Shape shape;
  std::string_view defaultSuffix;   // after the classic directory name, for the default output
  std::string_view entryFile;       // the file of a directory output a reader opens first
  std::string_view topicExtension;  // of a topic's file in a directory output
  writing::TopicOrder order;
  document::TopicReading reading;  // of the facts pass, where the writer watches it
  // The files written on a thread of their own while the pages are rendered, in option mode
  // where more than one thread is allowed.
  bool writesBehind;
  // The most threads the writer's work for each text or page takes while the next are read, in
  // option mode where threads are left beside the writing threads: one writes the JSON's texts
  // behind its one pass, two render the site's pages.
  unsigned threadsBehind;
  // The writer opens its files by path through the file layer (`WriterSetup::files`), not
  // through the sink; in option mode the layer hands them to the sink all the same.
  bool opensByPath;
  // Whether an entry of that name and type is one the format writes into its directory: an
  // earlier output's marker takes nothing else away.
  bool (*writesEntry)(std::string_view name, bool directory);
  std::unique_ptr<writing::Writer> (*make)(const WriterSetup& setup);
};

// The row of the classic pages, the default.
const Format& ClassicFormat();
// The row of the site, the one format a shelf of help files is written in.
const Format& SiteFormat();
// Null for a name that is no format's.
const Format* FindFormat(std::string_view name);

}  // namespace helpforge
