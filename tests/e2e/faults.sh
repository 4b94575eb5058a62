#!/usr/bin/env bash
# Faults with nothing lost: an image that cannot be written (an unprivileged
# user), reads that fail with an I/O error, a disk that fills up. Each run
# reports cleanly, never claims success, and leaves the image byte-identical.
. "$(dirname "$0")/lib.sh"
command -v setpriv >/dev/null || { echo "missing tool: setpriv (util-linux)"; exit 1; }
chmod 755 "$WORK"
tried=0
identical=0
# unchanged NAME BEFORE AFTER: one more fault tried, and the image kept
unchanged() {
  tried=$((tried + 1))
  if same_file "$2" "$3"; then identical=$((identical + 1)); ok "$1: image byte-identical"; else bad "$1: image byte-identical"; fi
}
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }

make_image game.d64 games
chmod 644 game.d64
cp game.d64 before.d64

printf 'Other\n' | as_nobody "$BIN/zanto" game.d64 >out.txt
check "read-only image, zanto: the name is shown" contains out.txt "Current Diskname is: GAMES"
check "read-only image, zanto: file-name message" sh -c "tail -n 1 out.txt | grep -qx 'Please check the filename and try again.'"
check "read-only image, zanto: no success claimed" sh -c "! grep -q 'Operation Complete' out.txt"
unchanged "read-only image, zanto" before.d64 game.d64

printf '18\n23\n' | as_nobody "$BIN/flawmark" game >out.txt; rc=$?
check "read-only image, flawmark: standard report, status 255" sh -c "[ $rc -eq 255 ] && tail -n 1 out.txt | grep -qx 'Path/File access error in module FLAWMARK at address 0004:000C'"
check "read-only image, flawmark: no success claimed" sh -c "! grep -q 'Operation Complete' out.txt"
unchanged "read-only image, flawmark" before.d64 game.d64

# Reads that fail with an I/O error.
printf 'q' | with_fault read:EIO "$BIN/tavik" game >out.txt; rc=$?
check "read error, tavik: its own report, status 1" sh -c "[ $rc -eq 1 ] && grep -qF 'Program Terminated.   ErrorCode: 57 ' out.txt"
unchanged "read error, tavik" before.d64 game.d64
# A name that could not be read is never shown, and a new one never written.
printf 'New\n' | with_fault read:EIO "$BIN/zanto" game.d64 >out.txt; rc=$?
check "read error, zanto: the file-name message, status 1" sh -c "[ $rc -eq 1 ] && tail -n 1 out.txt | grep -qx 'Please check the filename and try again.'"
check "read error, zanto: no name shown or asked for" sh -c "! grep -qE 'Current Diskname|New Diskname|Operation Complete' out.txt"
unchanged "read error, zanto" before.d64 game.d64

# Writes that fail, and a disk that fills up.
for fault in write:EIO write:ENOSPC sync:EIO; do
  printf 'New\n' | with_fault $fault "$BIN/zanto" game.d64 >out.txt
  check "$fault, zanto: no success claimed" sh -c "! grep -q 'Operation Complete' out.txt"
  unchanged "$fault, zanto" before.d64 game.d64
  printf '18\n23\n' | with_fault $fault "$BIN/flawmark" game >out.txt
  check "$fault, flawmark: no success claimed" sh -c "! grep -q 'Operation Complete' out.txt"
  unchanged "$fault, flawmark" before.d64 game.d64
done
(trap '' XFSZ; ulimit -f 171; printf '18\n23\n' | "$BIN/flawmark" game >out.txt)
check "file size limit, flawmark: Disk full" sh -c "tail -n 1 out.txt | grep -q '^Disk full in module FLAWMARK'"
unchanged "file size limit, flawmark" before.d64 game.d64

echo "faults tried: $tried, images byte-identical afterwards: $identical"
finish
