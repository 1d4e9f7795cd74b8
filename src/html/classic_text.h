// The fixed texts of the classic format, the pages' and the console's, kept in one place so
// that a change to one shows in a single review. Each is written exactly as it stands here;
// what goes between them (titles, numbers, names) comes from the help file.
#pragma once

#include <string_view>

namespace helpforge::html::classic_text {

// The line break of pages and console alike, also written on its own: before a code block, after
// the index heading, and before a report given in the middle of a bar's line.
inline constexpr std::string_view LineBreak = "\r\n";

// --- Every page ---

inline constexpr std::string_view HtmlOpen = "<html>";
inline constexpr std::string_view HtmlClose = "</html>";
inline constexpr std::string_view TitleOpen = "<head><title>";
// Between the help file's title and the topic number in a topic page's title.
inline constexpr std::string_view TitleSeparator = " - ";
inline constexpr std::string_view TitleClose = "</title>";
inline constexpr std::string_view IndexTitleClose = " - Index</title>";
inline constexpr std::string_view HeadClose = "</head>";
inline constexpr std::string_view GeneratorMeta =
    "<meta name=\"GENERATOR\" content=\"Morvane's Helpforge Converter\">";
inline constexpr std::string_view StyleOpen = "<style type=\"text/css\"><!--";
inline constexpr std::string_view HoverRule =
    "a:hover {background-color: #000090; color: #ffff00; text-decoration: none}";
inline constexpr std::string_view StyleClose = "--></style>";
inline constexpr std::string_view BodyTag =
    "<body bgcolor=\"#009999\" text=\"#000000\" link=\"#ffff00\" alink=\"#ffff70\" "
    "vlink=\"#d0ff00\">";
inline constexpr std::string_view PreOpen = "<pre>";
inline constexpr std::string_view PreAndBodyClose = "</pre></body>";
inline constexpr std::string_view IndexFileName = "index.html";
// Follows the topic number in a topic page's file name.
inline constexpr std::string_view PageExtension = ".html";

// --- The header table ---

inline constexpr std::string_view IndexTopAnchor = "<a name=\"@\"></a>";
inline constexpr std::string_view HeaderTableOpen = "<table width=\"100%\" border=\"1\"><tr>";
inline constexpr std::string_view InnerTableOpen = "<td><table width=\"100%\" border=\"0\"><tr>";
inline constexpr std::string_view CellOpen = "<td>";
inline constexpr std::string_view TitleCellOpen = "<td width=\"33%\"><center><b>";
inline constexpr std::string_view FileNameOpen = " (";
inline constexpr std::string_view FileNameClose = ")";
inline constexpr std::string_view TitleCellClose = "</b></center></td>";
inline constexpr std::string_view GeneratedWithCell =
    "</td><td align=\"right\">&nbsp;generated with Morvane's Helpforge "
    "Converter&nbsp;</td></tr></table>";
inline constexpr std::string_view IndexLinkCell =
    "<td width=\"60%\">&nbsp;<a href=\"index.html\">Index</a></td>";
inline constexpr std::string_view TopicNumberOpen = "<td><center><i>";
inline constexpr std::string_view TopicNumberClose = "</i></center></td>";
inline constexpr std::string_view RowOpen = "<tr>";
inline constexpr std::string_view RowClose = "</tr>";
// One cell of the letter row: the letter goes after each of the first two pieces.
inline constexpr std::string_view LetterCellOpen = "<td><a href=\"#";
inline constexpr std::string_view LetterCellMiddle = "\"><code>&nbsp;<b>";
inline constexpr std::string_view LetterCellClose = "</b>&nbsp;</code></td>";
inline constexpr std::string_view InnerTableClose = "</tr></table></td></tr>";
inline constexpr std::string_view TableClose = "</table>";

// --- Topic text ---

inline constexpr std::string_view LinkOpen = "<a href=\"";
inline constexpr std::string_view LinkTargetClose = "\">";
// Closes the target of a link to a topic page, after its number.
inline constexpr std::string_view PageLinkTargetClose = ".html\">";
inline constexpr std::string_view LinkClose = "</a>";
inline constexpr std::string_view ItalicOpen = "<i>";
inline constexpr std::string_view ItalicClose = "</i>";
inline constexpr std::string_view CodeTableOpen =
    "<table width=\"100%\" bgcolor=\"#00007f\" ><tr><td><font color=\"#ffff00\"><pre>";
inline constexpr std::string_view CodeTableClose = "</font></td></tr></table>";

// --- The index page ---

inline constexpr std::string_view IndexHeading = "<font size=\"+2\"><b>Turbo Help Index</b></font>";
// Before each letter's section table.
inline constexpr std::string_view SectionGap = "\r\n\r\n";
// A letter's section table: the letter goes after the second and the third piece.
inline constexpr std::string_view SectionTableOpen =
    "<table width=\"100%\" border=\"0\"><tr><td width=\"10%\"><font size=\"+2\" "
    "color=\"#000000\"><b>";
inline constexpr std::string_view SectionAnchorOpen = "<a name=\"";
inline constexpr std::string_view SectionAnchorMiddle = "\"><code>- ";
inline constexpr std::string_view SectionTableClose =
    " -</code></a></b></font></td><td width=\"85%\"></td>"
    "<td><a href=\"index.html\">Top</a></td></tr></table>";
// A group heading: the colour goes after the first piece, the keyword after the second.
inline constexpr std::string_view GroupHeadingOpen = "<font color=\"#";
inline constexpr std::string_view GroupHeadingMiddle = "\"><b>";
inline constexpr std::string_view GroupHeadingClose = "</b></font><ul>";
inline constexpr std::string_view GroupClose = "</ul>";

// --- The console ---

inline constexpr std::string_view Banner = "- Morvane's HelpForge -";
inline constexpr std::string_view Usage = " usage:  HELPFORGE <filename.tph>";
inline constexpr std::string_view Opening = "Opening ";
// After the help file's name, on the line that then says whether the signature matched.
inline constexpr std::string_view OpeningEnd = "... ";
inline constexpr std::string_view SignatureFound = "ok";
inline constexpr std::string_view SignatureNotFound = "signature not found !";
inline constexpr std::string_view WrongVersion = "Wrong version number !";
inline constexpr std::string_view FormatVersion = "Format version ";
inline constexpr std::string_view CreatingDirectory = "Creating directory ";
inline constexpr std::string_view ContextPagesGeneration = "Context pages generation";
inline constexpr std::string_view ContextBlock = "Context block: ";
inline constexpr std::string_view PagesFound = " pages found";
inline constexpr std::string_view IndexBlock = "Index block: ";
inline constexpr std::string_view Items = " items ";
inline constexpr std::string_view BytesNeeded = " bytes needed";
inline constexpr std::string_view TagsBarOpen = "IndexTags block [";
inline constexpr std::string_view TagsBarFull = "IndexTags block [..........] ";
inline constexpr std::string_view TagsFound = " tags found ";
inline constexpr std::string_view ReadingBarOpen = " reading [";
// Ends a reading bar, which the next one overwrites.
inline constexpr std::string_view ReadingBarClose = "]\r";
inline constexpr std::string_view WritingBarOpen = " writing [";
// Between a writing bar and the number of the topic whose page is being written.
inline constexpr std::string_view WritingBarClose = "] ";
// Ends a writing bar's line, so that the next one overwrites it.
inline constexpr std::string_view BarReturn = "\r";
inline constexpr std::string_view UnknownBlockType = " - unknown block type: ";
inline constexpr std::string_view TextCut = "topic text cut to 32767 bytes";
inline constexpr std::string_view NulFoundAt = "found #0 at ";
inline constexpr std::string_view IndexGeneration = "Index generation...";
inline constexpr std::string_view Done = " done.";

}  // namespace helpforge::html::classic_text
