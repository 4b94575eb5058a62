#!/usr/bin/env bash
# The writers' lock on the image, against another process that holds an
# exclusive flock on it (flock of util-linux): held all through a writer's
# wait, the writer ends with its message and status 1 and the image is
# byte-identical; released while the writer waits, the run completes; the
# viewer, in its plain modes and on its screens, never asks for the lock.
# Each program's flock calls are traced (strace), so that nothing here
# depends on how long a run takes.
. "$(dirname "$0")/lib.sh"
command -v flock >/dev/null || { echo "missing tool: flock (util-linux; make test installs it)"; exit 1; }
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark
cp "$BIN/../demo/demo.d64" demo.d64
make_image plain.d64 games
{ cat plain.d64; block 0 0 001; } >blocked.d64
{ cat plain.d64; block 357 19 005; } >track18.d64

# hold FILE: another process takes an exclusive flock on FILE and keeps it
# until release (or until this test's folder is gone).
hold() {
  local i
  rm -f locked release
  flock "$1" sh -c 'touch locked; while [ ! -e release ] && [ -e locked ]; do sleep 0.05; done' &
  holder=$!
  for i in $(seq 1 200); do [ -e locked ] && return 0; sleep 0.05; done
  echo "--- flock did not take $1"; return 1
}
release() { touch release; wait "$holder"; rm -f locked release; }

# traced COMMAND...: COMMAND with its flock calls written to flock.txt (the
# options before COMMAND go to strace); output in out.txt, status in rc.
traced() {
  ASAN_OPTIONS=detect_leaks=0 strace -qq -o flock.txt -e trace=flock "$@" </dev/null >out.txt 2>&1
}
refused_calls() { grep -c '= -1 EAGAIN' flock.txt; }
granted_calls() { grep -c '= 0' flock.txt; }
last_line_is() { [ "$(tail -n 1 out.txt)" = "$1" ]; }

# Held all through the wait: every request refused, the run refused.
# held_throughout NAME IMAGE LINE COMMAND...
held_throughout() {
  local name=$1 image=$2 line=$3; shift 3
  cp "$image" game.d64
  hold game.d64 || { bad "$name: the lock held"; return; }
  traced "$@"; local rc=$?
  release
  check "$name, lock held: '$line', status 1" sh -c "[ $rc -eq 1 ] && [ \"\$(tail -n 1 out.txt)\" = '$line' ]"
  check "$name, lock held: asked more than once, never granted" \
    sh -c "[ $(refused_calls) -gt 1 ] && [ $(granted_calls) -eq 0 ]"
  check "$name, lock held: the image byte-identical" same_file game.d64 "$image"
}
held_throughout "zanto --name" plain.d64 "Please check the filename and try again." "$Z" --name New game.d64
held_throughout "flawmark, a plain image" plain.d64 "Unsupported or Damaged Disk Image." "$F" -t 18 -e 23 game
held_throughout "flawmark, an image with its block" blocked.d64 "Unsupported or Damaged Disk Image." "$F" -t 18 -e 23 game

# Released while the writer waits: each of its requests answers 50 ms late
# (strace), which stretches its wait to seconds; the holder lets go once the
# writer has been refused, and the writer's next request is granted.
# released NAME IMAGE LINE EXPECTED COMMAND...
released() {
  local name=$1 image=$2 line=$3 expected=$4 i; shift 4
  cp "$image" game.d64
  hold game.d64 || { bad "$name: the lock held"; return; }
  rm -f flock.txt
  traced -e inject=flock:delay_exit=50000 "$@" &
  local writer=$!
  for i in $(seq 1 200); do grep -q '= -1 EAGAIN' flock.txt 2>/dev/null && break; sleep 0.05; done
  release
  wait "$writer"; local rc=$?
  check "$name, lock released during the wait: '$line', status 0" sh -c "[ $rc -eq 0 ] && [ \"\$(tail -n 1 out.txt)\" = '$line' ]"
  check "$name, lock released during the wait: refused, then granted" \
    sh -c "[ $(refused_calls) -ge 1 ] && tail -n 1 flock.txt | grep -q '= 0'"
  check "$name, lock released during the wait: the image as the run wrote it" same_file game.d64 "$expected"
}
cp plain.d64 renamed.d64
printf 'NEW\240\240\240\240\240\240\240\240\240\240\240\240\240' | dd of=renamed.d64 bs=1 seek=91536 conv=notrunc 2>/dev/null
released "zanto --name" plain.d64 "Operation Complete!" renamed.d64 "$Z" --name new game.d64
released "flawmark, a plain image" plain.d64 "Operation Complete." track18.d64 "$F" -t 18 -e 23 game
released "flawmark, an image with its block" blocked.d64 "Operation Complete." track18.d64 "$F" -t 18 -e 23 game

# The viewer while the lock is held: it lists, maps and shows the image and
# never asks for the lock.
# plain_mode_same MODE: tavik MODE demo while the lock is held gives the
# output and status it gives without, and asks for no lock.
plain_mode_same() {
  "$T" "$1" demo >expected.txt 2>&1; local expected=$?
  hold demo.d64 || { bad "tavik $1: the lock held"; return; }
  traced "$T" "$1" demo; local rc=$?
  release
  check "tavik $1, lock held: the same output and status ($expected)" sh -c "[ $rc -eq $expected ] && cmp -s out.txt expected.txt"
  check "tavik $1, lock held: no flock" [ ! -s flock.txt ]
}
plain_mode_same --list
plain_mode_same --map
hold demo.d64 || bad "tavik: the lock held"
rm -f rc flock.txt
term_start "ASAN_OPTIONS=detect_leaks=0 strace -qq -o flock.txt -e trace=flock '$T' demo; echo \$? >rc; echo END"
check "tavik, lock held: the catalogue" same_as_model demo
keys Enter
check "tavik, lock held: Enter, the file's first sector" same_as_model demo Enter
keys S G
check "tavik, lock held: S, then G, the disk from track 18" same_as_model demo Enter S G
keys +
check "tavik, lock held: +, the next sector" same_as_model demo Enter S G +
keys Q
wait_for END >/dev/null
check "tavik, lock held: Q, status 0" [ "$(cat rc)" = 0 ]
check "tavik, lock held: no flock" [ ! -s flock.txt ]
release
check "tavik, lock held: demo.d64 byte-identical" same_file demo.d64 "$BIN/../demo/demo.d64"

finish
