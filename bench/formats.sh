# Shared by run.sh and compare.sh: the formats measured and the options each is run with, and
# the median of numbers on standard input. Sourced, not run.

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# The formats measured, each with the same method; FORMATS="site" measures one alone. An
# export writes into the directory it runs in, as a conversion does.
# "option-classic" is the classic pages written in option mode (`-f classic -o DIR`).
read -r -a formats <<<"${FORMATS:-classic option-classic site markdown json}"
format_args() {  # format_args FORMAT: sets fmt_args to the converter's options for it
  case $1 in
    classic) fmt_args=() ;;
    option-classic) fmt_args=(-q -f classic -o out) ;;
    site) fmt_args=(-q --format site) ;;
    markdown) fmt_args=(-q -f markdown -o out) ;;
    json) fmt_args=(-q -f json -o out.json) ;;
    *) echo "unknown format '$1' (classic, option-classic, site, markdown or json)" >&2; exit 1 ;;
  esac
}
# A misspelt format fails here, not after the minutes spent on the ones before it.
for format in "${formats[@]}"; do format_args "$format"; done
fmt_args=()

# interleaved A B [C D]: RUNS timings of each of the commands A, B... (functions or programs), a
# round at a time, the order turning by one from round to round (with two: a b, b a, a b...),
# each given a fresh empty directory ($work/run) as its one argument, with the removal and
# `sync` outside the timing; sets t_a, t_b (t_c, t_d) to their medians. Needs `work` and `runs`.
# Where a function `prepare_run` is defined, it is given that directory before each run,
# outside the timing too. A command that times itself writes its seconds to "$work/own-time";
# that figure then stands for the run instead of the time around it.
interleaved() {
  local i k which start end commands=("$@") names=(a b c d)
  local n=${#commands[@]}
  for ((k = 0; k < n; k++)); do : >"$work/t-${names[k]}"; done
  for ((i = 0; i < runs; i++)); do
    for ((k = 0; k < n; k++)); do
      which=$(((i + k) % n))
      rm -rf "$work/run"
      mkdir "$work/run"
      if declare -F prepare_run >/dev/null; then prepare_run "$work/run"; fi
      : >"$work/own-time"
      sync
      start=$EPOCHREALTIME
      "${commands[which]}" "$work/run"
      end=$EPOCHREALTIME
      if [ -s "$work/own-time" ]; then
        cat "$work/own-time"
      else
        awk -v s="$start" -v e="$end" 'BEGIN {printf "%.6f\n", e - s}'
      fi >>"$work/t-${names[which]}"
    done
  done
  rm -rf "$work/run" "$work/own-time"
  for ((k = 0; k < n; k++)); do
    printf -v "t_${names[k]}" '%s' "$(median <"$work/t-${names[k]}")"
  done
}
