#!/usr/bin/env bash
# Two writers started together on one image, many times: the image is always
# whole and valid, one of the lengths a run may leave, holding what a run
# that said "Operation Complete" wrote; and every run's status matches its
# last line.
. "$(dirname "$0")/lib.sh"
Z=$BIN/zanto
F=$BIN/flawmark
ROUNDS=${ROUNDS:-40}

make_image plain.d64 games
{ cat plain.d64; block 357 19 005; } >track18.d64
{ cat plain.d64; block 21 21 003; } >track2.d64

# reported OUT STATUS: the run's last line and its status agree; prints
# "done" for a run that wrote and "refused" for one that did not.
reported() {
  local last
  last=$(tail -n 1 "$1")
  case "$last:$2" in
    "Operation Complete.:0" | "Operation Complete!:0") echo done ;;
    "Unsupported or Damaged Disk Image.:1" | "Please check the filename and try again.:1" | \
      "Invalid Disk Image OR a Disk Image with more than 35 tracks or GCR Encoded.:1") echo refused ;;
    *) echo "mismatch ($last, status $2)" ;;
  esac
}

flawmarks_ok=0
mixed_ok=0
for round in $(seq 1 "$ROUNDS"); do
  # Two error adders on a plain image: each adds the block and marks a track.
  cp plain.d64 game.d64
  (printf '18\n23\n' | "$F" game >a.out; echo $? >a.rc) &
  (printf '2\n21\n' | "$F" game >b.out; echo $? >b.rc) &
  wait
  a=$(reported a.out "$(cat a.rc)")
  b=$(reported b.out "$(cat b.rc)")
  good=no
  if [ "$a" = done ] || [ "$b" = done ]; then
    { [ "$a" = done ] && same_file game.d64 track18.d64; } && good=yes
    { [ "$b" = done ] && same_file game.d64 track2.d64; } && good=yes
  fi
  case "$a$b" in *mismatch*) good=no ;; esac
  if [ "$good" = yes ]; then flawmarks_ok=$((flawmarks_ok + 1)); else
    bad "two error adders, round $round: $a / $b, $(stat -c %s game.d64) bytes"
  fi

  # A renamer and an error adder: the name or the block, never a mixture
  # that a refused run claims.
  cp plain.d64 game.d64
  (printf 'Both\n' | "$Z" game.d64 >a.out; echo $? >a.rc) &
  (printf '18\n23\n' | "$F" game >b.out; echo $? >b.rc) &
  wait
  a=$(reported a.out "$(cat a.rc)")
  b=$(reported b.out "$(cat b.rc)")
  length=$(stat -c %s game.d64)
  good=yes
  case "$a$b" in *mismatch*) good=no ;; esac
  if [ "$a" = done ]; then
    [ "$(name_hex game.d64)" = "624f5448a0a0a0a0a0a0a0a0a0a0a0a0" ] || good=no
  else
    [ "$(name_hex game.d64)" = "$(name_hex plain.d64)" ] || good=no
  fi
  if [ "$b" = done ]; then
    [ "$length" = 175531 ] && cmp -s <(tail -c 683 game.d64) <(block 357 19 005) || good=no
  elif [ "$length" = 175531 ]; then
    # The adder added the block of codes 1 and said so; the renamer, which
    # takes an image with a block as well, wrote meanwhile, so the adder
    # found another file when it opened the image again, and left it.
    grep -qx 'Adding Error Info Sector' b.out && cmp -s <(tail -c 683 game.d64) <(block 0 0 001) || good=no
  else
    [ "$length" = 174848 ] || good=no
  fi
  # Every byte of the sectors but the name field as it was.
  cmp -s <(head -c 91536 plain.d64) <(head -c 91536 game.d64) || good=no
  cmp -s <(head -c 174848 plain.d64 | tail -c +91553) <(head -c 174848 game.d64 | tail -c +91553) || good=no
  if [ "$good" = yes ]; then mixed_ok=$((mixed_ok + 1)); else
    bad "renamer and error adder, round $round: $a / $b, $length bytes"
  fi
done
check "two error adders: $flawmarks_ok of $ROUNDS rounds whole and as reported" [ "$flawmarks_ok" = "$ROUNDS" ]
check "renamer and error adder: $mixed_ok of $ROUNDS rounds whole and as reported" [ "$mixed_ok" = "$ROUNDS" ]

finish
