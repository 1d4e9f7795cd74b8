# Shared by the manifests: the fixed set of help files, a run recorded as checksums, and the
# comparison with (or rewriting of) a committed manifest. Sourced, not run.
#
#   manifest_begin NAME BUILD_DIR [--update]   prepare the inputs (sets $work, $conv, $inputs)
#   record RUN CWD_INPUT ARG...                run the converter and print its block of lines
#   manifest_end                               compare with, or rewrite, NAME.sha256

manifest_begin() {
  if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 BUILD_DIR [--update]" >&2
    exit 2
  fi
  manifest_name=$1
  manifest_update=${3:-}
  here=$(cd "$(dirname "$0")" && pwd)
  root=$(cd "$here/../.." && pwd)
  build=$(cd "$2" && pwd)
  committed=$here/$manifest_name.sha256
  conv=$build/helpforge

  work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-manifest.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  inputs=$work/inputs
  mkdir "$inputs" "$work/hostile"

  # The inputs, each under the name it is converted by: the name shows in the output, so it
  # must not depend on where the tree lies.
  cp "$root/examples/HELPFORGE.TPH" "$inputs/HELPFORGE.TPH"
  # Of the largest hostile files, the one with every table full: the three of 65535 pages take
  # most of a minute each and add nothing the others do not cover.
  "$build/tests/reliability/make_hostile_helpfiles" "$work/hostile" >/dev/null
  cp "$work/hostile/TABLES.TPH" "$inputs/TABLES.TPH"
  for kind in large worst; do
    "$build/bench/make_bench_helpfile" "$kind" 40 "$inputs/bench-$kind.tph"
  done
  local seed
  for seed in "$root"/tests/fuzz/corpus/fuzz_conversion/* "$root"/tests/fuzz/regressions/fuzz_conversion/*; do
    cp "$seed" "$inputs/fuzz-$(basename "$seed").tph"
  done
}

# The inputs' names, in a fixed order.
manifest_inputs() {
  (cd "$inputs" && LC_ALL=C ls)
}

# One block of lines per run: the exit code, the two streams, and every file written (a run of
# thousands of files as one sum over the listing of its files). INPUT (or "-" for none) is
# copied into the run's directory first and left out of the listing.
record() {
  local name=$1 input=$2
  shift 2
  local run=$work/runs/$name
  mkdir -p "$run/cwd"
  if [ "$input" != - ]; then
    cp "$inputs/$input" "$run/cwd/$input"
  fi
  local code=0
  (cd "$run/cwd" && exec "$conv" "$@" >"$run/stdout" 2>"$run/stderr" </dev/null) || code=$?
  echo "$name exit $code"
  echo "$name stdout $(sha256sum <"$run/stdout" | cut -d' ' -f1)"
  echo "$name stderr $(sha256sum <"$run/stderr" | cut -d' ' -f1)"
  local listing=$run/listing
  (cd "$run/cwd" && find . -type f ! -name "$input" -print0 | LC_ALL=C sort -z |
    xargs -0 -r sha256sum) >"$listing"
  local count
  count=$(wc -l <"$listing")
  if [ "$count" -le 64 ]; then
    sed "s|^\([0-9a-f]*\)  \./|$name file \1 |" "$listing"
  else
    echo "$name files $count $(sha256sum <"$listing" | cut -d' ' -f1)"
  fi
}

# Reads the manifest just made on standard input.
manifest_end() {
  cat >"$work/manifest"
  if [ "$manifest_update" = "--update" ]; then
    cp "$work/manifest" "$committed"
    echo "$manifest_name manifest: written, $(wc -l <"$committed") lines"
    exit 0
  fi
  if ! diff -u "$committed" "$work/manifest" >"$work/diff"; then
    echo "$manifest_name manifest: the output differs from the committed manifest" >&2
    head -n 60 "$work/diff" >&2
    exit 1
  fi
  echo "$manifest_name manifest: $(wc -l <"$committed") lines match"
}
