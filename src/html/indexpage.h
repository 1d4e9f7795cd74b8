// "index.html": the keyword index in table order, in letter sections, with the keywords that
// lead to several topics shown once as a group named after those topics.
#pragma once

#include "html/pagepieces.h"
#include "html/pagetext.h"

namespace helpforge::html {

void WriteIndexPage(TextDevice& out, const document::HelpFile& file,
                    const PageCharacters& characters);

}  // namespace helpforge::html
