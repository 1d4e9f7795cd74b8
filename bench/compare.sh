#!/usr/bin/env bash
# Compares the wall time of two builds' helpforge on the same "large" help file, for each
# format. On a machine others load too, timings taken minutes apart differ by more than the
# change being measured; here the two binaries run interleaved in one loop, a pair at a time
# with the order alternating (old, new, new, old...), so both see the same load.
#
#   bench/compare.sh OLD_BUILD NEW_BUILD [RUNS]
#
# OLD_BUILD and NEW_BUILD are Release builds (each holds helpforge; the generator,
# bench/make_bench_helpfile, is taken from NEW_BUILD, or OLD_BUILD when NEW_BUILD has none).
# RUNS (default 11) is the number of timed runs of each. LARGE_N (default 2000) sets the size
# as in run.sh (the file timed has 4N topics); FORMATS (default "classic option-classic site
# markdown json") the formats compared.
#
# Each run goes into a fresh directory, removal and `sync` outside the timed part, standard
# output to a file. With RERUN=1 it goes into the output of an untimed run before it instead,
# with a file of the user's own in each directory written (a CNAME), as a reader converts the
# same file again. Prints, per format, the median of each build, the ratio new / old, and
# whether the two wrote the same output.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_BUILD NEW_BUILD [RUNS]" >&2
  exit 1
fi
old_build=$(cd "$1" && pwd)
new_build=$(cd "$2" && pwd)
runs=${3:-11}
large_n=${LARGE_N:-2000}
declare -A conv=([old]=$old_build/helpforge [new]=$new_build/helpforge)
for which in old new; do
  [ -x "${conv[$which]}" ] || { echo "missing ${conv[$which]}" >&2; exit 1; }
done
gen=$new_build/bench/make_bench_helpfile
[ -x "$gen" ] || gen=$old_build/bench/make_bench_helpfile
[ -x "$gen" ] || { echo "missing bench/make_bench_helpfile in $new_build and $old_build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT


. "$(dirname "$0")/formats.sh"

# convert WHICH INPUT DIR: the build WHICH's helpforge on INPUT in the empty directory DIR,
# standard output to console.txt there.
convert() { (cd "$3" && exec "${conv[$1]}" "${fmt_args[@]}" "$2" >console.txt); }

size=$((4 * large_n))
input=$work/large-$size.tph
"$gen" large "$size" "$input"
echo "== large, size $size: $(stat -c %s "$input") bytes; old $old_build, new $new_build"

for format in "${formats[@]}"; do
  format_args "$format"
  # One run of each untimed: it warms the cache and gives the outputs to compare.
  for which in old new; do
    rm -rf "$work/ref-$which"
    mkdir "$work/ref-$which"
    convert "$which" "$input" "$work/ref-$which" ||
      { echo "$format: the $which build's helpforge failed" >&2; exit 1; }
  done
  same="same output"
  diff -rq "$work/ref-old" "$work/ref-new" >/dev/null || same="outputs differ"
  rm -rf "$work/ref-old" "$work/ref-new"

  if [ "${RERUN:-0}" = 1 ]; then
    prepare_run() {
      convert new "$input" "$1"
      for written in "$1"/*/; do
        [ -d "$written" ] && echo docs.example.org >"$written/CNAME"
      done
      return 0
    }
  fi
  old_run() { convert old "$input" "$1"; }
  new_run() { convert new "$input" "$1"; }
  interleaved old_run new_run
  t_old=$t_a
  t_new=$t_b
  ratio=$(awk -v a="$t_new" -v b="$t_old" 'BEGIN {printf "%.3f", a / b}')
  printf '%-8s old %s s, new %s s (medians of %d): new / old %s (%s)\n' "$format" "$t_old" \
    "$t_new" "$runs" "$ratio" "$same"
done
