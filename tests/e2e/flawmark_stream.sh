#!/usr/bin/env bash
# flawmark with redirected input and output, on images made by cc1541.
. "$(dirname "$0")/lib.sh"
F=$BIN/flawmark

title=$'FLAW MARK                Commodore Disk Image Utlity     v1.0\n'$(printf '─%.0s' $(seq 1 80))

make_image game.d64 games
cp game.d64 plain.d64
printf '18\n23\n' | "$F" game >out.txt; rc=$?
printf '%s\nWorking on GAME\n\nTrack for error: 18\nError Number: 23\nAdding Error Info Sector\nOperation Complete.\n' "$title" >expected.txt
check "track 18, error 23: status 0" [ $rc -eq 0 ]
check "track 18, error 23: output exactly" same_file out.txt expected.txt
check "track 18, error 23: no escape sequence" no_escape out.txt
{ cat plain.d64; block 357 19 005; } >expected.d64
check "track 18, error 23: the image" same_file game.d64 expected.d64

printf '2\n21\n' | "$F" GAME.D64 >out.txt
{ cat plain.d64; block 21 21 003; } >expected.d64
check "second run replaces the block" same_file game.d64 expected.d64
check "second run adds no block" sh -c "! grep -q 'Adding' out.txt"

cp plain.d64 game.d64
printf '0\n23\n' | "$F" game >out.txt
check "track 0: nothing written" same_file game.d64 plain.d64
printf '36\n23\n' | "$F" game >out.txt
{ cat plain.d64; block 0 0 001; } >expected.d64
check "track 36: block added, nothing marked" same_file game.d64 expected.d64
check "track 36: no success line" sh -c "tail -n 1 out.txt | grep -qx 'Adding Error Info Sector'"

cp plain.d64 game.d64
printf '40000\n23\n' | "$F" game >out.txt; rc=$?
check "overflow: standard report, status 255" sh -c "[ $rc -eq 255 ] && tail -n 1 out.txt | grep -qx 'Overflow in module FLAWMARK at address 0004:0009'"
check "overflow: image unchanged" same_file game.d64 plain.d64

"$F" game </dev/null >out.txt; rc=$?
check "no input: break at the first prompt, status 1" sh -c "[ $rc -eq 1 ] && tail -n 1 out.txt | grep -qx 'Track for error: \*Break\*'"

printf '1\n20\n' | "$F" missing >out.txt; rc=$?
check "missing image: File not found, status 255" sh -c "[ $rc -eq 255 ] && tail -n 1 out.txt | grep -qx 'File not found in module FLAWMARK at address 0004:0005'"
check "missing image: not created" sh -c '! ls | grep -qi "^missing"'

head -c 196607 /dev/urandom >short.d64; cp short.d64 short.before
printf '18\n23\n' | "$F" short >out.txt; rc=$?
check "an image one byte short of 40 tracks: refused, status 1" sh -c "[ $rc -eq 1 ] && tail -n 1 out.txt | grep -qx 'Unsupported or Damaged Disk Image.'"
check "an image one byte short of 40 tracks: unchanged" same_file short.d64 short.before

# The disk fills up while the block is added: reported, and the image is
# back to its old length and bytes.
cp plain.d64 game.d64
(trap '' XFSZ; ulimit -f 171; printf '18\n23\n' | "$F" game >out.txt); rc=$?
check "file size limit: Disk full" sh -c "[ $rc -eq 255 ] && tail -n 1 out.txt | grep -qx 'Disk full in module FLAWMARK at address 0004:000C'"
check "file size limit: image byte-identical" same_file game.d64 plain.d64
for fault in write:ENOSPC:"Disk full" sync:EIO:"Device I/O error"; do
  spec=${fault%:*}; message=${fault##*:}
  cp plain.d64 game.d64
  printf '18\n23\n' | with_fault $spec "$F" game >out.txt; rc=$?
  check "$spec: $message reported" sh -c "[ $rc -eq 255 ] && tail -n 1 out.txt | grep -q '^$message in module FLAWMARK'"
  check "$spec: no success claimed" sh -c "! grep -q 'Operation Complete' out.txt"
  check "$spec: image byte-identical" same_file game.d64 plain.d64
done

finish
