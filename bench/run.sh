#!/usr/bin/env bash
# The performance benchmark: converts the "large" and "worst" help files, as classic pages and
# as a site (--format site), exports them as Markdown and JSON, and prints every figure with
# its target.
#
#   bench/run.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is a Release build with the tests on (it holds helpforge, bench/make_bench_helpfile
# and bench/write_from_memory). RUNS (default 11) is the number of paired timing runs.
# LARGE_N (default 2000) and WORST_N (default 5461) are the sizes N; FORMATS (default
# "classic site markdown json") the formats measured; the timed, traced and
# measured files are those of size 4N (8000 topics, and 21844: the most a body holds).
# Needs strace, valgrind and GNU time (/usr/bin/time); the Debian packages of those names.
#
# Every format gets the same figures. An output file is a page, a Markdown file or the one
# JSON document; bytes written count the console's too.
# 1. Wall time: helpforge against `cp -r --reflink=never` of what it wrote, each into a
#    fresh directory, removal and `sync` outside the timed part, standard output to a file;
#    RUNS pairs, the order alternating within the pair; the medians and their ratio, against
#    1.0 on "large" and 1.2 on "worst" for the formats that write directories, 1.2 on both for
#    the classic run without options; JSON's time against the site's, at most half on "large".
#    For the formats that write directories, in the same interleaved runs, the time of writing
#    the same files from memory (bench/write_from_memory, with one thread and with two, which
#    times its own writing: loading them is left out), and the format's time against each; the
#    site's on "large" against 1.15 times the two threads' time.
# 2. System calls (strace -c -f) per output file; for the classic pages and the site against
#    8 per output file + 1 per 32 KiB read or written + 200.
# 3. Peak memory (maximum resident set size, /usr/bin/time -v) against 16 MiB (on "worst",
#    every format but the classic pages: 32 MiB).
# 4. Instructions (callgrind): per byte written (JSON on "large" against 25), and the ratio of
#    size 4N to size N, for every format and for the generator, against 4.4.
# 5. The lookup: `--show` of one keyword of "large" (size 4N) against `cat` of the help file to
#    /dev/null, RUNS pairs with a warm cache, the medians and their ratio, against 5; and
#    `--search` of three queries, the median wall time against 100 ms, with its instructions.
# 6. Where Hugo is installed (the Debian package `hugo`): a static-site generator with minimal
#    templates over the Markdown export of "large" (size 4N), its index as the section's page,
#    against the site of the same file, RUNS pairs; one more line for comparison, no target.
#    Fewer pages than topics rendered is a failure: the comparison would say nothing.
#
# Exits 0 when everything ran (a missed target is reported, not an error); 1 when something
# failed to run.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [RUNS]" >&2
  exit 1
fi
build=$(cd "$1" && pwd)
runs=${2:-11}
large_n=${LARGE_N:-2000}
worst_n=${WORST_N:-5461}
conv=$build/helpforge
gen=$build/bench/make_bench_helpfile
memory_writer=$build/bench/write_from_memory
for tool in "$conv" "$gen" "$memory_writer"; do
  [ -x "$tool" ] || { echo "missing $tool (build the tests in $build)" >&2; exit 1; }
done
for tool in strace valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

bytes_of() { find "$@" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}'; }
verdict() {  # verdict NAME VALUE LIMIT: "ok", or "MISSED" and NAME kept in the list of misses
  if awk -v v="$2" -v l="$3" 'BEGIN {exit !(v <= l)}'; then
    echo "ok"
  else
    echo "$1" >>"$work/missed"
    echo "MISSED"
  fi
}

. "$(dirname "$0")/formats.sh"

# Runs the converter on $1 in the empty directory $2, standard output to console.txt there.
convert() { (cd "$2" && exec "$conv" "${fmt_args[@]}" "$1" >console.txt); }

# What a conversion in $1 wrote: the JSON document, or else the only directory there.
output_of() {
  if [ -f "$1/out.json" ]; then
    echo "$1/out.json"
  else
    find "$1" -mindepth 1 -maxdepth 1 -type d -print -quit
  fi
}

