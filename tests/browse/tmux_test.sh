#!/usr/bin/env bash
# The browser end to end: the real program in tmux, keys sent and the screen read back with
# capture-pane, each step waiting for the text it expects (never a fixed sleep). Skipped (77)
# where tmux is missing, unless HELPFORGE_REQUIRE_TMUX is set, as CI sets it.
#   tmux_test.sh HELPFORGE HELPFILE
set -euo pipefail
program=$1
helpfile=$2

if ! command -v tmux >/dev/null 2>&1; then
  if [ -n "${HELPFORGE_REQUIRE_TMUX:-}" ]; then
    echo "tmux is required here (HELPFORGE_REQUIRE_TMUX) and missing" >&2
    exit 1
  fi
  echo "tmux is not installed: skipped"
  exit 77
fi

# A server of our own, so that no session of the user's is touched.
socket="helpforge-browse-test-$$"
scratch=$(mktemp -d)
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

failures=0
screen() { tmux_ capture-pane -p -t browse; }

# Waits until the screen shows TEXT (a fixed string), or fails the step after a timeout.
expect() {
  local text=$1 step=$2
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    if screen | grep -qF -- "$text"; then return 0; fi
    tmux_ has-session -t browse 2>/dev/null || break
    sleep 0.05
  done
  echo "FAIL: $step: no '$text' on the screen:" >&2
  screen >&2 || true
  failures=$((failures + 1))
  return 1
}

keys() { tmux_ send-keys -t browse "$@"; }

# The browser runs in a shell that, when it ends, says how and whether the terminal is back
# as it was (the settings of the line before and after).
start() {
  local size=$1
  shift
  tmux_ kill-session -t browse 2>/dev/null || true
  cat >"$scratch/run.sh" <<SCRIPT
stty -g >"$scratch/before"
# Job control, as an interactive shell has it: the program a job of its own that Ctrl-Z stops
# and fg continues. Its own process id is kept for the signals the test sends it.
set -m
bash -c 'echo \$\$ >"$scratch/pid"; exec "\$0" "\$@"' "$program" "\$@" "$helpfile"
code=\$?
while [ \$code = 148 ]; do
  echo "suspended; Enter goes on"
  read -r _
  fg
  code=\$?
done
stty -g >"$scratch/after"
if cmp -s "$scratch/before" "$scratch/after"; then restored=yes; else restored=no; fi
clear
echo "ended with \$code, terminal restored: \$restored"
sleep 600
SCRIPT
  tmux_ new-session -d -s browse -x "${size%x*}" -y "${size#*x}" \
    "TERM=xterm-256color LANG=C.UTF-8 ${environment:-} bash $scratch/run.sh $*"
}

# Open, follow a link, go back to it.
start 80x24 --browse
expect "The topics of this manual" "open on the contents topic" || true
expect "Tab link" "the status line shows the keys" || true
keys Tab Tab Enter
expect "The output directory holds one page" "follow the second link" || true
keys BSpace
expect "The topics of this manual" "back to the contents" || true
keys Enter
expect "The output directory holds one page" "back keeps the link selected" || true
keys q
expect "ended with 0, terminal restored: yes" "q quits with 0, the terminal restored" || true

# Search with a typo, open the hit with its words marked, the next mark.
start 80x24 --browse
expect "The topics of this manual" "open again" || true
keys / e x i t t Space c o d e s
expect "Search: exitt codes" "the prompt shows what is typed" || true
keys Enter
expect "Exit codes" "the search lists its hit" || true
keys Enter
expect "its exit code tells" "the hit opens" || true
expect "next/previous mark" "the words found are marked" || true
keys n
expect "word 2 of" "n goes to the next mark and counts it" || true
keys C-c
expect "ended with 130, terminal restored: yes" "Ctrl-C ends with 130" || true

# The index narrowed as typed, and a resize laying the page out again.
start 80x24 --browse --show usage
expect "Running HelpForge" "--show opens the keyword's topic" || true
keys i n i b
expect "nibbles" "the index narrowed to what is typed" || true
if screen | grep -qF "signature"; then
  echo "FAIL: the filter left 'signature' in the index" >&2
  failures=$((failures + 1))
fi
keys Escape
expect "Running HelpForge" "Esc closes the index" || true
tmux_ resize-window -t browse -x 40 -y 20
expect "Running HelpForge  │ Tab" "after a resize the status line fits the window" || true
tmux_ resize-window -t browse -x 12 -y 3
expect "Too small" "a window too small says so" || true
tmux_ resize-window -t browse -x 80 -y 24
expect "Running HelpForge" "large again, the page is back" || true
keys q
expect "ended with 0, terminal restored: yes" "q quits after the resizes" || true

# Without colours where NO_COLOR asks, and ASCII frames where the locale is not UTF-8.
environment="NO_COLOR=1" start 80x24 --browse
expect "The topics of this manual" "open with NO_COLOR" || true
if tmux_ capture-pane -p -e -t browse | grep -qE $'\e\\[(3[0-7]|9[0-7])m'; then
  echo "FAIL: colours with NO_COLOR set" >&2
  failures=$((failures + 1))
fi
keys q
expect "ended with 0, terminal restored: yes" "q quits without colours" || true
environment="LANG=C LC_ALL=C" start 80x24 --browse
expect "+------------------------------+" "frames in ASCII where the locale is not UTF-8" || true
keys q
expect "ended with 0, terminal restored: yes" "q quits in ASCII" || true

# SIGTERM ends it cleanly; Ctrl-Z gives the terminal back until the job goes on.
start 80x24 --browse
expect "Tab link" "open for the signals" || true
kill -TERM "$(cat "$scratch/pid")"
expect "ended with 143, terminal restored: yes" "SIGTERM ends with 143" || true
start 80x24 --browse
expect "Tab link" "open for Ctrl-Z" || true
keys C-z
expect "suspended; Enter goes on" "Ctrl-Z gives the terminal back to the shell" || true
keys Enter
expect "Tab link" "the browser comes back after the job goes on" || true
keys q
expect "ended with 0, terminal restored: yes" "q quits after a suspension" || true

# A help file that cannot be opened is told on standard error after nothing was drawn; a pipe
# is no terminal.
if "$program" --browse "$scratch/none.tph" </dev/null >"$scratch/out" 2>"$scratch/err"; then
  echo "FAIL: --browse without a terminal succeeded" >&2
  failures=$((failures + 1))
fi
if ! grep -qF -- "--browse reads keys from a terminal" "$scratch/err"; then
  echo "FAIL: no terminal, no message: $(cat "$scratch/err")" >&2
  failures=$((failures + 1))
fi

if [ $failures -ne 0 ]; then
  echo "$failures steps failed" >&2
  exit 1
fi
echo "every step passed"
