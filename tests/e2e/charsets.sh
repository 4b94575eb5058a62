#!/usr/bin/env bash
# tavik --charset in a real terminal (tmux): an image of cc1541 with a
# mixed-case disk name and a file named in the C64's graphics, shown in each
# set; the rows compared with the glyphs a C64 shows, the whole screen with
# the model's, and the listing of the same image line by line.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
MODEL=$BIN/model_screen

head -c 300 /dev/urandom >data.bin
cc1541 -n "My Games" -i "ab" -f "hello" -w data.bin -f "suits" -w data.bin mixed.d64 >/dev/null
# The second file's name: spade, heart, diamond, club and a pound sign.
printf '\xc1\xd3\xda\xd8\x5c' | dd of=mixed.d64 bs=1 seek=$((91648 + 32 + 5)) conv=notrunc 2>/dev/null

row() { screen | sed -n "${1}p" | sed 's/ *$//'; }

# In each set: the disk's name line (cc1541 pads the DOS type with shifted
# blanks) and the catalogue's lines, as a C64 shows them.
for set in cp437 petscii petscii-lower; do
  case $set in
  cp437) name='Disk Name: "═Y ╟AMES        "             AB áá'
         one='►   HELLO            002/PRG    1/0'
         two='    ┴╙┌╪\            002/PRG    1/20' ;;
  petscii) name='Disk Name: "╲Y 🭱AMES        "             AB'
           one='►   HELLO            002/PRG    1/0'
           two='    ♠♥♦♣£            002/PRG    1/20' ;;
  petscii-lower) name='Disk Name: "My Games        "             ab'
                 one='►   hello            002/PRG    1/0'
                 two='    ASZX£            002/PRG    1/20' ;;
  esac
  term_start "'$T' --charset=$set mixed; echo END"
  wait_for "Disk Image Information:" >/dev/null
  check "$set: the disk name, ID and DOS type" [ "$(row 6)" = "$name" ]
  check "$set: a file's name" [ "$(row 8)" = "$one" ]
  check "$set: a name of graphics" [ "$(row 9)" = "$two" ]
  check "$set: the screen is the model's" same_as_model "--charset=$set mixed"
  keys Down Enter
  check "$set: the sector view is the model's" same_as_model "--charset=$set mixed" Down Enter
  keys Q
  wait_for END >/dev/null

  # The listing: the screen's rows, in the same set.
  "$T" --charset=$set --list mixed >list.txt
  { "$MODEL" tavik "--charset=$set mixed" | sed -n '4,6p'
    "$MODEL" tavik "--charset=$set mixed" | sed -n '8,23p' | sed 's/^....//; s/ *$//; /^$/d'; } >expected.txt
  check "$set: --list shows the screen's lines" same_file list.txt expected.txt
done

LC_ALL=C "$T" --charset=petscii --list mixed >list.txt
check "petscii under the C locale: ASCII stand-ins" sh -c "! LC_ALL=C grep -q '[^ -~]' list.txt && grep -qxF '.....            002/PRG    1/20' list.txt && grep -qF '\"+Y .AMES' list.txt"
"$T" --charset=ebcdic --list mixed </dev/null >out.txt 2>err.txt; rc=$?
check "an unknown set: status 2, the sets named" sh -c "[ $rc -eq 2 ] && grep -qxF \"tavik: --charset takes one of cp437, petscii, petscii-lower, not 'ebcdic' (see tavik --help)\" err.txt"

finish