# paired COMMAND...: RUNS paired timings of COMMAND... (given a fresh directory as its last
# argument) against `cp -r --reflink=never "$out"`, each into a fresh directory; sets t_conv
# and t_cp to the medians and ratio to theirs. Where $out is a directory, the same rounds time
# writing it from memory with one thread and with two, and set t_mem1 and t_mem2.
paired() {
  paired_command=("$@")
  if [ -d "$out" ]; then
    interleaved paired_conversion paired_copy paired_memory_one paired_memory_two
    t_mem1=$t_c
    t_mem2=$t_d
  else
    interleaved paired_conversion paired_copy
  fi
  t_conv=$t_a
  t_cp=$t_b
  ratio=$(awk -v a="$t_conv" -v b="$t_cp" 'BEGIN {printf "%.3f", a / b}')
}
paired_conversion() { "${paired_command[@]}" "$1" >/dev/null; }
paired_copy() { rmdir "$1" && cp -r --reflink=never "$out" "$1"; }
paired_memory_one() { rmdir "$1" && "$memory_writer" 1 "$out" "$1" >"$work/own-time"; }
paired_memory_two() { rmdir "$1" && "$memory_writer" 2 "$out" "$1" >"$work/own-time"; }

echo "== generating (large N=$large_n, worst N=$worst_n)"
declare -A file
for kind in large worst; do
  n=$large_n
  [ "$kind" = worst ] && n=$worst_n
  for size in "$n" $((4 * n)); do
    file[$kind-$size]=$work/$kind-$size.tph
    "$gen" "$kind" "$size" "${file[$kind-$size]}"
    printf '%s %6s: %9d bytes\n' "$kind" "$size" "$(stat -c %s "${file[$kind-$size]}")"
  done
done

declare -A t_json=() t_site_of=()
for format in "${formats[@]}"; do
format_args "$format"
for kind in large worst; do
  n=$large_n
  [ "$kind" = worst ] && n=$worst_n
  size=$((4 * n))
  input=${file[$kind-$size]}
  echo
  echo "== $format: $kind, size $size"

  ref=$work/ref-$format-$kind
  mkdir "$ref"
  convert "$input" "$ref"
  out=$(output_of "$ref")
  pages=$(find "$out" -type f | wc -l)
  written=$(($(bytes_of "$out") + $(stat -c %s "$ref/console.txt")))
  inbytes=$(stat -c %s "$input")
  printf 'output: %d files, %d bytes written (output and console), %d bytes read\n' \
    "$pages" "$written" "$inbytes"

  # 1. Wall time, paired.
  run=$work/run
  paired convert "$input"
  # The targets: the formats that write directories at most 1.0 on "large" and 1.2 on
  # "worst", the classic run without options 1.2 on both; JSON's is set against the site's
  # time below, as copying one file says little of a conversion.
  limit=
  case $format in
    classic) limit=1.2 ;;
    option-classic | site | markdown) limit=1.0; [ "$kind" = worst ] && limit=1.2 ;;
    json) t_json[$kind]=$t_conv ;;
  esac
  [ "$format" = site ] && t_site_of[$kind]=$t_conv
  if [ -n "$limit" ]; then
    echo "wall time: helpforge $t_conv s, cp -r $t_cp s (medians of $runs): ratio $ratio (target <= $limit: $(verdict "$format $kind wall time" "$ratio" "$limit"))"
  else
    echo "wall time: helpforge $t_conv s, cp -r $t_cp s (medians of $runs): ratio $ratio (no target)"
  fi
  if [ -d "$out" ]; then
    r1=$(awk -v a="$t_conv" -v b="$t_mem1" 'BEGIN {printf "%.3f", a / b}')
    r2=$(awk -v a="$t_conv" -v b="$t_mem2" 'BEGIN {printf "%.3f", a / b}')
    target="no target"
    [ "$format" = site ] && [ "$kind" = large ] &&
      target="target <= 1.15 against two: $(verdict "site large wall time against writing from memory" "$r2" 1.15)"
    echo "from memory: writing the same files with one thread $t_mem1 s, with two $t_mem2 s (medians of $runs): helpforge takes $r1 and $r2 times those ($target)"
  fi
  if [ "$format" = json ] && [ -n "${t_site_of[$kind]:-}" ]; then
    half=$(awk -v j="$t_conv" -v s="${t_site_of[$kind]}" 'BEGIN {printf "%.3f", j / s}')
    if [ "$kind" = large ]; then
      echo "wall time against the site's: $half (target <= 0.5: $(verdict "json $kind time against the site" "$half" 0.5))"
    else
      echo "wall time against the site's: $half (no target)"
    fi
  fi

  # 2. System calls.
  mkdir "$run"
  (cd "$run" && exec strace -c -f -o "$work/strace.txt" "$conv" "${fmt_args[@]}" "$input" >console.txt)
  calls=$(awk '$NF == "total" {print $4 + 0}' "$work/strace.txt")
  rm -rf "$run"
  per_file=$(awk -v c="$calls" -v p="$pages" 'BEGIN {printf "%.2f", c / p}')
  case $format in
    classic | option-classic | site)
      budget=$((8 * pages + (inbytes + written + 32767) / 32768 + 200))
      printf 'system calls: %d, %s per output file; budget %d (target: %s)\n' "$calls" \
        "$per_file" "$budget" "$(verdict "$format $kind system calls" "$calls" "$budget")"
      ;;
    *) printf 'system calls: %d, %s per output file (no target)\n' "$calls" "$per_file" ;;
  esac

  # 3. Peak memory.
  mkdir "$run"
  (cd "$run" && exec /usr/bin/time -v -o "$work/time.txt" "$conv" "${fmt_args[@]}" "$input" >console.txt)
  rss=$(awk -F: '/Maximum resident set size/ {print $2 + 0}' "$work/time.txt")
  user=$(awk -F: '/User time \(seconds\)/ {print $2 + 0}' "$work/time.txt")
  system=$(awk -F: '/System time \(seconds\)/ {print $2 + 0}' "$work/time.txt")
  rm -rf "$run"
  printf 'user time: %s s, system time: %s s (one run)\n' "$user" "$system"
  # Outside the classic run "worst" holds the most topics a body allows, each named in the
  # contents, the tables or the search data: it may take twice the memory.
  limit=16384
  [ "$format" != classic ] && [ "$kind" = worst ] && limit=32768
  printf 'peak memory: %d KiB (target <= %d KiB: %s)\n' "$rss" "$limit" "$(verdict "$format $kind peak memory" "$rss" "$limit")"
