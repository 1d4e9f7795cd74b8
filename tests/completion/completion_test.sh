#!/usr/bin/env bash
# Drives the bash completion of helpforge as readline would: COMP_WORDS, COMP_CWORD, COMP_LINE
# and COMP_POINT set for a line, the completion function called, COMPREPLY compared.
#
#   completion_test.sh HELPFORGE MAKE_FIXTURE COMPLETION_FILE
#
# Exits 77 (skipped) without the bash-completion package.
set -uo pipefail
# The expected completions are literal shell words: single quotes keep them so.
# shellcheck disable=SC2016

program=$1
make_fixture=$2
completion=$3
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "no bash-completion installed" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/helpforge-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir 'my dir' other
"$make_fixture" 'my dir/KEYS.TPH' || exit 1
cp 'my dir/KEYS.TPH' GUIDE.TPH
touch notes.txt other/INNER.tph

# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"

failures=0

# check WORD... -- EXPECTED...: completes the last WORD (as typed, quotes and backslashes
# kept; "" for a new word) of the line WORD..., or the word number $at when it is set, and
# compares the sorted COMPREPLY with EXPECTED.
check() {
  COMP_WORDS=()
  while [[ $1 != -- ]]; do
    COMP_WORDS+=("$1")
    shift
  done
  shift
  COMP_WORDS[0]=$program
  COMP_CWORD=${at:-$((${#COMP_WORDS[@]} - 1))}
  COMP_LINE="${COMP_WORDS[*]}"
  local before=("${COMP_WORDS[@]:0:COMP_CWORD+1}")
  local prefix="${before[*]}"
  COMP_POINT=${#prefix}
  COMPREPLY=()
  _helpforge helpforge "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got expected
  got=$(printf '%s\n' "${COMPREPLY[@]+"${COMPREPLY[@]}"}" | LC_ALL=C sort)
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  if [[ $got != "$expected" ]]; then
    echo "FAILED: '$COMP_LINE' (word $COMP_CWORD)" >&2
    echo "  expected: $(printf '[%s] ' "$@")" >&2
    echo "  got:      $(printf '[%s] ' "${COMPREPLY[@]+"${COMPREPLY[@]}"}")" >&2
    failures=$((failures + 1))
  fi
}

# Options and their values.
check helpforge --sh -- --show
check helpforge --l -- --lang --layout --list
check helpforge --br -- --browse
check helpforge --browse '' -- GUIDE.TPH 'my dir' other
check helpforge --browse GUIDE.TPH --show Wri -- 'Wri\*' Write 'Write\ Line' WriteLn
check helpforge -f site --layout '' -- flow screen
check helpforge --layout s -- screen
check helpforge -f '' -- classic site markdown json
check helpforge --format m -- markdown
check helpforge --pick '' --
check helpforge --se -- --search
check helpforge --la -- --lang --layout
check helpforge --lang '' -- de en es fr it nl
check helpforge --lang e -- en es
check helpforge --lang=f -- fr
check helpforge --j -- --jobs
check helpforge -f site -j '' -- 1 2 3
check helpforge --jobs=2 -- 2
# A search is free words: no file, keyword or option is offered for them, and its words are
# never taken for the help file.
check helpforge -i GUIDE.TPH --search '' --
check helpforge -i GUIDE.TPH --search Wri --
check helpforge --search Write GUIDE.TPH --show Wri -- 'Wri\*' Write 'Write\ Line' WriteLn
check helpforge --lang de GUIDE.TPH --show Wri -- 'Wri\*' Write 'Write\ Line' WriteLn

# Help files, for the file argument and for -i: directories to go on, no other files.
check helpforge --list '' -- GUIDE.TPH 'my dir' other
check helpforge -i oth -- other
check helpforge -i other/ -- other/INNER.tph

# Keywords of the file named anywhere on the line, quoted for the shell.
check helpforge -q GUIDE.TPH --show Wri -- 'Wri\*' Write 'Write\ Line' WriteLn
at=2 check helpforge --show Write GUIDE.TPH -- Write 'Write\ Line' WriteLn
check helpforge --layout flow GUIDE.TPH --show Write -- Write 'Write\ Line' WriteLn
check helpforge -i GUIDE.TPH --show '$' -- '\$DEFINE'
check helpforge -i GUIDE.TPH --show '{' -- '\{\$I+\}'
check helpforge -i GUIDE.TPH --show it -- "it\\'s"
check helpforge -i GUIDE.TPH --show É -- Évian
# A method's keyword as stored and as Object.Method.
check helpforge -i GUIDE.TPH --show Pa -- 'Paint\,TPanel'
check helpforge -i GUIDE.TPH --show TPanel. -- TPanel.Paint
check helpforge -i GUIDE.TPH --show 'wRITE\ l' -- 'Write\ Line'
check helpforge -i GUIDE.TPH --show "'Write L" -- 'Write\ Line'
check helpforge --input=GUIDE.TPH --show W -- 'Wri\*' Write 'Write\ Line' WriteLn
check helpforge -q -i 'my\ dir/KEYS.TPH' --show '\{' -- '\{\$I+\}'
check helpforge -q -i "'my dir/KEYS.TPH'" --show '\$' -- '\$DEFINE'
check helpforge -q -i '"my dir"/KEYS.TPH' --show '\$D' -- '\$DEFINE'
# No help file on the line, or one that is not there: nothing to offer.
check helpforge --show W --
check helpforge -i NONE.TPH --show W --

# A keyword is never run: each completion, read back by the shell as one word, is the
# keyword itself.
COMPREPLY=()
COMP_WORDS=("$program" -i GUIDE.TPH --show '')
COMP_CWORD=4
COMP_LINE="helpforge -i GUIDE.TPH --show "
COMP_POINT=${#COMP_LINE}
_helpforge helpforge '' --show
mapfile -t listed < <("$program" --list GUIDE.TPH)
listed+=(TPanel.Paint)  # the method's keyword Paint,TPanel as it is typed too
[[ ${#COMPREPLY[@]} == "${#listed[@]}" ]] || { echo "FAILED: not every keyword offered" >&2; failures=$((failures + 1)); }
for quoted in "${COMPREPLY[@]}"; do
  declare -a back="($quoted)"
  found=no
  for keyword in "${listed[@]}"; do
    [[ ${#back[@]} == 1 && ${back[0]} == "$keyword" ]] && found=yes
  done
  [[ $found == yes ]] || { echo "FAILED: '$quoted' does not read back as a keyword" >&2; failures=$((failures + 1)); }
done

if ((failures > 0)); then
  echo "$failures completion check(s) failed" >&2
  exit 1
fi
echo "all completion checks passed"
