#!/usr/bin/env bash
# flawmark in a real terminal (tmux, 80x25).
. "$(dirname "$0")/lib.sh"
F=$BIN/flawmark

make_image game.d64 games
cp game.d64 plain.d64
term_start "stty -g >before.stty; '$F' game; echo \$? >rc; stty -g >after.stty; echo END"
wait_for "Track for error:"
keys "18" Enter
wait_for "Error Number:"
keys "23" Enter
wait_for END
screen | head -n 8 >shown.txt
{
  echo "FLAW MARK                Commodore Disk Image Utlity     v1.0"
  printf '─%.0s' $(seq 1 80); echo
  printf 'Working on GAME\n\nTrack for error: 18\nError Number: 23\nAdding Error Info Sector\nOperation Complete.\n'
} >expected.txt
check "the screen" same_file shown.txt expected.txt
check "status 0" [ "$(cat rc)" = 0 ]
check "terminal settings restored" same_file before.stty after.stty
{ cat plain.d64; block 357 19 005; } >expected.d64
check "the image" same_file game.d64 expected.d64

# A name holding an escape sequence is shown as glyphs.
cp plain.d64 $'\e[31mx.d64'
term_start "'$F' "$'\e'"[31mx; echo END"
wait_for "Track for error:"
screen | grep -qxF "Working on ←[31MX" && ok "escape in the name: shown as glyphs" || bad "escape in the name: shown as glyphs"
tm capture-pane -p -e -t e2e | grep -q $'\x1b\\[[0-9;]*31' && bad "escape in the name: no colour set" || ok "escape in the name: no colour set"
keys Enter Enter
wait_for END

finish
