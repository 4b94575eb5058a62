#!/usr/bin/env bash
# Which file each program opens, in folders of case variants: the name as
# typed first, the ".D64" looked for at the end only, a name found ignoring
# case only where one file matches, and a path typed at zanto's prompt the
# same as on the command line.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark

# folder FILE...: a fresh folder holding images, the disks named "disk 1",
# "disk 2" ... in that order (a C64 shows them as DISK 1, DISK 2 ...).
folder() {
  rm -rf names && mkdir names
  local f n=0
  for f in "$@"; do
    n=$((n + 1))
    mkdir -p "names/$(dirname "$f")"
    make_image "names/$f" "disk $n"
    cp "names/$f" "names/$f.before"
  done
}
changed() { ! cmp -s "names/$1" "names/$1.before"; }
unchanged() { cmp -s "names/$1" "names/$1.before"; }
# shows_disk ARGS NAME: tavik opens the image whose disk is named NAME.
shows_disk() { (cd names && printf 'Q' | "$T" $1 2>&1) | grep -qF "Disk Name: \"$2"; }

# rename ARGS: zanto on the command line, in the folder.
rename() { (cd names && printf 'New\n' | "$Z" "$@" >../out.txt 2>&1); }
mark() { (cd names && printf '1\n20\n' | "$F" "$@" >../out.txt 2>&1); }

folder game.d64 Game.d64
rename game.d64
check "two variants, zanto game.d64: that file" sh -c "$(declare -f changed unchanged); changed game.d64 && unchanged Game.d64"
folder game.d64 Game.d64
mark game
check "two variants, flawmark game: game.d64" sh -c "$(declare -f changed unchanged); changed game.d64 && unchanged Game.d64"
folder game.d64 Game.d64
check "two variants, tavik Game: Game.d64" shows_disk Game "DISK 2"
check "two variants, tavik game: game.d64" shows_disk game "DISK 1"
rename GAME.D64
check "two variants, zanto GAME.D64: neither, and says so" sh -c "$(declare -f unchanged); unchanged game.d64 && unchanged Game.d64 && grep -qx 'Please check the filename and try again.' out.txt"
mark GAME
check "two variants, flawmark GAME: neither, File not found" sh -c "$(declare -f unchanged); unchanged game.d64 && unchanged Game.d64 && grep -q '^File not found' out.txt"
check "two variants, tavik GAME: not found" sh -c "cd names && '$T' GAME </dev/null | grep -qx 'Disk Image Not Found.'"

folder Game.D64
rename GAME.D64
check "one variant, zanto GAME.D64: found ignoring case" sh -c "$(declare -f changed); changed Game.D64"
folder Game.D64
mark game
check "one variant, flawmark game: found ignoring case" sh -c "$(declare -f changed); changed Game.D64"

folder game.d64 game.d64.orig
mark game.d64.orig
check "flawmark game.d64.orig: not game.d64" sh -c "$(declare -f unchanged); unchanged game.d64 && unchanged game.d64.orig && grep -q '^File not found' out.txt"
folder backup.d64 backup.d64s/game.d64
mark backup.d64s/game
check "flawmark backup.d64s/game: the image in the folder" sh -c "$(declare -f changed unchanged); changed backup.d64s/game.d64 && unchanged backup.d64"
check "tavik backup.d64s/game: the image in the folder" shows_disk backup.d64s/game "DISK 2"

# A path typed at the prompt names what the same text names on the command line.
folder disk.d64 "spiel-ü.d64"
(cd names && printf 'disk€.d64\nNew\n' | "$Z" >../out.txt 2>&1); rc=$?
check "typed disk€.d64: not found, disk.d64 untouched" sh -c "$(declare -f unchanged); [ $rc = 1 ] && unchanged disk.d64 && grep -qx 'Please check the filename and try again.' out.txt"
(cd names && printf 'spiel-ü.d64\nNew\n' | "$Z" >../out.txt 2>&1); rc=$?
check "typed spiel-ü.d64: renamed" sh -c "$(declare -f changed); [ $rc = 0 ] && changed 'spiel-ü.d64'"
folder "spiel-ü.d64"
rename "spiel-ü.d64"
check "zanto spiel-ü.d64: renamed" sh -c "$(declare -f changed); changed 'spiel-ü.d64'"

