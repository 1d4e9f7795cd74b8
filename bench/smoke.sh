#!/usr/bin/env bash
# The benchmark's smoke run for CI: the generator and the converter at small sizes, with no
# timing. Fails when a generator or a conversion fails, when the same size does not give the
# same file twice, when a conversion does not write one page per topic and the index, when
# an export does not give its files or a JSON document that parses, or when the writer the
# directory formats are timed against (bench/write_from_memory) does not write back the same
# tree with one thread and with two, or tells no time.
#
#   bench/smoke.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 1
fi
build=$(cd "$1" && pwd)
conv=$build/helpforge
gen=$build/bench/make_bench_helpfile
memory_writer=$build/bench/write_from_memory
for tool in "$conv" "$gen" "$memory_writer"; do
  [ -x "$tool" ] || { echo "smoke: missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT

for kind in large worst; do
  for size in 40 160; do
    input=$work/$kind-$size.tph
    "$gen" "$kind" "$size" "$input"
    "$gen" "$kind" "$size" "$work/again.tph"
    cmp -s "$input" "$work/again.tph" || { echo "smoke: $kind $size differs between runs" >&2; exit 1; }

    run=$work/run-$kind-$size
    mkdir "$run"
    code=0
    (cd "$run" && exec "$conv" "$input" >console.txt) || code=$?
    if [ "$code" -ne 0 ]; then
      echo "smoke: helpforge on $kind $size exited with $code" >&2
      exit 1
    fi
    dirs=$(find "$run" -mindepth 1 -maxdepth 1 -type d | wc -l)
    out=$(find "$run" -mindepth 1 -maxdepth 1 -type d -print -quit)
    pages=$(find "$out" -type f -name '*.html' | wc -l)
    if [ "$dirs" -ne 1 ] || [ "$pages" -ne $((size + 1)) ] || [ ! -s "$out/index.html" ]; then
      echo "smoke: $kind $size wrote $dirs directories and $pages pages, not 1 and $((size + 1))" >&2
      exit 1
    fi
    tr '\r' '\n' <"$run/console.txt" >"$run/console.lines"
    grep -q '^Index generation\.\.\. done\.$' "$run/console.lines" ||
      { echo "smoke: $kind $size: no end of run on the console" >&2; exit 1; }
    echo "smoke: $kind $size: $pages pages"

    # The exports of the same file: one Markdown file per topic and the two tables, and one
    # JSON document that parses.
    (cd "$run" && exec "$conv" -q -f markdown -o md "$input") ||
      { echo "smoke: the Markdown export of $kind $size failed" >&2; exit 1; }
    md=$(find "$run/md" -type f -name '*.md' | wc -l)
    if [ "$md" -ne $((size + 2)) ]; then
      echo "smoke: $kind $size: $md Markdown files, not $((size + 2))" >&2
      exit 1
    fi
    (cd "$run" && exec "$conv" -q -f json -o - "$input" >"$run/out.json") ||
      { echo "smoke: the JSON export of $kind $size failed" >&2; exit 1; }
    /usr/bin/python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding="utf-8"))' \
      "$run/out.json" || { echo "smoke: $kind $size: the JSON export does not parse" >&2; exit 1; }
    echo "smoke: $kind $size: $md Markdown files, $(stat -c %s "$run/out.json") bytes of JSON"

    # The whole run's directory, the pages, the export and the console's files, written back
    # from memory: a tree with directories in it.
    for threads in 1 2; do
      copy=$work/memory-$threads
      seconds=$("$memory_writer" "$threads" "$run" "$copy") ||
        { echo "smoke: writing $kind $size from memory with $threads threads failed" >&2; exit 1; }
      [[ $seconds =~ ^[0-9]+\.[0-9]+$ ]] ||
        { echo "smoke: writing from memory told '$seconds', not its seconds" >&2; exit 1; }
      diff -r "$run" "$copy" >/dev/null ||
        { echo "smoke: $kind $size written from memory with $threads threads differs" >&2; exit 1; }
      rm -rf "$copy"
    done
    echo "smoke: $kind $size: written back from memory with one thread and with two"
  done
done
echo "smoke: ok"
