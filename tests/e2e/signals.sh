#!/usr/bin/env bash
# Signals the caller ignored stay ignored: SIGHUP under nohup (or a trap
# that set it aside) does not end a program, and with SIGPIPE ignored a
# closed output ends the run through the write error (status 1); a SIGPIPE
# that is not ignored ends it as the signal does (the shell's 141).
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark

# closed_output ign|dfl INPUT COMMAND...: runs COMMAND with its output a
# pipe whose reader is gone before it starts and SIGPIPE ignored (ign) or
# not (dfl); prints the exit status as a shell reports it.
closed_output() {
  python3 - "$@" <<'PY'
import os, signal, subprocess, sys
how, data, command = sys.argv[1], sys.argv[2], sys.argv[3:]
r, w = os.pipe()
os.close(r)
# SIGPIPE as asked in the program only: this script goes on ignoring it, so
# that its own write of the input cannot end it.
disposition = signal.SIG_IGN if how == "ign" else signal.SIG_DFL
p = subprocess.run(command, input=data.encode(), stdout=w, stderr=subprocess.DEVNULL, restore_signals=False,
                   preexec_fn=lambda: signal.signal(signal.SIGPIPE, disposition))
print(128 - p.returncode if p.returncode < 0 else p.returncode)
PY
}

make_image game.d64 games
cp game.d64 before.d64
for how in ign dfl; do
  want=$([ $how = ign ] && echo 1 || echo 141)
  check "closed output, SIGPIPE $how: tavik --list ends with $want" [ "$(closed_output $how '' "$T" --list game.d64)" = "$want" ]
  check "closed output, SIGPIPE $how: tavik ends with $want" [ "$(closed_output $how 'q' "$T" game)" = "$want" ]
  check "closed output, SIGPIPE $how: zanto ends with $want" [ "$(closed_output $how $'New\n' "$Z" game.d64)" = "$want" ]
  check "closed output, SIGPIPE $how: flawmark ends with $want" [ "$(closed_output $how $'18\n23\n' "$F" game)" = "$want" ]
  check "closed output, SIGPIPE $how: the image unchanged" same_file before.d64 game.d64
done

# SIGHUP set aside by the caller, as nohup does: the program goes on at its
# prompt and finishes the rename; without that, SIGHUP ends it unwritten.
# (The prompt stays on the terminal after an end: the program itself must
# still run, and the shell must not have gone on.)
running() { pgrep -s "$(tm display-message -p -t e2e '#{pane_pid}')" -x "$1" >/dev/null; }
still_at_prompt() { running "$1" && shows "$2" && ! shows "rc="; }
for program in zanto flawmark; do
  make_image game.d64 games
  cp game.d64 before.d64
  if [ $program = zanto ]; then run="'$Z' game.d64"; prompt="New Diskname:"; answer=X
  else run="'$F' game"; prompt="Track for error:"; answer=0; fi
  term_start "trap '' HUP; $run; echo rc=\$?"
  wait_for "$prompt" >/dev/null
  signal_program HUP "$program"
  sleep 0.3
  check "$program with SIGHUP ignored: still at its prompt" still_at_prompt "$program" "$prompt"
  keys "$answer" Enter
  [ $program = flawmark ] && { wait_for "Error Number:" >/dev/null; keys 0 Enter; }
  check "$program with SIGHUP ignored: the run ends as usual" wait_for "rc=0"
  [ $program = zanto ] && check "zanto with SIGHUP ignored: renamed" sh -c "! cmp -s before.d64 game.d64"

  cp before.d64 game.d64
  term_start "$run; echo rc=\$?"
  wait_for "$prompt" >/dev/null
  signal_program HUP "$program"
  check "$program with SIGHUP: ended by it" wait_for "rc=129"
  check "$program with SIGHUP: nothing written" same_file before.d64 game.d64
done

finish
