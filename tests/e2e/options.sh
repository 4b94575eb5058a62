#!/usr/bin/env bash
# The programs' options, against images of cc1541 and of the test image
# builder: each run with options compared byte for byte (output, status and
# image) with the same run answered by typing; tavik --list read line by
# line against the catalogue screens of the same images. (Malformed lines:
# malformed.sh.)
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark
MODEL=$BIN/model_screen

make_image plain.d64 "plain disk"
{ cat plain.d64; block 0 0 001; } >blocked.d64
cp plain.d64 ./-old.d64

# same_as_typed NAME IMAGE TYPED OPTION-COMMAND TYPED-COMMAND: the command
# with options and the command answered by TYPED give the same output,
# status and image (each on a fresh copy of IMAGE as game.d64 / -old.d64).
same_as_typed() {
  local name=$1 image=$2 typed=$3 with=$4 without=$5
  cp "$image" game.d64; cp "$image" ./-old.d64
  sh -c "$with" </dev/null >with.out 2>&1; echo "status $?" >>with.out
  cp game.d64 with.d64; cp ./-old.d64 with-old.d64
  cp "$image" game.d64; cp "$image" ./-old.d64
  printf '%b' "$typed" | sh -c "$without" >typed.out 2>&1; echo "status $?" >>typed.out
  if cmp -s with.out typed.out && cmp -s with.d64 game.d64 && cmp -s with-old.d64 ./-old.d64; then ok "$name"
  else bad "$name"; diff with.out typed.out | head -10; fi
}
same_as_typed "zanto --name" plain.d64 'Games 1\n' "'$Z' --name 'Games 1' game.d64" "'$Z' game.d64"
same_as_typed "zanto -n after the image" plain.d64 'abc\n' "'$Z' game.d64 -n abc" "'$Z' game.d64"
same_as_typed "zanto --name with 20 characters" plain.d64 'TWENTY CHARACTERS...\n' \
  "'$Z' --name 'TWENTY CHARACTERS...' game.d64" "'$Z' game.d64"
same_as_typed "zanto --name= (empty): Aborted." plain.d64 '\n' "'$Z' --name= game.d64" "'$Z' game.d64"
same_as_typed "zanto --name of UTF-8 letters" plain.d64 'Spiel \303\274\n' "'$Z' -n 'Spiel ü' game.d64" "'$Z' game.d64"
same_as_typed "zanto --name on an image with a block: refused" blocked.d64 'X\n' "'$Z' -n X game.d64" "'$Z' game.d64"
same_as_typed "zanto -- -old.d64" plain.d64 'Old\n' "'$Z' -n Old -- -old.d64" "'$Z' -- -old.d64"
same_as_typed "flawmark --track --error" plain.d64 '18\n23\n' "'$F' --track 18 --error 23 game" "'$F' game"
same_as_typed "flawmark -t -e on a block" blocked.d64 '2\n21\n' "'$F' -t 2 -e 21 game" "'$F' game"
same_as_typed "flawmark: error 0 clears" blocked.d64 '5\n0\n' "'$F' -e 0 -t 5 game" "'$F' game"
same_as_typed "flawmark: an unsupported error" plain.d64 '18\n24\n' "'$F' -t 18 -e 24 game" "'$F' game"
same_as_typed "flawmark: track 0" plain.d64 '0\n20\n' "'$F' -t 0 -e 20 game" "'$F' game"
same_as_typed "flawmark: track 36 adds the block" plain.d64 '36\n20\n' "'$F' -t 36 -e 20 game" "'$F' game"
same_as_typed "flawmark: a negative track" plain.d64 '-1\n20\n' "'$F' -t -1 -e 20 game" "'$F' game"
same_as_typed "flawmark -- -old" plain.d64 '1\n20\n' "'$F' -t 1 -e 20 -- -old" "'$F' -- -old"

