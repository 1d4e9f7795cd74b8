#!/usr/bin/env bash
# The WebAssembly module against the native program on one thread: the bench's large help file
# (size 8000) and `make_bench_helpfile large 1400`, in every format, and the module's size.
#
#   bench/web.sh BUILD_DIR WASM_BUILD_DIR [RUNS]
#
# BUILD_DIR is a Release build with the tests on (helpforge, bench/make_bench_helpfile);
# WASM_BUILD_DIR the module's build (helpforge.js, helpforge.wasm). RUNS (default 5) timed
# conversions of each. Needs Node and GNU time (/usr/bin/time).
#
# 1. Time: the medians of the native `helpforge -j 1` (its files written to a fresh directory,
#    standard output to a file) and of the module's conversion in Node (bytes in, files out, in
#    memory; bench/web_run.js), and their ratio, against 3. The module's loading apart.
# 2. Peak memory: the native maximum resident set; the module's memory at the end (which only
#    grows) and Node's maximum resident set, which holds the module's memory and the files
#    handed out as well.
# 3. Size: helpforge.wasm and helpforge.js, as built and compressed with gzip -9, against 1 MiB
#    for the two together.
#
# Exits 0 when everything ran (a missed target is reported, not an error); 1 when something
# failed to run.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR WASM_BUILD_DIR [RUNS]" >&2
  exit 1
fi
build=$(cd "$1" && pwd)
wasm=$(cd "$2" && pwd)
runs=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
conv=$build/helpforge
gen=$build/bench/make_bench_helpfile
for tool in "$conv" "$gen" "$wasm/helpforge.js" "$wasm/helpforge.wasm"; do
  [ -e "$tool" ] || { echo "web bench: missing $tool" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-web-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { LC_ALL=C sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
verdict() { awk -v v="$1" -v t="$2" 'BEGIN {print (v <= t ? "met" : "MISSED")}'; }

echo "== size"
js_size=$(stat -c %s "$wasm/helpforge.js")
wasm_size=$(stat -c %s "$wasm/helpforge.wasm")
js_gz=$(gzip -9c "$wasm/helpforge.js" | wc -c)
wasm_gz=$(gzip -9c "$wasm/helpforge.wasm" | wc -c)
total_gz=$((js_gz + wasm_gz))
printf 'helpforge.wasm %d bytes, %d gzipped; helpforge.js %d bytes, %d gzipped\n' \
  "$wasm_size" "$wasm_gz" "$js_size" "$js_gz"
printf 'together gzipped: %d bytes (%.2f MiB), target <= 1 MiB: %s\n' "$total_gz" \
  "$(awk -v b="$total_gz" 'BEGIN {print b / 1048576}')" "$(verdict "$total_gz" 1048576)"

for size in 8000 1400; do
  input=$work/large-$size.tph
  "$gen" large "$size" "$input"
  echo
  echo "== large, size $size ($(stat -c %s "$input") bytes)"
  for format in - site markdown json; do
    args=(-j 1 -f "$format" "$(basename "$input")")
    [ "$format" = - ] && args=("$(basename "$input")")
    native_times=()
    for ((n = 0; n < runs; n++)); do
      run=$work/native-$n
      mkdir "$run"
      cp "$input" "$run/"
      sync
      start=$(date +%s.%N)
      (cd "$run" && /usr/bin/time -f %M -o "$work/rss" "$conv" "${args[@]}" >"$work/stdout" 2>"$work/stderr")
      end=$(date +%s.%N)
      native_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN {print b - a}')")
      rm -rf "$run"
    done
    native=$(printf '%s\n' "${native_times[@]}" | median)
    native_rss=$(($(cat "$work/rss") * 1024))
    node "$here/web_run.js" "$wasm" "$input" "$format" "$runs" >"$work/web.json"
    module=$(node -e 'const r = require(process.argv[1]); console.log(r.times.join("\n"))' \
      "$work/web.json" | median)
    read -r load heap node_rss files bytes < <(node -e '
      const r = require(process.argv[1]);
      console.log([r.load, r.heap, r.maxRss, r.files, r.bytes].join(" "));' "$work/web.json")
    ratio=$(awk -v a="$module" -v b="$native" 'BEGIN {printf "%.2f", a / b}')
    name=$format
    [ "$format" = - ] && name="classic run"
    printf '%-12s %5d files %10d bytes: native %.3f s, module %.3f s (loading %.3f s), ratio %s, target <= 3: %s\n' \
      "$name" "$files" "$bytes" "$native" "$module" "$load" "$ratio" "$(verdict "$ratio" 3)"
    printf '%-12s peak memory: native %.1f MiB; module %.1f MiB, Node in all %.1f MiB\n' "" \
      "$(awk -v b="$native_rss" 'BEGIN {print b / 1048576}')" \
      "$(awk -v b="$heap" 'BEGIN {print b / 1048576}')" \
      "$(awk -v b="$node_rss" 'BEGIN {print b / 1048576}')"
  done
done