done
done

# 4. Instructions.
echo
echo "== instructions (callgrind)"
# instructions COMMAND...: the number of instructions the command ran; its standard output
# goes to stdout.txt in the current directory.
# A command that fails there stops the bench: its count would be that of a run cut short.
instructions() {
  if ! valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$work/cg.log" "$@" \
    >stdout.txt; then
    echo "failed under callgrind: $*" >&2
    return 1
  fi
  awk '/Collected :/ {print $NF}' "$work/cg.log"
}
# The generator does not depend on the format: measured once for each kind.
for kind in large worst; do
  n=$large_n
  [ "$kind" = worst ] && n=$worst_n
  declare -A gir=()
  for size in "$n" $((4 * n)); do
    run=$work/run
    mkdir "$run"
    gir[$size]=$(cd "$run" && instructions "$gen" "$kind" "$size" "$run/scratch.tph")
    rm -rf "$run"
    printf 'generator %s %6s: %13d instructions\n' "$kind" "$size" "${gir[$size]}"
  done
  g=$(awk -v a="${gir[$((4 * n))]}" -v b="${gir[$n]}" 'BEGIN {printf "%.3f", a / b}')
  echo "generator $kind 4N/N: $g (target <= 4.4: $(verdict "$kind generator growth" "$g" 4.4))"
done
for format in "${formats[@]}"; do
format_args "$format"
for kind in large worst; do
  n=$large_n
  [ "$kind" = worst ] && n=$worst_n
  declare -A ir=()
  for size in "$n" $((4 * n)); do
    run=$work/run
    mkdir "$run"
    ir[$size]=$(cd "$run" && instructions "$conv" "${fmt_args[@]}" "${file[$kind-$size]}")
    out=$(output_of "$run")
    written=$(($(bytes_of "$out") + $(stat -c %s "$run/stdout.txt")))
    rm -rf "$run"
    per_byte=$(awk -v i="${ir[$size]}" -v w="$written" 'BEGIN {printf "%.1f", i / w}')
    if [ "$format" = json ] && [ "$kind" = large ]; then
      printf '%s %s %6s: helpforge %13d instructions, %s per byte written (target <= 25: %s)\n' \
        "$format" "$kind" "$size" "${ir[$size]}" "$per_byte" \
        "$(verdict "json large $size instructions per byte" "$per_byte" 25)"
    else
      printf '%s %s %6s: helpforge %13d instructions, %s per byte written\n' \
        "$format" "$kind" "$size" "${ir[$size]}" "$per_byte"
    fi
  done
  r=$(awk -v a="${ir[$((4 * n))]}" -v b="${ir[$n]}" 'BEGIN {printf "%.3f", a / b}')
  echo "$format $kind 4N/N: helpforge $r (target <= 4.4: $(verdict "$format $kind helpforge growth" "$r" 4.4))"
done
done

