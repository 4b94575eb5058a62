#!/usr/bin/env bash
# zanto in a real terminal (tmux, 80x25): the screen as a user sees it, the
# line editor's keys, the break, and the terminal left as it was found.
. "$(dirname "$0")/lib.sh"
Z=$BIN/zanto

# run_in_terminal ARGS: zanto in the terminal, its exit status and the
# terminal settings before and after written to files.
run_in_terminal() {
  rm -f rc before.stty after.stty
  term_start "stty -g >before.stty; '$Z' $1; echo \$? >rc; stty -g >after.stty; echo END"
}
finished() { wait_for END >/dev/null; }
settings_restored() { [ -s before.stty ] && same_file before.stty after.stty; }

make_image game.d64 games
cp game.d64 before.d64
run_in_terminal game.d64
wait_for "New Diskname:"
keys "Games 1" Enter
finished
screen | head -n 8 >shown.txt
cat >expected.txt <<'TXT'
C64 Disk Image Renamer v1.0
Written for 1541 disk images by the d64tools team

Current Diskname is: GAMES

New Diskname: Games 1

Operation Complete!
TXT
check "rename: the screen" same_file shown.txt expected.txt
check "rename: status 0" [ "$(cat rc)" = 0 ]
check "rename: terminal settings restored" settings_restored
check "rename: name field" [ "$(name_hex game.d64)" = "67414d45532031a0a0a0a0a0a0a0a0a0" ]
check "rename: every other byte unchanged" same_but_name before.d64 game.d64

# The editor's keys as a terminal sends them.
run_in_terminal game.d64
wait_for "New Diskname:"
keys "Hxllo" Home Right "e"
wait_for "New Diskname: Hello"
keys Home Insert "J" End BSpace "p"
wait_for "New Diskname: JHellp"
keys C-Left C-Left Escape
wait_for "New Diskname:"
keys "Word one" C-Left C-k "two" Enter
finished
check "editor: result typed over and inserted" [ "$(name_hex game.d64)" = "54574f44204f4e45a0a0a0a0a0a0a0a0" ]

# Ctrl-C while a line is typed: *Break*, the end-of-run prompt, status 0.
cp game.d64 before.d64
run_in_terminal game.d64
wait_for "New Diskname:"
keys "Ab" C-c
wait_for "Hit any key to return to system"
screen | grep -qxF "New Diskname: Ab*Break*" && ok "break: *Break* behind the text" || bad "break: *Break* behind the text"
# Keys typed during the prompt's pause are dropped: press until it ends.
for i in $(seq 1 50); do keys x; sleep 0.1; screen | grep -q '^END' && break; done
finished
check "break: status 0" [ "$(cat rc)" = 0 ]
check "break: terminal settings restored" settings_restored
check "break: image unchanged" same_file before.d64 game.d64

# A disk name holding escape sequences shows as glyphs, never as commands.
printf '\x1b[31mX\x1b]0;T\x9b2J' | dd of=game.d64 bs=1 seek=91536 conv=notrunc 2>/dev/null
run_in_terminal game.d64
wait_for "New Diskname:"
screen | grep -qF "Current Diskname is: ←[31mX←]0;T¢2J" && ok "escapes in the name: shown as glyphs" || bad "escapes in the name: shown as glyphs"
tm capture-pane -p -e -t e2e | grep -q $'\x1b\\[[0-9;]*31' && bad "escapes in the name: no colour set" || ok "escapes in the name: no colour set"
keys Enter
finished

# Signals from outside restore the terminal before the program ends.
for sig in TERM HUP INT; do
  run_in_terminal game.d64
  wait_for "New Diskname:"
  signal_program "$sig" zanto
  finished
  check "SIG$sig: terminal settings restored" settings_restored
done

finish