# tavik --list against the screens. Images by cc1541 and by the image builder:
# more than 16 files, a header without a directory, a directory loop, and a
# missing image among them.
for f in one two three; do head -c 700 /dev/urandom >"$f.bin"; done
cc1541 -n "cc disk" -i "id" -f "one" -w one.bin -f "two" -T SEQ -w two.bin -f "three" -T USR -w three.bin cc.d64 >/dev/null
cp "$BIN/../demo/demo.d64" demo.d64
"$BIN/make_hostile_image" hostile.d64
args=()
for i in $(seq 1 20); do args+=(-f "file $i" -w one.bin); done
cc1541 -n "twenty files" -i "tw" "${args[@]}" many.d64 >/dev/null
cp cc.d64 loop.d64
printf '\x12\x01' | dd of=loop.d64 bs=1 seek=$((358 * 256)) conv=notrunc 2>/dev/null
cp cc.d64 nodir.d64
printf '\x00\x00' | dd of=nodir.d64 bs=1 seek=$((357 * 256)) conv=notrunc 2>/dev/null

# screen_listing IMAGE: the listing as the screens show it: rows 4 to 6 of
# the information screen, then each page's lines without the marker columns.
screen_listing() {
  local rows=() page=0 downs=() line
  "$MODEL" tavik "$1" >screen.txt
  sed -n '4,6p' screen.txt | sed '/^$/d'
  grep -q "^Non-Standard Disk.$" screen.txt && return
  for page in $(seq 1 10); do
    "$MODEL" tavik "$1" "${downs[@]}" | sed -n '8,23p' | sed 's/^....//; s/ *$//' | sed '/^$/d' >page.txt
    [ -s page.txt ] || break
    cat page.txt
    [ "$(wc -l <page.txt)" -lt 16 ] && break
    for i in $(seq 1 16); do downs+=(Down); done
  done
}
for image in cc demo many loop nodir; do
  "$T" --list "$image" >list.txt 2>err.txt; rc=$?
  screen_listing "$image" >expected.txt
  check "--list $image: the screens' lines, status 0" sh -c "[ $rc -eq 0 ] && cmp -s list.txt expected.txt && [ ! -s err.txt ]"
done
check "--list: more than 16 files, all listed" [ "$("$T" --list many | grep -c 'FILE ')" = 20 ]

"$T" -l cc missing many "nofolder/x" nodir </dev/null >list.txt 2>err.txt; rc=$?
{
  echo "cc:"; screen_listing cc; echo
  echo "many:"; screen_listing many; echo
  echo "nodir:"; screen_listing nodir
} >expected.txt
check "--list of five, two missing: the others listed, status 1" sh -c "[ $rc -eq 1 ] && cmp -s list.txt expected.txt"
printf 'tavik: missing: Disk Image Not Found.\ntavik: nofolder/x: Invalid Path.\n' >expected.err
check "--list of five: one line on standard error for each failure" same_file err.txt expected.err
"$T" --list hostile odd $'bad\x1b[31mname' >list.txt 2>err.txt
check "--list: no escape sequence, even from the image or the name" sh -c "! grep -q $'\x1b' list.txt err.txt"
check "--list: the name's control bytes as ?" grep -qxF "tavik: bad?[31mname: Disk Image Not Found." err.txt
LC_ALL=C "$T" --list hostile >list.txt
check "--list under the C locale: ASCII only" sh -c "! LC_ALL=C grep -q '[^ -~]' list.txt"

# --list never touches the terminal: any size, settings kept, no key read.
term_start "stty -g >before.stty; '$T' --list demo cc; echo rc=\$?; stty -g >after.stty; echo END" 30x10
wait_for END >/dev/null
check "--list in a 30x10 terminal: no size check, status 0" sh -c "tmux -L '$TMUX_SOCKET' capture-pane -p -J -S - -t e2e | grep -qx 'rc=0'"
check "--list in a terminal: settings untouched" same_file before.stty after.stty

finish
