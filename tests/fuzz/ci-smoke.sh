#!/bin/sh
# Builds the fuzz targets with clang, runs each over its committed corpus and its regression
# inputs, then fuzzes each for a bounded time. Any finding fails the script.
#
#   tests/fuzz/ci-smoke.sh [BUILD_DIR]        (default build-ci-fuzz; FUZZ_SECONDS=60 per target)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build-ci-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)

generator=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" $generator -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHELPFORGE_FUZZ=ON -DHELPFORGE_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_conversion fuzz_decoder fuzz_highlight fuzz_lookup

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

for target in fuzz_conversion fuzz_decoder fuzz_highlight fuzz_lookup; do
  binary="$build/tests/fuzz/$target"
  corpus="$here/corpus/$target"
  # The lookup reads the same help files as a conversion.
  [ "$target" = fuzz_lookup ] && corpus="$here/corpus/fuzz_conversion"
  regressions="$here/regressions/$target"
  echo "== $target: committed corpus and regression inputs"
  # Each input runs once; libFuzzer exits nonzero on a crash, a leak or a sanitizer report.
  set -- "$corpus"/*
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then set -- "$@" "$regressions"/*; fi
  "$binary" -runs=1 "$@" 2>"$scratch/$target.replay.log" || {
    cat "$scratch/$target.replay.log"
    exit 1
  }
  echo "== $target: fuzzing for ${seconds}s"
  mkdir -p "$scratch/$target"
  cp "$corpus"/* "$scratch/$target/"
  "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=60 -dict="$here/tph.dict" \
    -artifact_prefix="$scratch/$target-" -print_final_stats=1 "$scratch/$target" \
    2>"$scratch/$target.fuzz.log" || {
    tail -n 60 "$scratch/$target.fuzz.log"
    for artifact in "$scratch/$target"-*; do
      [ -e "$artifact" ] && echo "finding: $artifact ($(od -An -tx1 "$artifact" | head -c 400))"
    done
    exit 1
  }
  grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units" "$scratch/$target.fuzz.log" || true
done
echo "fuzz smoke: no findings"
