#!/usr/bin/env bash
# zanto with redirected input and output, on images made by cc1541.
. "$(dirname "$0")/lib.sh"
Z=$BIN/zanto

banner=$'C64 Disk Image Renamer v1.0\nWritten for 1541 disk images by the d64tools team\n'

make_image game.d64 games
cp game.d64 before.d64
printf 'Games 1\n' | "$Z" game.d64 >out.txt; rc=$?
{
  printf '%s\n' "$banner"
  printf 'Current Diskname is: GAMES           \n\nNew Diskname: Games 1\n\nOperation Complete!\n'
} >expected.txt
check "rename: exit status 0" [ $rc -eq 0 ]
check "rename: output exactly" same_file out.txt expected.txt
check "rename: no escape sequence" no_escape out.txt
check "rename: name field bytes" [ "$(name_hex game.d64)" = "67414d45532031a0a0a0a0a0a0a0a0a0" ]
check "rename: every other byte unchanged" same_but_name before.d64 game.d64
check "rename: cc1541 lists the new name" sh -c 'cc1541 game.d64 | grep -qF "\"Games 1         \" ab"'

# The name as typed on this host (lower case) reaches the file GAME.D64's
# lower-case twin: the command tail is upper-cased.
printf 'x\n' | "$Z" GAME.d64 >out.txt
check "case-insensitive name: renamed" [ "$(name_hex game.d64)" = "58a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0" ]

printf '%s\n' "$banner" >expected.txt
cat >>expected.txt <<'TXT'
Instructions: 

Type ZANTO (or whatever you have called this file) and press ENTER.
You will be prompted for a filename, this is for the D64 file you
wish to rename the diskname on.   If it exists, you will then see
the current disk name of the image.

Simply type in the new name when prompted and the operation will be
performed. 

TXT
"$Z" '/?' </dev/null >out.txt
check "instructions" same_file out.txt expected.txt

# The path asked for when the command line has none.
make_image asked.d64 asked
printf 'asked.d64\nNew\n' | "$Z" >out.txt; rc=$?
check "path prompt: renamed" sh -c "[ $rc -eq 0 ] && grep -qF 'Pathname for D64 Image: asked.d64' out.txt && grep -qF 'Operation Complete!' out.txt"

# Input that ends while a line is asked for ends the run as a break.
cp game.d64 before.d64
printf 'Half' | "$Z" game.d64 >out.txt; rc=$?
check "end of input: break, status 1" sh -c "[ $rc -eq 1 ] && tail -n 1 out.txt | grep -qx 'New Diskname: Half\*Break\*'"
check "end of input: image unchanged" same_file before.d64 game.d64
"$Z" game.d64 </dev/null >out.txt; rc=$?
check "no input at all: break, status 1" sh -c "[ $rc -eq 1 ] && grep -qF 'New Diskname: *Break*' out.txt"

# An image with an error block is renamed, its block left as it is; wrong
# lengths are refused and never opened for writing.
cp game.d64 long2.d64 && head -c 683 /dev/urandom >>long2.d64
cp long2.d64 long2.before
printf 'x\n' | "$Z" long2.d64 >out.txt
check "175531 bytes: renamed" contains out.txt "Operation Complete!"
check "175531 bytes: only the name changed" same_but_name long2.before long2.d64
cp long2.d64 long3.d64 && printf 'z' >>long3.d64 && cp long3.d64 long3.before
: | "$Z" long3.d64 >out.txt
check "175532 bytes refused" contains out.txt "Invalid Disk Image OR a Disk Image with more than 35 tracks or GCR Encoded."
check "175532 bytes unchanged" same_file long3.before long3.d64
: | "$Z" missing.d64 >out.txt
check "missing file: message" contains out.txt "Please check the filename and try again."
check "missing file: not created" sh -c '[ ! -e missing.d64 ] && [ ! -e MISSING.D64 ]'

# Faults at the write: the old name stays, and no success is claimed.
for fault in write:EIO:"Device I/O error" write:ENOSPC:"Disk full" sync:EIO:"Device I/O error"; do
  spec=${fault%:*}; message=${fault##*:}
  cp game.d64 before.d64
  printf 'Newname\n' | with_fault $spec "$Z" game.d64 >out.txt; rc=$?
  check "$spec: reports $message, status 1" sh -c "[ $rc -eq 1 ] && tail -n 2 out.txt | head -n 1 | grep -qx '' && tail -n 1 out.txt | grep -qx '$message'"
  check "$spec: no success claimed" sh -c "! grep -q 'Operation Complete' out.txt"
  check "$spec: image unchanged" same_file before.d64 game.d64
done
printf 'Newname\n' | with_fault write:EACCES "$Z" game.d64 >out.txt
check "refused write: file-name message" sh -c "tail -n 1 out.txt | grep -qx 'Please check the filename and try again.'"

finish
