#!/usr/bin/env bash
# The programs as Unix terminal programs, in a real terminal (tmux): each
# one suspended and resumed at a key wait and in the middle of an answer, by
# Ctrl-Z and by SIGTSTP from outside, under an interactive shell whose
# terminal settings are compared while the program is stopped; the viewer
# in its catalogue and its sector view; the line programs at the end-of-run
# prompt after *Break* and after the standard report; tavik shrunk
# and grown; output piped while the keyboard stays a terminal; the screen
# left tidy by the signals that end a program; the label line of a line
# program.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark
MODEL=$BIN/model_screen
cp "$BIN/../demo/demo.d64" demo.d64

cursor() { tm display-message -p -t e2e '#{cursor_y} #{cursor_x}' | awk '{ printf "%d %d\n", $1 + 1, $2 + 1 }'; }
# The last line of the terminal that is not empty.
last_line() { screen | grep -v '^$' | tail -n 1; }
stopped_count() { screen | grep -c 'Stopped' || true; }

# suspend HOW PROGRAM N: stops the program (HOW: key for Ctrl-Z, signal for
# SIGTSTP), waits for the shell, and keeps its settings in during.N.
suspend() {
  local before i
  before=$(stopped_count)
  if [ "$1" = key ]; then keys C-z; else signal_program TSTP "$2"; fi
  for i in $(seq 1 200); do
    [ "$(stopped_count)" -gt "$before" ] && break
    sleep 0.05
  done
  shell_type "stty -g >during.$3; echo suspended-$3"
  wait_line "suspended-$3" >/dev/null
}
settings_kept() { [ -s before.stty ] && same_file before.stty "during.$1"; }
# run_in_shell COMMAND: the command at the prompt with the settings kept before it.
run_in_shell() { shell_type "clear; stty -g >before.stty; $1"; }
finished_with() { # STATUS: the program has ended with it
  shell_type "echo rc=\$?"
  wait_line "rc=$1" >/dev/null
}

# back_after HOW PROGRAM WHERE LINE: stops the program (HOW: key or signal),
# checks the shell's settings while it is stopped, continues it and checks
# that the terminal's last line is LINE again.
last_line_is() { [ "$(last_line)" = "$1" ]; }
back_after() {
  n=$((n + 1))
  suspend "$1" "$2" $n
  check "$2, $1 $3: settings of the shell while stopped" settings_kept $n
  shell_type fg
  check "$2, $1 $3: the prompt and the answer so far again" wait_until "the last line $4" last_line_is "$4"
}

# waiting_for_key PROGRAM: the program of this test's terminal is blocked in
# the read of its keys (system call 0, read, on x86-64; 63 on arm64).
waiting_for_key() {
  local pid call
  pid=$(pgrep -s "$(tm display-message -p -t e2e '#{pane_pid}')" -x "$1") || return 1
  read -r call _ <"/proc/$pid/syscall" || return 1
  case $(uname -m) in aarch64) [ "$call" = 63 ] ;; *) [ "$call" = 0 ] ;; esac
}

# at_end_prompt HOW PROGRAM STATUS: the program shows the end-of-run prompt;
# stopped (HOW) once it reads the key there (a key typed before is
# dropped), after fg the prompt again, and a key ends the run with STATUS
# and the image as it was (plain.d64).
at_end_prompt() {
  wait_for "Hit any key to return to system"
  wait_until "$2 reading the key of its last prompt" waiting_for_key "$2"
  back_after "$1" "$2" "at the end-of-run prompt" "Hit any key to return to system"
  keys x
  check "$2, $1 at the end-of-run prompt: a key ends it, status $3" finished_with "$3"
  check "$2, $1 at the end-of-run prompt: the image byte-identical" same_file plain.d64 game.d64
}

