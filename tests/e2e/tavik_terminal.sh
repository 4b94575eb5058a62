#!/usr/bin/env bash
# tavik in a real terminal (tmux): every screen of a whole session compared
# with the screen model driven by the same keys, the terminal sizes, the
# terminal state afterwards, and images that cc1541 wrote or that are damaged.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
MODEL=$BIN/model_screen
cp "$BIN/../demo/demo.d64" demo.d64
cp demo.d64 demo.before

start_viewer() { # ARGS [SIZE]
  rm -f rc before.stty after.stty
  term_start "stty -g >before.stty; '$T' $1; echo \$? >rc; stty -g >after.stty; echo END" "${2:-80x25}"
}
ended() { wait_for END >/dev/null && [ "$(cat rc)" = "${1:-0}" ]; }

start_viewer demo
keys=()
step() { # NAME KEY...: press the keys, then compare the whole screen
  local name=$1; shift
  [ $# -gt 0 ] && tm send-keys -t e2e "$@"
  keys+=("$@")
  check "session: $name" same_as_model demo "${keys[@]}"
}
step "catalogue"
step "down twice" Down Down
step "chain of a long file" Enter
step "next link" n
step "next link again" N
step "previous link" p
step "next sector leaves the chain" +
step "previous sector" -
step "goto asks on row 3" g
step "goto track typed" 2 0 Enter
step "goto sector typed" 3 Enter
step "ignored keys do nothing" x Up F1
step "back to the catalogue" s
step "up wraps to the last page" Up
step "page of the last file" Up Up
step "choose the BASIC program from page 1" Down Down Down Down Down Enter
step "free roaming from the catalogue" S g
step "roam on" + + + + n
tm send-keys -t e2e Escape
check "session: Esc ends with status 0" ended
"$MODEL" tavik demo "${keys[@]}" Escape | head -n 23 >model.txt
screen | head -n 23 >term.txt
check "session: the farewell screen stays" same_file model.txt term.txt
check "session: terminal settings restored" same_file before.stty after.stty
check "session: the image is unchanged" same_file demo.d64 demo.before

# An 80x24 terminal shows rows 1 to 24; a bigger one the same screen in its
# top-left corner; a resized one is painted again.
start_viewer demo 80x24
wait_for "Disk Image Information:"
"$MODEL" tavik demo | head -n 24 >model.txt
check "80x24: rows 1 to 24" sh -c "tmux -L '$TMUX_SOCKET' capture-pane -p -t e2e | cmp -s - model.txt"
tm send-keys -t e2e Q
check "80x24: Q ends" ended
start_viewer demo 100x30
check "100x30: the same screen" same_as_model demo
tm resize-window -t e2e -x 90 -y 28 2>/dev/null || tm resize-pane -t e2e -x 90 -y 28
tm send-keys -t e2e Down
check "resized: painted again" same_as_model demo Down
tm send-keys -t e2e Q
check "resized: Q ends" ended
start_viewer demo 70x20
check "too small: refused with status 1" ended 1
screen | grep -q "The terminal is too small" && ok "too small: says so" || bad "too small: says so"

# An image written by cc1541, and damaged ones.
make_image cc.d64 "cc disk"
for f in one two three; do head -c 700 /dev/urandom >"$f.bin"; done
rm -f cc.d64
cc1541 -n "cc disk" -i "id" -f "one" -w one.bin -f "two" -T SEQ -w two.bin -f "three" -T USR -w three.bin cc.d64 >/dev/null
start_viewer cc
check "cc1541 image: catalogue" same_as_model cc
tm send-keys -t e2e Enter
check "cc1541 image: chain" same_as_model cc Enter
tm send-keys -t e2e q
check "cc1541 image: q ends" ended

cp cc.d64 loop.d64
printf '\x12\x01' | dd of=loop.d64 bs=1 seek=$((358 * 256)) conv=notrunc 2>/dev/null
start_viewer loop
check "directory that loops: listed once" same_as_model loop
tm send-keys -t e2e Q
check "directory that loops: Q ends" ended

cp cc.d64 nodir.d64
printf '\x00\x00' | dd of=nodir.d64 bs=1 seek=$((357 * 256)) conv=notrunc 2>/dev/null
start_viewer nodir
wait_for "Track:"
tm send-keys -t e2e 1 7 Enter 2 0 Enter
check "header without directory: typed sector" same_as_model nodir 1 7 Enter 2 0 Enter
tm send-keys -t e2e q
check "header without directory: q ends" ended

# A directory that leads to track 36 on an image with an error block of
# codes 1: no files are made of the codes.
{ cat cc.d64; block 0 0 001; } >beyond.d64
printf '\x24\x00' | dd of=beyond.d64 bs=1 seek=$((358 * 256)) conv=notrunc 2>/dev/null
start_viewer beyond
check "directory into track 36 of an error block: only its own files" same_as_model beyond
no_code_files() { screen >screen.txt && grep -q 'ONE' screen.txt && ! grep -q '\*SEQ' screen.txt; }
check "directory into track 36: no file made of error codes" no_code_files
tm send-keys -t e2e Q
check "directory into track 36: Q ends" ended

# A long path: row 1 keeps to its row on every screen of the sector view.
mkdir "a folder of disks"
cp cc.d64 "a folder of disks/internationalsoccer.d64"
long="$WORK/a folder of disks/internationalsoccer"
rows_1_and_2_kept() {
  screen >screen.txt
  sed -n 1p screen.txt | grep -q '^Disk: .*Image: <.*CCER\.D64$' && sed -n 2p screen.txt | grep -q '^Track/Sector:'
}
start_viewer "'$long'"
wait_for "Disk Image Information:" >/dev/null
for key in Enter N N P + - g; do
  tm send-keys -t e2e "$key"
  sleep 0.2
  check "a long path, after $key: row 1 holds the disk, the file and the image's end" rows_1_and_2_kept
done
tm send-keys -t e2e Enter Enter
check "a long path: the same screens as the model" same_as_model "$long" Enter N N P + - g Enter Enter
tm send-keys -t e2e Q
check "a long path: Q ends" ended

start_viewer missing
wait_for "Disk Image Not Found." >/dev/null && ok "missing image: message" || bad "missing image: message"
check "missing image: status 1" ended 1
check "missing image: not created" sh -c '! ls | grep -qi "^missing"'

finish