# 5. The lookup: --show of one keyword on "large" against reading the whole help file with
# cat, both to /dev/null, paired and warm. It reads the tables and one topic, not the file.
echo
input=${file[large-$((4 * large_n))]}
keywords=$("$conv" --list "$input" | wc -l)
keyword=$("$conv" --list "$input" | sed -n "$((keywords / 2 + 1))p")
echo "== lookup: --show '$keyword' on large, size $((4 * large_n)) ($keywords keywords)"
show() { "$conv" --show "$keyword" --pick 1 "$input" >/dev/null; }
show || { echo "--show '$keyword' failed" >&2; exit 1; }
cat "$input" >/dev/null
: >"$work/t-show"
: >"$work/t-cat"
for ((i = 0; i < runs; i++)); do
  order="show cat"
  ((i % 2 == 0)) || order="cat show"
  for which in $order; do
    start=$EPOCHREALTIME
    if [ "$which" = show ]; then show; else cat "$input" >/dev/null; fi
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.6f\n", e - s}' >>"$work/t-$which"
  done
done
t_show=$(median <"$work/t-show")
t_cat=$(median <"$work/t-cat")
ratio=$(awk -v a="$t_show" -v b="$t_cat" 'BEGIN {printf "%.3f", a / b}')
echo "wall time: --show $t_show s, cat $t_cat s (medians of $runs): ratio $ratio (target <= 5: $(verdict "lookup wall time" "$ratio" 5))"

# --search reads every topic's text: a word of many topics, one of a table's numbers with a
# word of the text, and words that no topic holds all of, each against 100 ms, with its
# instructions.
echo "== lookup: --search on large, size $((4 * large_n))"
for words in "Write" "error 150" "procedure overflow qqq"; do
  "$conv" --search "$words" "$input" >/dev/null || [ $? -eq 16 ] ||
    { echo "--search '$words' failed" >&2; exit 1; }
  : >"$work/t-search"
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    "$conv" --search "$words" "$input" >/dev/null || true
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN {printf "%.6f\n", e - s}' >>"$work/t-search"
  done
  t_search=$(median <"$work/t-search")
  ir_search=$(cd "$work" && instructions "$conv" --search "$words" "$input")
  ms=$(awk -v t="$t_search" 'BEGIN {printf "%.0f", t * 1000}')
  echo "--search '$words': $t_search s (median of $runs), $ir_search instructions (target <= 100 ms: $(verdict "--search '$words' wall time" "$ms" 100))"
done

if command -v hugo >/dev/null; then
  echo
  echo "== hugo over the Markdown export: large, size $((4 * large_n))"
  site=$work/hugo
  mkdir -p "$site/content" "$site/layouts/_default"
  printf 'baseURL = "http://localhost/"\ndisableKinds = ["taxonomy", "term", "RSS", "sitemap"]\n[markup.goldmark.renderer]\nunsafe = true\n' \
    >"$site/hugo.toml"
  printf '<!doctype html><title>{{ .Title }}</title>{{ .Content }}\n' \
    >"$site/layouts/_default/single.html"
  printf '<!doctype html><title>{{ .Title }}</title>{{ range .Pages }}<a href="{{ .RelPermalink }}">{{ .Title }}</a>{{ end }}\n' \
    >"$site/layouts/_default/list.html"
  "$conv" -q -f markdown -o "$site/content/help" "$input"
  # To Hugo a folder holding index.md is one page and its resources: the export's index would
  # make the whole export one page. As _index.md it is the section's page, over a page per topic.
  mv "$site/content/help/index.md" "$site/content/help/_index.md"
  hugo_run() { hugo --quiet --source "$site" --destination "$1/public" >/dev/null; }
  hugo_run "$work"
  hugo_pages=$(find "$work/public" -type f -name '*.html' | wc -l)
  rm -rf "$work/public"
  if [ "$hugo_pages" -lt $((4 * large_n)) ]; then
    echo "hugo rendered $hugo_pages pages, not one per topic" >&2
    exit 1
  fi
  site_run() { (cd "$1" && exec "$conv" -q --format site "$input" >/dev/null); }
  interleaved hugo_run site_run
  t_hugo=$t_a
  t_site=$t_b
  ratio=$(awk -v a="$t_hugo" -v b="$t_site" 'BEGIN {printf "%.2f", a / b}')
  echo "wall time: hugo $t_hugo s ($hugo_pages pages), helpforge --format site $t_site s (medians of $runs): hugo takes $ratio times the site's (no target)"
fi

echo
if [ -s "$work/missed" ]; then
  echo "missed:"
  sed 's/^/  /' "$work/missed"
else
  echo "all targets met"
fi
