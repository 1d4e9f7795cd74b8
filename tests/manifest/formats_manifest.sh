#!/usr/bin/env bash
# The checksums of everything the new formats write for the classic manifest's help files: the
# site, the Markdown and the JSON export under their default names, and the lookup's answers
# through a pipe (the keyword list, the first keyword, a one-letter prefix, the first topics).
# The committed formats.sha256 is what the program writes today; a change to any of these
# outputs changes it on purpose, in a commit of its own that says why.
#
#   formats_manifest.sh BUILD_DIR            compare with the committed manifest
#   formats_manifest.sh BUILD_DIR --update   rewrite the committed manifest
set -euo pipefail
. "$(dirname "$0")/manifest_lib.sh"
manifest_begin formats "$@"

{
  for input in $(manifest_inputs); do
    for format in site markdown json; do
      record "$input:$format" "$input" -f "$format" "$input"
    done
    record "$input:list" "$input" --list "$input"
    first=$( (cd "$inputs" && "$conv" --list "$input" 2>/dev/null) | head -n 1) || true
    if [ -n "$first" ]; then
      record "$input:show" "$input" --show "$first" "$input"
      record "$input:prefix" "$input" --show "${first:0:1}" "$input"
    fi
    for topic in 0 1 0x2; do
      record "$input:topic-$topic" "$input" --topic "$topic" "$input"
    done
  done
} | manifest_end
