// The formats HelpForge writes, one named record each: its name, the shape and default name of
// its output, the threads it can use, and how it builds its writing (format_writing.h). A new
// format is one record here and one room beside the others.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "driver/format_writing.h"

namespace helpforge {

struct Format {
  enum class Shape : std::uint8_t { Directory, File };

  // The threads a format's writing can use in option mode, where the run allows them.
  struct ThreadUse {
    // Its files written by one or two threads of their own while the pages are rendered.
    bool writesBehind = false;
    // The most threads its writer's work for each text or page takes while the next are read,
    // where they are left beside the writing threads: one writes the JSON's texts behind its
    // one pass, one renders the site's pages behind their reading and analysis.
    unsigned behindReading = 0;
  };

  std::string_view name;  // as the command line names it
  Shape shape = Shape::Directory;
  std::string_view defaultSuffix;   // after the classic directory name, for the default output
  std::string_view entryFile;       // the file of a directory output a reader opens first
  std::string_view topicExtension;  // of a topic's file in a directory output
  // Whether an entry of that name and type is one the format writes into its directory: an
  // earlier output's marker takes nothing else away.
  bool (*writesEntry)(std::string_view name, bool directory) = nullptr;
  ThreadUse threads;
  // The format's writer over the sink decorators it takes, and the order it takes the topics in.
  std::unique_ptr<FormatWriting> (*build)(const WritingSetup& setup) = nullptr;

  // The threads a run of `jobs` threads in all gives this format's writing.
  WritingThreads ThreadsAt(std::uint32_t jobs) const;
};

// The row of the classic pages, the default.
const Format& ClassicFormat();
// The row of the site, the one format a shelf of help files is written in.
const Format& SiteFormat();
// Null for a name that is no format's.
const Format* FindFormat(std::string_view name);

}  // namespace helpforge
