#!/usr/bin/env bash
# The checksums of everything the classic run writes for a fixed set of help files: each page,
# the console transcript, standard error and the exit code. The committed classic.sha256 is
# what the program writes today; a change to the classic pages or console changes it on
# purpose, in a commit of its own that says why.
#
#   classic_manifest.sh BUILD_DIR            compare with the committed manifest
#   classic_manifest.sh BUILD_DIR --update   rewrite the committed manifest
set -euo pipefail
. "$(dirname "$0")/manifest_lib.sh"
manifest_begin classic "$@"

{
  record no-argument -
  record missing-file - MISSING.TPH
  for input in $(manifest_inputs); do
    record "$input" "$input" "$input"
  done
} | manifest_end
