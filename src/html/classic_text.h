// The fixed texts of the classic format, the pages' and the console's, kept in one place so
// that a change to one shows in a single review. Each is written exactly as it stands here;
// what goes between them (titles, numbers, names) comes from the help file.
#pragma once

#include <string_view>

namespace helpforge::classic_text {

// The line break of pages and console alike, also written on its own: before a code block, after
// the index heading, and before a report given in the middle of a bar's line.
inline constexpr std::string_view kLineBreak = "\r\n";

// --- Every page ---

inline constexpr std::string_view kHtmlOpen = "<html>";
inline constexpr std::string_view kHtmlClose = "</html>";
inline constexpr std::string_view kTitleOpen = "<head><title>";
// Between the help file's title and the topic number in a topic page's title.
inline constexpr std::string_view kTitleSeparator = " - ";
inline constexpr std::string_view kTitleClose = "</title>";
inline constexpr std::string_view kIndexTitleClose = " - Index</title>";
inline constexpr std::string_view kHeadClose = "</head>";
inline constexpr std::string_view kGeneratorMeta =
    "<meta name=\"GENERATOR\" content=\"Morvane's Helpforge Converter\">";
inline constexpr std::string_view kStyleOpen = "<style type=\"text/css\"><!--";
inline constexpr std::string_view kHoverRule =
    "a:hover {background-color: #000090; color: #ffff00; text-decoration: none}";
inline constexpr std::string_view kStyleClose = "--></style>";
inline constexpr std::string_view kBodyTag =
    "<body bgcolor=\"#009999\" text=\"#000000\" link=\"#ffff00\" alink=\"#ffff70\" "
    "vlink=\"#d0ff00\">";
inline constexpr std::string_view kPreOpen = "<pre>";
inline constexpr std::string_view kPreAndBodyClose = "</pre></body>";
inline constexpr std::string_view kIndexFileName = "index.html";
// Follows the topic number in a topic page's file name.
inline constexpr std::string_view kPageExtension = ".html";

// --- The header table ---

inline constexpr std::string_view kIndexTopAnchor = "<a name=\"@\"></a>";
inline constexpr std::string_view kHeaderTableOpen = "<table width=\"100%\" border=\"1\"><tr>";
inline constexpr std::string_view kInnerTableOpen = "<td><table width=\"100%\" border=\"0\"><tr>";
inline constexpr std::string_view kCellOpen = "<td>";
inline constexpr std::string_view kTitleCellOpen = "<td width=\"33%\"><center><b>";
inline constexpr std::string_view kFileNameOpen = " (";
inline constexpr std::string_view kFileNameClose = ")";
inline constexpr std::string_view kTitleCellClose = "</b></center></td>";
inline constexpr std::string_view kGeneratedWithCell =
    "</td><td align=\"right\">&nbsp;generated with Morvane's Helpforge "
    "Converter&nbsp;</td></tr></table>";
inline constexpr std::string_view kIndexLinkCell =
    "<td width=\"60%\">&nbsp;<a href=\"index.html\">Index</a></td>";
inline constexpr std::string_view kTopicNumberOpen = "<td><center><i>";
inline constexpr std::string_view kTopicNumberClose = "</i></center></td>";
inline constexpr std::string_view kRowOpen = "<tr>";
inline constexpr std::string_view kRowClose = "</tr>";
// One cell of the letter row: the letter goes after each of the first two pieces.
inline constexpr std::string_view kLetterCellOpen = "<td><a href=\"#";
inline constexpr std::string_view kLetterCellMiddle = "\"><code>&nbsp;<b>";
inline constexpr std::string_view kLetterCellClose = "</b>&nbsp;</code></td>";
inline constexpr std::string_view kInnerTableClose = "</tr></table></td></tr>";
inline constexpr std::string_view kTableClose = "</table>";

// --- Topic text ---

inline constexpr std::string_view kLinkOpen = "<a href=\"";
inline constexpr std::string_view kLinkTargetClose = "\">";
// Closes the target of a link to a topic page, after its number.
inline constexpr std::string_view kPageLinkTargetClose = ".html\">";
inline constexpr std::string_view kLinkClose = "</a>";
inline constexpr std::string_view kItalicOpen = "<i>";
inline constexpr std::string_view kItalicClose = "</i>";
inline constexpr std::string_view kCodeTableOpen =
    "<table width=\"100%\" bgcolor=\"#00007f\" ><tr><td><font color=\"#ffff00\"><pre>";
inline constexpr std::string_view kCodeTableClose = "</font></td></tr></table>";

// --- The index page ---

inline constexpr std::string_view kIndexHeading =
    "<font size=\"+2\"><b>Turbo Help Index</b></font>";
// Before each letter's section table.
inline constexpr std::string_view kSectionGap = "\r\n\r\n";
// A letter's section table: the letter goes after the second and the third piece.
inline constexpr std::string_view kSectionTableOpen =
    "<table width=\"100%\" border=\"0\"><tr><td width=\"10%\"><font size=\"+2\" "
    "color=\"#000000\"><b>";
inline constexpr std::string_view kSectionAnchorOpen = "<a name=\"";
inline constexpr std::string_view kSectionAnchorMiddle = "\"><code>- ";
inline constexpr std::string_view kSectionTableClose =
    " -</code></a></b></font></td><td width=\"85%\"></td>"
    "<td><a href=\"index.html\">Top</a></td></tr></table>";
// A group heading: the colour goes after the first piece, the keyword after the second.
inline constexpr std::string_view kGroupHeadingOpen = "<font color=\"#";
inline constexpr std::string_view kGroupHeadingMiddle = "\"><b>";
inline constexpr std::string_view kGroupHeadingClose = "</b></font><ul>";
inline constexpr std::string_view kGroupClose = "</ul>";

// --- The console ---

inline constexpr std::string_view kBanner = "- Morvane's HelpForge -";
inline constexpr std::string_view kUsage = " usage:  HELPFORGE <filename.tph>";
inline constexpr std::string_view kOpening = "Opening ";
// After the help file's name, on the line that then says whether the signature matched.
inline constexpr std::string_view kOpeningEnd = "... ";
inline constexpr std::string_view kSignatureFound = "ok";
inline constexpr std::string_view kSignatureNotFound = "signature not found !";
inline constexpr std::string_view kWrongVersion = "Wrong version number !";
inline constexpr std::string_view kFormatVersion = "Format version ";
inline constexpr std::string_view kCreatingDirectory = "Creating directory ";
inline constexpr std::string_view kContextPagesGeneration = "Context pages generation";
inline constexpr std::string_view kContextBlock = "Context block: ";
inline constexpr std::string_view kPagesFound = " pages found";
inline constexpr std::string_view kIndexBlock = "Index block: ";
inline constexpr std::string_view kItems = " items ";
inline constexpr std::string_view kBytesNeeded = " bytes needed";
inline constexpr std::string_view kTagsBarOpen = "IndexTags block [";
inline constexpr std::string_view kTagsBarFull = "IndexTags block [..........] ";
inline constexpr std::string_view kTagsFound = " tags found ";
inline constexpr std::string_view kReadingBarOpen = " reading [";
// Ends a reading bar, which the next one overwrites.
inline constexpr std::string_view kReadingBarClose = "]\r";
inline constexpr std::string_view kWritingBarOpen = " writing [";
// Between a writing bar and the number of the topic whose page is being written.
inline constexpr std::string_view kWritingBarClose = "] ";
// Ends a writing bar's line, so that the next one overwrites it.
inline constexpr std::string_view kBarReturn = "\r";
inline constexpr std::string_view kUnknownBlockType = " - unknown block type: ";
inline constexpr std::string_view kTextCut = "topic text cut to 32767 bytes";
inline constexpr std::string_view kNulFoundAt = "found #0 at ";
inline constexpr std::string_view kIndexGeneration = "Index generation...";
inline constexpr std::string_view kDone = " done.";

}  // namespace helpforge::classic_text
