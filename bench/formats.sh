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