# zanto and flawmark: suspended while the answer is empty and again in its
# middle; after fg the prompt and the answer come back and typing goes on.
# Then at the end-of-run prompt: zanto after Ctrl-C in its answer
# (*Break*), flawmark after its standard report.
n=0
for first in key signal; do
  second=$([ $first = key ] && echo signal || echo key)
  make_image game.d64 games
  cp game.d64 before.d64
  shell_start
  run_in_shell "'$Z' game.d64"
  wait_for "New Diskname:"
  back_after $first zanto "at the prompt" "New Diskname:"
  check "zanto, $first at the prompt: the cursor behind it" [ "$(cursor | cut -d' ' -f2)" = 15 ]
  keys "Abc" Left Left
  wait_for "New Diskname: Abc"
  back_after $second zanto "in the answer" "New Diskname: Abc"
  check "zanto, $second in the answer: the cursor in the answer" [ "$(cursor | cut -d' ' -f2)" = 16 ]
  keys "X" Enter
  wait_for "Operation Complete!"
  check "zanto after two suspends: status 0" finished_with 0
  check "zanto after two suspends: the name typed, overwritten in its middle" [ "$(name_hex game.d64)" = "617843a0a0a0a0a0a0a0a0a0a0a0a0a0" ]
  check "zanto after two suspends: every other byte unchanged" same_but_name before.d64 game.d64
  shell_type "stty -g >after.stty"
  sleep 0.2
  check "zanto after two suspends: settings restored" same_file before.stty after.stty

  make_image game.d64 games
  cp game.d64 plain.d64
  run_in_shell "'$F' game"
  wait_for "Track for error:"
  back_after $first flawmark "at the prompt" "Track for error:"
  keys 18 Enter
  wait_for "Error Number:"
  keys 2
  wait_for "Error Number: 2"
  back_after $second flawmark "in the answer" "Error Number: 2"
  keys 3 Enter
  wait_for "Operation Complete."
  check "flawmark after two suspends: status 0" finished_with 0
  { cat plain.d64; block 357 19 005; } >expected.d64
  check "flawmark after two suspends: the error block" same_file game.d64 expected.d64

  cp plain.d64 game.d64
  run_in_shell "'$Z' game.d64"
  wait_for "New Diskname:"
  keys Ab C-c
  wait_line "New Diskname: Ab*Break*" >/dev/null
  at_end_prompt $first zanto 0
  run_in_shell "'$F' game"
  wait_for "Track for error:"
  keys 40000 Enter 1 Enter
  wait_line "Overflow in module FLAWMARK at address 0004:0009" >/dev/null
  at_end_prompt $second flawmark 255
done

# tavik: in the catalogue, in the sector view's key wait and in the middle
# of the track answer of G; after fg the whole screen is drawn again from
# the model, and its keys go on.
for first in key signal; do
  second=$([ $first = key ] && echo signal || echo key)
  shell_start
  run_in_shell "'$T' demo"
  wait_for "Disk Image Information:"
  n=$((n + 1)); suspend $first tavik $n
  check "tavik, $first in the catalogue: settings of the shell while stopped" settings_kept $n
  check "tavik, $first in the catalogue: the shell below the screen" sh -c "tmux -L '$TMUX_SOCKET' capture-pane -p -t e2e | grep -qF 'LOCKED REL'"
  shell_type fg
  check "tavik, $first in the catalogue: the screen again" same_as_model demo
  keys Down Enter
  check "tavik, the sector view before $second" same_as_model demo Down Enter
  n=$((n + 1)); suspend $second tavik $n
  check "tavik, $second in the sector view: settings of the shell while stopped" settings_kept $n
  shell_type fg
  check "tavik, $second in the sector view: the whole screen again" same_as_model demo Down Enter
  keys N
  check "tavik, $second in the sector view: its keys go on" same_as_model demo Down Enter N
  keys G 1
  n=$((n + 1)); suspend $second tavik $n
  check "tavik, $second in an answer: settings of the shell while stopped" settings_kept $n
  shell_type fg
  check "tavik, $second in an answer: the screen and the answer again" same_as_model demo Down Enter N G 1
  keys 7 Enter 2 Enter
  check "tavik, $second in an answer: the answer goes on" same_as_model demo Down Enter N G 1 7 Enter 2 Enter
  keys Q
  wait_for "Thank you for using TAVIK."
  check "tavik after two suspends: status 0" finished_with 0
