#!/usr/bin/env bash
# A character typed is a character: the glyphs that code page 437 keeps at
# the places of control bytes (U+263A at 1, U+2665 at 3, U+266A at 13, U+2192
# at 26, ...), typed, pasted or piped as UTF-8, are written into the answer
# and never act as the control key of their byte; a path typed at the prompt
# names the file of those characters; bytes that are no UTF-8 name no file.
. "$(dirname "$0")/lib.sh"
Z=$BIN/zanto
F=$BIN/flawmark

# The 32 glyphs of bytes 1..31 and 127, in byte order.
first_half='☺☻♥♦♣♠•◘○◙♂♀♪♫☼►'
second_half='◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂'

make_image game.d64 games
cp game.d64 before.d64
printf 'I♥C64\n' | "$Z" game.d64 >out.txt; rc=$?
check "piped I♥C64: status 0" [ $rc -eq 0 ]
check "piped I♥C64: written" contains out.txt "Operation Complete!"
check "piped I♥C64: the heart is byte 3" [ "$(name_hex game.d64)" = "6903633634a0a0a0a0a0a0a0a0a0a0a0" ]
check "piped I♥C64: every other byte unchanged" same_but_name before.d64 game.d64

# Every glyph of a control place, through --name and through a pipe: the
# bytes 1..31 as they are, 127 as 95 (the renamer's swap of 96..128).
for how in option pipe; do
  make_image game.d64 games
  if [ $how = option ]; then "$Z" --name "$first_half" game.d64 >out.txt; rc=$?
  else printf '%s\n' "$first_half" | "$Z" game.d64 >out.txt; rc=$?; fi
  check "$how, glyphs of bytes 1..16: status 0" [ $rc -eq 0 ]
  check "$how, glyphs of bytes 1..16: each its byte" [ "$(name_hex game.d64)" = "0102030405060708090a0b0c0d0e0f10" ]
  make_image game.d64 games
  if [ $how = option ]; then "$Z" --name "$second_half" game.d64 >out.txt; rc=$?
  else printf '%s\n' "$second_half" | "$Z" game.d64 >out.txt; rc=$?; fi
  check "$how, glyphs of bytes 17..31 and 127: status 0" [ $rc -eq 0 ]
  check "$how, glyphs of bytes 17..31 and 127: each its byte" \
    [ "$(name_hex game.d64)" = "1112131415161718191a1b1c1d1e1f5f" ]
done

# U+266A is byte 13, the byte of Enter: it does not end the answer.
make_image game.d64 games
printf 'A♪B\n' | "$Z" game.d64 >out.txt
check "A♪B: the whole answer" [ "$(name_hex game.d64)" = "610d62a0a0a0a0a0a0a0a0a0a0a0a0a0" ]

# A control byte that arrives as itself is still its key: Ctrl-C breaks.
make_image game.d64 games
cp game.d64 before.d64
printf 'I\003C64\n' | "$Z" game.d64 >out.txt; rc=$?
check "a real Ctrl-C still breaks" sh -c "[ $rc -eq 0 ] && grep -qF 'New Diskname: I*Break*' out.txt"
check "a real Ctrl-C: nothing written" same_file before.d64 game.d64

# The path prompt: the file of the characters typed, not the one of their
# bytes.
make_image '☺x.d64' smile
make_image $'\001x.d64' byte
cp $'\001x.d64' byte-before.d64
printf '☺x.d64\nNew\n' | "$Z" >out.txt; rc=$?
check "path ☺x.d64: status 0" [ $rc -eq 0 ]
check "path ☺x.d64: that file renamed" [ "$(name_hex '☺x.d64')" = "6e4557a0a0a0a0a0a0a0a0a0a0a0a0a0" ]
check "path ☺x.d64: the file named with byte 1 unchanged" same_file byte-before.d64 $'\001x.d64'
# The other way round: byte 1 as itself (Ctrl-A's byte) names its own file.
cp '☺x.d64' smile-before.d64
printf '\001x.d64\nNew\n' | "$Z" >out.txt; rc=$?
check "path of byte 1: status 0" [ $rc -eq 0 ]
check "path of byte 1: that file renamed" [ "$(name_hex $'\001x.d64')" = "6e4557a0a0a0a0a0a0a0a0a0a0a0a0a0" ]
check "path of byte 1: the file named ☺x.d64 unchanged" same_file smile-before.d64 '☺x.d64'
# flawmark's image on its command line, each spelling its own file.
for name in '☺x' $'\001x'; do
  make_image '☺x.d64' smile
  make_image $'\001x.d64' byte
  cp '☺x.d64' smile-before.d64
  cp $'\001x.d64' byte-before.d64
  printf '18\n23\n' | "$F" "$name" >out.txt; rc=$?
  if [ "$name" = '☺x' ]; then marked='☺x.d64' other=$'\001x.d64' before=byte-before.d64 shown='☺x'
  else marked=$'\001x.d64' other='☺x.d64' before=smile-before.d64 shown='of byte 1'; fi
  check "flawmark, the image $shown: status 0, that file marked" \
    sh -c "[ $rc -eq 0 ] && [ \$(stat -c %s \"\$1\") = 175531 ]" sh "$marked"
  check "flawmark, the image $shown: the other file unchanged" same_file "$before" "$other"
done

# Bytes that are no UTF-8 at the path prompt name no file, not even the one
# whose name is their code page 437 glyphs.
make_image $'\xe9.d64' latin
make_image 'Θ.d64' theta
cp $'\xe9.d64' latin-before.d64
cp 'Θ.d64' theta-before.d64
printf '\351.d64\nNew\n' | "$Z" >out.txt; rc=$?
check "invalid utf-8 path: status 1" [ $rc -eq 1 ]
check "invalid utf-8 path: not found" contains out.txt "Please check the filename and try again."
check "invalid utf-8 path: the byte's file unchanged" same_file latin-before.d64 $'\xe9.d64'
check "invalid utf-8 path: the glyph's file unchanged" same_file theta-before.d64 'Θ.d64'

# flawmark at a terminal: U+2192 (byte 26, the byte of Ctrl-Z, which
# suspends there) in an answer is a character, so the track answer holds no
# number and the run ends at track 0, silently (had the key done nothing,
# the empty answer would say "Aborted").
make_image plain.d64 games
cp plain.d64 before.d64
term_start "'$F' plain; echo rc=\$?"
wait_for "Track for error:" >/dev/null
tm send-keys -t e2e -l '→'
keys Enter
wait_for "Error Number:" >/dev/null && keys 0 Enter
wait_for "rc=0" >/dev/null; ended=$?
at_track_0() { [ $ended -eq 0 ] && shows "Track for error: →" && ! shows "Aborted" && same_file before.d64 plain.d64; }
check "flawmark, → as the track: status 0, nothing written" at_track_0

# At a terminal: → typed (byte 26, Ctrl-Z's byte) does not suspend, and is
# written into the answer.
make_image game.d64 games
term_start "'$Z' game.d64; echo rc=\$?"
wait_for "New Diskname:"
tm send-keys -t e2e -l 'a→b'
check "terminal: → shown in the answer" wait_for "New Diskname: a→b"
keys Enter
check "terminal: the run ends" wait_for "rc=0"
check "terminal: → written as byte 26" [ "$(name_hex game.d64)" = "411a42a0a0a0a0a0a0a0a0a0a0a0a0a0" ]

finish
