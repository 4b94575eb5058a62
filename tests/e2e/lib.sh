# Helpers for the end-to-end scripts: checks with a closing tally, images made
# by cc1541 (a D64 tool independent of this project), and a tmux terminal.
set -u
BIN=$(cd "$1" && pwd)
WORK=$(mktemp -d)
TMUX_SOCKET="d64e2e-$$-0"
sessions=0
passed=0
failed=0
trap 'tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null; rm -rf "$WORK"' EXIT
# The programs write glyphs as the locale says: UTF-8 here, whatever the
# machine's own locale is.
export LC_ALL=C.UTF-8
cd "$WORK" || exit 1

for tool in cc1541 tmux strace; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (make test installs it)"; exit 1; }
done

ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAILED: $1"; }
check() { # check NAME COMMAND...
  local name=$1; shift
  if "$@"; then ok "$name"; else bad "$name"; fi
}
same_file() { cmp -s "$1" "$2"; }
contains() { grep -qF -- "$2" "$1"; }
no_escape() { ! grep -q $'\x1b' "$1"; }

finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# make_image FILE NAME: a blank 35-track image with a disk name and ID.
make_image() {
  cc1541 -n "$2" -i "ab" "$1" >/dev/null || { echo "cc1541 failed"; exit 1; }
}

# The 16 bytes of the disk name field, as hex.
name_hex() { dd if="$1" bs=1 skip=91536 count=16 2>/dev/null | od -An -tx1 | tr -d ' \n'; }

# Every byte but the name field must be unchanged.
same_but_name() {
  cmp -s <(head -c 91536 "$1") <(head -c 91536 "$2") &&
    cmp -s <(tail -c +91553 "$1") <(tail -c +91553 "$2")
}

# with_fault OP:ERRNO COMMAND...: COMMAND with each read, write or sync
# (OP) of an image (a *.d64 file here) failing with ERRNO, injected by
# strace; its exit status is the command's. (A leak check cannot run under
# a tracer.)
with_fault() {
  local op=${1%%:*} err=${1#*:} call image paths=()
  case $op in read) call=pread64 ;; write) call=pwrite64 ;; sync) call=fsync ;; esac
  shift
  for image in "$PWD"/*.d64 "$PWD"/*.D64; do [ -e "$image" ] && paths+=(-P "$image"); done
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null "${paths[@]}" -e trace="$call" -e inject="$call:error=$err" "$@"
}

tm() { tmux -L "$TMUX_SOCKET" "$@"; }

# term_start COMMAND [COLUMNSxROWS]: a fresh terminal (80x25) running COMMAND in $WORK.
term_start() {
  tm kill-server 2>/dev/null
  sessions=$((sessions + 1))
  TMUX_SOCKET="d64e2e-$$-$sessions"
  local size=${2:-80x25}
  tm -f /dev/null new-session -d -x "${size%x*}" -y "${size#*x}" -s e2e "cd '$WORK' && $1; sleep 600"
  tm set-option -t e2e status off >/dev/null
}
screen() { tm capture-pane -p -t e2e; }
# signal_program SIG NAME: SIG to the program NAME in this test's terminal
# only (the terminal's session), never to one of a test beside it.
signal_program() { pkill -"$1" -s "$(tm display-message -p -t e2e '#{pane_pid}')" -x "$2"; }

# shell_start [COLUMNSxROWS]: a fresh terminal running an interactive bash
# with job control in $WORK, its prompt "$ ".
shell_start() {
  term_start "env -i PATH='$PATH' HOME='$WORK' TERM=screen LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i" "${1:-80x25}"
  wait_for '$'
}
# shell_type COMMAND: the command typed at the prompt, with Enter.
shell_type() { tm send-keys -t e2e -l "$1"; tm send-keys -t e2e Enter; }
# wait_until WHAT COMMAND...: until the command succeeds (at most 10 s).
wait_until() {
  local what=$1 i; shift
  for i in $(seq 1 200); do
    "$@" && return 0
    sleep 0.05
  done
  echo "--- terminal did not show: $what"; screen; return 1
}
shows() { screen | grep -qF -- "$1"; }
shows_line() { screen | grep -qxF -- "$1"; }
# wait_for TEXT: until the terminal shows TEXT; wait_line: as a whole line.
wait_for() { wait_until "$1" shows "$1"; }
wait_line() { wait_until "the line $1" shows_line "$1"; }
keys() { tm send-keys -t e2e "$@"; }

# terminal_screen: the terminal's 25 rows and its cursor as the model prints
# them (tmux counts from 0, the model from 1).
terminal_screen() {
  screen | head -n 25
  tm display-message -p -t e2e '#{cursor_y} #{cursor_x}' | awk '{ printf "cursor %d %d\n", $1 + 1, $2 + 1 }'
}
# same_as_model ARGS KEY...: the terminal shows what the viewer's model shows
# after those keys (model_screen beside the programs; waits up to 10 s).
same_as_model() {
  local args=$1 i; shift
  "$BIN/model_screen" tavik "$args" "$@" >model.txt
  for i in $(seq 1 200); do
    terminal_screen >term.txt
    cmp -s model.txt term.txt && return 0
    sleep 0.05
  done
  diff model.txt term.txt | head -20
  return 1
}

# block FIRST COUNT CODE: the 683-byte error block with CODE (octal, as
# printf takes it) at FIRST..FIRST+COUNT-1 and code 1 elsewhere.
block() {
  ones() { head -c "$1" /dev/zero | tr '\0' '\001'; }
  ones "$1"
  head -c "$2" /dev/zero | tr '\0' "\\$3"
  ones $((683 - $1 - $2))
}