done

# tavik shrunk below 80x24 says so and takes keys; large enough again, it
# draws the whole screen; grown, it draws it again.
rm -f rc
term_start "'$T' demo; echo \$? >rc; echo END"
check "resize: the screen at the start" same_as_model demo
tm resize-window -t e2e -x 60 -y 20
wait_for "Terminal too small: 80x24 needed" >/dev/null
check "resize: too small, one line says so" [ "$(screen | grep -vc '^$')" = 1 ]
keys Down Down
sleep 0.3
tm resize-window -t e2e -x 80 -y 25
check "resize: large enough again, the screen after the keys typed meanwhile" same_as_model demo Down Down
tm resize-window -t e2e -x 100 -y 30
check "resize: grown, the same screen" same_as_model demo Down Down
tm resize-window -t e2e -x 79 -y 30
wait_for "Terminal too small: 80x24 needed" >/dev/null && ok "resize: one column too few" || bad "resize: one column too few"
keys Q
wait_for END >/dev/null
check "resize: Q ends while too small, status 0" [ "$(cat rc)" = 0 ]

# Output piped while the keys come from the terminal: the terminal's own
# output processing is kept for the pipe's reader, and restored settings.
shell_start
run_in_shell "'$T' demo | cat; stty -g >after.stty"
wait_for "LOCKED REL"
keys Q
wait_line "Thank you for using TAVIK." >/dev/null && ok "piped: lines start at the left" || bad "piped: lines start at the left"
check "piped: lines start at the left (the catalogue)" wait_line "    HELLO            001/PRG    1/0"
sleep 0.2
check "piped: settings restored" same_file before.stty after.stty
run_in_shell "'$T' demo | head -c 10; echo; stty -g >after.stty; echo head-done"
wait_for "Tavik Disk"
keys Down
check "piped into head: ends at the next write" wait_line "head-done"
check "piped into head: settings restored" same_file before.stty after.stty

# The signals that end a program leave the cursor below its screen (a
# terminal taller than the screen, so that the shell's lines do not scroll it).
for sig in TERM HUP INT; do
  term_start "'$T' demo; echo AFTER" 80x30
  wait_for "LOCKED REL" >/dev/null
  signal_program "$sig" tavik
  wait_for AFTER >/dev/null
  "$MODEL" tavik demo | head -n 23 >model.txt
  screen | head -n 23 >term.txt
  check "SIG$sig: the screen stays" same_file model.txt term.txt
  check "SIG$sig: the shell goes on below it" sh -c "tmux -L '$TMUX_SOCKET' capture-pane -p -t e2e | tail -n +24 | grep -qx AFTER"
done

# Ctrl-T in a line program: the labels stay in the model; the terminal keeps
# the shell's lines and never shows them.
make_image game.d64 games
term_start "echo earlier line; '$Z' game.d64; echo END"
wait_for "New Diskname:"
keys C-t
keys x
wait_for "New Diskname: x"
check "labels: the shell's lines stay" [ "$(screen | head -n 1)" = "earlier line" ]
check "labels: not drawn" sh -c "! tmux -L '$TMUX_SOCKET' capture-pane -p -t e2e | grep -q '^1 *2 *3'"
keys C-t Escape Enter
wait_for END >/dev/null
check "labels: after the end, the shell's lines and no labels" sh -c "tmux -L '$TMUX_SOCKET' capture-pane -p -t e2e | head -n 1 | grep -qx 'earlier line' && ! tmux -L '$TMUX_SOCKET' capture-pane -p -t e2e | grep -q '^1 *2 *3'"

finish