# The name exactly as given comes first: blanks are kept and never trimmed
# into another file's name, and the upper-cased name is never tried as it
# stands.
folder " sp.d64" sp.d64
(cd names && "$Z" -n X " sp.d64" >../out.txt 2>&1)
check "zanto ' sp.d64' beside sp.d64: the blank-led one" sh -c "$(declare -f changed unchanged); changed ' sp.d64' && unchanged sp.d64"
folder " sp.d64" sp.d64
(cd names && "$F" -t 5 -e 23 " sp" >../out.txt 2>&1)
check "flawmark ' sp' beside sp.d64: the blank-led one" sh -c "$(declare -f changed unchanged); changed ' sp.d64' && unchanged sp.d64"
folder sp.d64
(cd names && "$Z" -n X " sp.d64" >../out.txt 2>&1); rc=$?
check "zanto ' sp.d64' with only sp.d64: not found" sh -c "$(declare -f unchanged); [ $rc = 1 ] && unchanged sp.d64"
(cd names && "$F" -t 5 -e 23 "sp " >../out.txt 2>&1); rc=$?
check "flawmark 'sp ' with only sp.d64: not found" sh -c "$(declare -f unchanged); [ $rc = 255 ] && unchanged sp.d64 && grep -q '^File not found' out.txt"
check "tavik ' sp' with only sp.d64: not found" sh -c "cd names && '$T' ' sp' </dev/null | grep -qx 'Disk Image Not Found.'"
folder game.d64 GAME.D64
rename Game.d64
check "zanto Game.d64 beside game.d64 and GAME.D64: neither" sh -c "$(declare -f unchanged); unchanged game.d64 && unchanged GAME.D64 && grep -qx 'Please check the filename and try again.' out.txt"
mark Game
check "flawmark Game beside game.d64 and GAME.D64: neither" sh -c "$(declare -f unchanged); unchanged game.d64 && unchanged GAME.D64 && grep -q '^File not found' out.txt"

# A name counts only where it leads to a file: a dangling link hides nothing.
folder real.d64
ln -s gone.d64 names/real.D64
check "tavik real beside a dangling real.D64: real.d64" shows_disk real "DISK 1"
mark real
check "flawmark real beside a dangling real.D64: real.d64" sh -c "$(declare -f changed); changed real.d64"

# A FIFO is no image and hides none: its case variant is found.
folder X.D64
mkfifo names/x.d64
check "tavik --list x beside a FIFO x.d64: X.D64" sh -c "cd names && timeout 10 '$T' --list x | grep -qF 'Disk Name: \"DISK 1'"
(cd names && timeout 10 "$Z" -n X x.d64 >../out.txt 2>&1)
check "zanto x.d64 beside a FIFO x.d64: X.D64" sh -c "$(declare -f changed); changed X.D64"
folder X.D64
mkfifo names/x.d64
(cd names && timeout 10 "$F" -t 5 -e 23 x >../out.txt 2>&1)
check "flawmark x beside a FIFO x.d64: X.D64" sh -c "$(declare -f changed); changed X.D64"

# A name of blanks is a name like any other, in every program and mode:
# found as it stands (".D64" added where the program adds it), or not found;
# never the usage or a prompt (only an empty name is malformed: see
# malformed.sh).
folder " .d64" "  "
(cd names && "$Z" -n X "  " >../out.txt 2>&1); rc=$?
check "zanto -n X '  ': the file '  '" sh -c "$(declare -f changed unchanged); [ $rc = 0 ] && changed '  ' && unchanged ' .d64'"
(cd names && printf 'Y\n' | "$Z" "  " >../out.txt 2>&1); rc=$?
check "zanto '  ': no path asked for" sh -c "[ $rc = 0 ] && ! grep -q Pathname out.txt"
(cd names && "$F" -t 5 -e 23 " " >../out.txt 2>&1); rc=$?
check "flawmark -t 5 -e 23 ' ': ' .d64'" sh -c "$(declare -f changed); [ $rc = 0 ] && changed ' .d64'"
folder " .d64"
(cd names && printf '5\n23\n' | "$F" " " >../out.txt 2>&1); rc=$?
check "flawmark ' ': ' .d64', not the usage" sh -c "$(declare -f changed); [ $rc = 0 ] && changed ' .d64' && ! grep -q Usage out.txt"
check "tavik ' ': ' .d64'" sh -c "cd names && printf Q | '$T' ' ' | grep -qF 'Disk Name: \"DISK 1'"
check "tavik --list ' ': ' .d64'" sh -c "cd names && '$T' --list ' ' | grep -qF 'Disk Name: \"DISK 1'"
(cd names && "$T" --list "  " >../out.txt 2>../err.txt); rc=$?
check "tavik --list '  ' without '  .d64': not found" \
  sh -c "[ $rc = 1 ] && [ \"\$(cat err.txt)\" = 'tavik:   : Disk Image Not Found.' ]"
(cd names && "$Z" -n X "   " >../out.txt 2>&1); rc=$?
check "zanto -n X '   ' without it: not found" sh -c "[ $rc = 1 ] && grep -qx 'Please check the filename and try again.' out.txt"
(cd names && "$F" -t 5 -e 23 "   " >../out.txt 2>&1); rc=$?
check "flawmark -t 5 -e 23 '   ' without it: not found" sh -c "[ $rc = 255 ] && grep -q '^File not found' out.txt"

# Names of the file system are shown in code page 437, a..z upper-cased.
folder "spiele-äöü.d64"
(cd names && "$F" -t 0 -e 0 spiele-äöü >../out.txt 2>&1)
check "flawmark: Working on SPIELE-äöü" contains out.txt "Working on SPIELE-äöü"
term_start "cd names && '$T' spiele-äöü"
wait_for "Disk Image Information:" >/dev/null
keys g
check "tavik: Image: SPIELE-äöü.D64" wait_for "Image: SPIELE-äöü.D64"

finish
