#!/usr/bin/env bash
# The checksums of everything the classic run writes for a fixed set of help files: each page,
# the console transcript, standard error and the exit code. The committed classic.sha256 is
# what the program writes today; a change to the classic pages or console changes it on
# purpose, in a commit of its own that says why.
#
#   classic_manifest.sh BUILD_DIR            compare with the committed manifest
#   classic_manifest.sh BUILD_DIR --update   rewrite the committed manifest
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [--update]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
committed=$here/classic.sha256
conv=$build/helpforge

work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-manifest.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/inputs" "$work/hostile"

# The inputs, each under the name it is converted by: the name shows in the pages and on the
# console, so it must not depend on where the tree lies.
cp "$root/examples/HELPFORGE.TPH" "$work/inputs/HELPFORGE.TPH"
# Of the largest hostile files, the one with every table full: the three of 65535 pages take
# most of a minute each and add nothing the others do not cover.
"$build/tests/reliability/make_hostile_helpfiles" "$work/hostile" >/dev/null
cp "$work/hostile/TABLES.TPH" "$work/inputs/TABLES.TPH"
for kind in large worst; do
  "$build/bench/make_bench_helpfile" "$kind" 40 "$work/inputs/bench-$kind.tph"
done
for seed in "$root"/tests/fuzz/corpus/fuzz_conversion/* "$root"/tests/fuzz/regressions/fuzz_conversion/*; do
  cp "$seed" "$work/inputs/fuzz-$(basename "$seed").tph"
done

# One block of lines per run: the exit code, the two streams, and every file written (a run of
# thousands of pages as one sum over the listing of its files).
record() {
  local name=$1
  shift
  local run=$work/runs/$name
  mkdir -p "$run/cwd"
  local code=0
  (cd "$run/cwd" && exec "$conv" "$@" >"$run/stdout" 2>"$run/stderr" </dev/null) || code=$?
  echo "$name exit $code"
  echo "$name stdout $(sha256sum <"$run/stdout" | cut -d' ' -f1)"
  echo "$name stderr $(sha256sum <"$run/stderr" | cut -d' ' -f1)"
  local listing=$run/listing
  (cd "$run/cwd" && find . -type f ! -name "$(basename "${1:-none}")" -print0 | LC_ALL=C sort -z |
    xargs -0 -r sha256sum) >"$listing"
  local count
  count=$(wc -l <"$listing")
  if [ "$count" -le 64 ]; then
    sed "s|^\([0-9a-f]*\)  \./|$name file \1 |" "$listing"
  else
    echo "$name files $count $(sha256sum <"$listing" | cut -d' ' -f1)"
  fi
}

{
  record no-argument
  record missing-file MISSING.TPH
  for input in $(cd "$work/inputs" && LC_ALL=C ls); do
    mkdir -p "$work/runs/$input/cwd"
    cp "$work/inputs/$input" "$work/runs/$input/cwd/$input"
    record "$input" "$input"
  done
} >"$work/manifest"

if [ "${2:-}" = "--update" ]; then
  cp "$work/manifest" "$committed"
  echo "classic manifest: written, $(wc -l <"$committed") lines"
  exit 0
fi
if ! diff -u "$committed" "$work/manifest" >"$work/diff"; then
  echo "classic manifest: the classic pages or console differ from the committed manifest" >&2
  head -n 60 "$work/diff" >&2
  exit 1
fi
echo "classic manifest: $(wc -l <"$committed") lines match"
