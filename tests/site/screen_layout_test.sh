#!/usr/bin/env bash
# The screen layout keeps the pages as they were: the example's topic pages and search data
# under --layout screen against the checksums the site had before the flow layout. The changes
# allowed are the line end after a code example, which a browser dropped and which is now
# doubled, and what every topic page gained since for moving around (the previous and next
# topics in the head, the pager, the link beside a heading) and the search data for ranking
# (a text's length in words, its terms and the texts its links give); they are
# undone here before the comparison.
#
#   screen_layout_test.sh HELPFORGE EXAMPLE.TPH CHECKSUMS
set -euo pipefail
program=$1 example=$2 checksums=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" -q -f site --layout screen -o "$work/site" "$example"
cd "$work/site"
perl -0pi -e 's{(</div>\n<pre class="text" tabindex="0">)\n\n}{$1\n}g;
  s{<link rel="(?:prev|next)" href="[^"]*">\n}{}g; s{<nav class="pager".*?</nav>\n}{}s;
  s{ <a href="#[^"]*" class="anchor" aria-label="[^"]*">#</a>}{}g' 0*.html
perl -0pi -e 's~, "n": \d+(?:, "t": \[[^\]]*\])?(?:, "o": \[\d.*?\])?(?=, "x")~~g' search-data.js
grep -v '^#' "$checksums" | sha256sum --check --quiet
