#!/usr/bin/env bash
# tavik --map on images of cc1541 and images damaged byte by byte: the exit
# statuses, several images with one that cannot be read, colour by --color
# and NO_COLOR on a pipe and on a terminal, and a run that never touches the
# terminal.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
PTY=$BIN/pty_run
head -c 5000 /dev/zero | tr '\0' 'a' >small.bin
head -c 40000 /dev/zero | tr '\0' 'b' >big.bin
cc1541 -n "map disk" -i "ab" -f "hello" -w small.bin -f "big" -w big.bin clean.d64 >/dev/null

# poke FILE OFFSET BYTE: one byte of the file changed in place.
poke() { printf "\\$(printf '%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
header=$((357 * 256))

# map NAME EXPECTED-STATUS ARGS...: tavik --map's output in map.out, its
# errors in map.err, and its status as expected.
map() {
  local name=$1 want=$2; shift 2
  "$T" --map "$@" >map.out 2>map.err
  local got=$?
  if [ "$got" -eq "$want" ]; then ok "$name: status $want"; else bad "$name: status $got, not $want"; cat map.err; fi
}
last_line() { [ "$(tail -n 1 map.out)" = "$1" ]; }

map "a disk of cc1541" 0 clean.d64
check "a disk of cc1541: no problem" last_line "No problems found."
check "a disk of cc1541: its files where cc1541 put them" grep -qx ' 1  #####################' map.out
check "a disk of cc1541: 39 lines" [ "$(wc -l <map.out)" -eq 39 ]

cp clean.d64 count.d64
poke count.d64 $((header + 4 * 17)) 0
map "a wrong free count" 3 count.d64
check "a wrong free count: its line" grep -qx 'track 17: BAM counts 0 free, its bitmap 21' map.out
check "a wrong free count: one problem" last_line "1 problem."

cp clean.d64 off.d64
poke off.d64 0 40  # HELLO's first sector (1/0) links to 40/10, not 1/10
map "a link off the disk" 3 off.d64
check "a link off the disk: its line" grep -qx '"HELLO": link at 1/0 leads off the disk to 40/10' map.out

cp clean.d64 flawed.d64
"$BIN/flawmark" -t 1 -e 23 flawed >/dev/null
map "an image flawmark marked" 3 flawed.d64
check "an image flawmark marked: the error map" grep -qx ' 1  333333333333333333333' map.out
check "an image flawmark marked: the files crossing error 23" \
  [ "$(grep -c 'crosses stored error 23 at 1/' map.out)" -eq 21 ]

head -c 1000 clean.d64 >short.d64
map "an image that is not read, among others" 1 clean.d64 nothere short.d64 count.d64
check "several images: each under its name, an empty line between" \
  sh -c "[ \"\$(grep -n -x -e 'clean.d64:' -e 'count.d64:' -e '' map.out | tr '\n' ' ')\" = '1:clean.d64: 39: 41: 42:count.d64: 80: ' ]"
check "several images: a line for each one not read" \
  sh -c "[ \"\$(cat map.err)\" = \"\$(printf 'tavik: nothere: Disk Image Not Found.\ntavik: short.d64: Unsupported or Damaged Disk Image.')\" ]"

map "--color=always on a pipe" 0 --color=always clean.d64
check "--color=always: green files, cyan header and directory" \
  grep -qx $' 1  \e\\[32m#####################\e\\[0m' map.out
check "--color=always: the header's row" grep -qx $'18  \e\\[36mHD\e\\[0m.................' map.out
map "--color alone is always" 0 --color clean.d64
check "--color alone: colour" grep -q $'\e\\[32m' map.out
for when in never auto; do
  map "--color=$when on a pipe" 0 "--color=$when" clean.d64
  check "--color=$when on a pipe: no escape byte" no_escape map.out
done

# On a terminal: colour by default, none under NO_COLOR, and the
# terminal's settings left alone (pty_run compares them).
on_terminal() { # NAME ENV... : tavik --map on a pty, its bytes in term.out
  local name=$1; shift
  if env "$@" "$PTY" --map-colours --size 40x10 --out term.out -- "$T" --map flawed.d64 >pty.txt &&
     grep -qx 'status 3' pty.txt; then ok "$name"; else bad "$name"; cat pty.txt; fi
}
on_terminal "a terminal, colour by default"
check "a terminal: red error digits" grep -q $'\e\\[31m333' term.out
on_terminal "a terminal, NO_COLOR=1" NO_COLOR=1
check "a terminal, NO_COLOR=1: no escape byte" no_escape term.out
on_terminal "a terminal, NO_COLOR empty" NO_COLOR=
check "a terminal, NO_COLOR empty: colour" grep -q $'\e\\[32m' term.out
"$PTY" --out term.out -- "$T" --map --color=never flawed.d64 >pty.txt
check "a terminal, --color=never: no escape byte, settings as they were" \
  sh -c "grep -qx 'status 3' pty.txt && ! grep -q -e foreign -e 'not restored' pty.txt && ! grep -q \$'\\e' term.out"

# No key read, no size asked, no setting changed: on a terminal, the only
# call about it is the one that asks whether the output is one.
"$PTY" --key 'Q' --out term.out -- "$(command -v strace)" -o calls.txt -e trace=read,ioctl "$T" --map clean.d64 >pty.txt
check "a terminal: no key read" sh -c "! grep -q '^read(0,' calls.txt"
check "a terminal: no size asked, no setting changed" \
  sh -c "! grep -q -e TIOCGWINSZ -e TCSETS -e TCSETSW -e TCSETSF calls.txt"

finish
