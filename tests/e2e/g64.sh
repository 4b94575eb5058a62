#!/usr/bin/env bash
# G64 dumps: those cc1541 writes beside its D64 read by every mode as that
# D64 is, and written out as it byte for byte; dumps of the tests' own
# writer (40 tracks, each drive error planted, rotated, at odd bit offsets)
# written out with the error block the faults make; hostile tables; zanto
# and flawmark refusing a dump.
#   g64.sh BIN MAKE_G64
G=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark

head -c 9000 /dev/urandom >big.bin
printf '\001\010\013\010\012\000\231\042HI\042\000\000\000' >p.prg
printf 'HELLO\rWORLD\r' >t.seq
cc1541 -n "gcr disk" -i "gd" -f big -w big.bin -f prog -w p.prg -f notes -T SEQ -w t.seq -g disk.g64 disk.d64 \
  >/dev/null || { echo "cc1541 failed"; exit 1; }

# Every mode: the same output for the dump and the D64 but for the name and,
# in JSON, the format, the size and the dump's tracks.
same_output() { # same_output MODE-ARGUMENTS...
  "$T" "$@" disk.g64 >g.out 2>&1; local g=$?
  "$T" "$@" disk.d64 >d.out 2>&1; local d=$?
  sed -i 's/disk\.g64/disk.d64/g; /^Tracks:$/,/^$/d' g.out
  [ $g -eq $d ] && cmp -s g.out d.out
}
for mode in --list --map "-x -O" "-x -O PROG" "--basic" "--text" "--disassemble PROG"; do
  # shellcheck disable=SC2086
  check "cc1541's dump, $mode: as its D64" same_output ${mode%% *} ${mode#* }
done
json_without() { # json_without FILE: the objects less the dump's own fields
  sed -E 's/"(image|path)":"disk\.[dg]64"//g; s/"format":"[dg]64",//; s/"size":[0-9]+,//; s/,"gcrTracks":.*,"problems"/,"problems"/; s/"sha256":"[0-9a-f]{64}",//' "$1"
}
for mode in --list --map; do
  "$T" $mode --json disk.g64 >g.json; "$T" $mode --json disk.d64 >d.json
  json_without g.json >g.cut; json_without d.json >d.cut
  check "cc1541's dump, $mode --json: the same objects less its own fields" cmp -s g.cut d.cut
  check "cc1541's dump, $mode --json: format g64, the file's size" \
    sh -c "grep -qF '\"format\":\"g64\",\"size\":$(stat -c %s disk.g64),' g.json && grep -qF '\"format\":\"d64\",\"size\":174848,' d.json"
done
check "--map --json: gcrTracks, one object per track" \
  sh -c "\"$T\" --map --json disk.g64 | grep -qF '\"gcrTracks\":[{\"track\":1,\"length\":7692,\"zone\":3,\"standardZone\":3,\"syncs\":42,\"headers\":21,\"goodSectors\":21,\"marks\":[]}'"
"$T" --map disk.g64 >map.txt
check "--map: the track table, a line per track" \
  sh -c "grep -qx '18 7142 zone 2 (1541 2) 38 syncs 19 headers 19 good' map.txt && [ \$(sed -n '/^Tracks:\$/,/^\$/p' map.txt | grep -c zone) -eq 35 ]"
check "--hash: of the dump's own bytes" \
  sh -c "\"$T\" --list --hash disk.g64 | grep -qF \$(sha256sum disk.g64 | cut -c1-64)"
cp disk.g64 named.d64
check "a dump named .d64: found by its signature" sh -c "\"$T\" --list named.d64 | grep -q '^BIG '"
cp disk.g64 UPPER.G64
check "a .G64 name is tried as given" sh -c "\"$T\" --list UPPER.G64 | grep -q '^BIG '"
mkdir -p tree/sub && cp disk.g64 tree/sub/a.g64 && cp disk.d64 tree/b.D64 && cp disk.g64 tree/c.txt
check "-r takes .g64 names, not others" \
  sh -c "[ \$(\"$T\" --list --json -r tree | wc -l) -eq 2 ] && \"$T\" --list --json -r tree | grep -q '\"path\":\"tree/sub/a.g64\"'"

"$T" --to-d64 disk.g64 out.d64; rc=$?
check "--to-d64 of cc1541's dump: its D64 byte for byte, status 0" sh -c "[ $rc -eq 0 ] && cmp -s out.d64 disk.d64"
"$T" --to-d64 disk.g64 out.d64 2>err.txt; rc=$?
check "--to-d64 onto an existing file: kept, status 1" \
  sh -c "[ $rc -eq 1 ] && grep -qx 'tavik: out.d64: exists (use --force to replace)' err.txt && cmp -s out.d64 disk.d64"
check "--to-d64 --force replaces" "$T" --to-d64 --force disk.g64 out.d64
mkdir -p folder.d64
"$T" --to-d64 disk.g64 folder.d64 2>err.txt; rc=$?
check "--to-d64 onto a folder: never, status 1" sh -c "[ $rc -eq 1 ] && [ -d folder.d64 ] && grep -q 'is a folder' err.txt"
"$T" --to-d64 disk.d64 copy.d64
check "--to-d64 of a D64: the image whole" cmp -s copy.d64 disk.d64
"$T" --to-d64 disk.g64 >/dev/null 2>err.txt; rc=$?
check "--to-d64 without IMAGE: malformed, status 2" [ $rc -eq 2 ]

# The planted faults: 27, 20, 22, 23, 24 and 29 on track 1, 21 on track 2.
"$G" faults disk.d64 faults.g64
"$T" --to-d64 -v faults.g64 faults.d64 2>err.txt; rc=$?
expected_block() { # the error block the faults make: 683 codes
  awk 'BEGIN { split("9 2 4 5 6 11", c, " "); for (i = 0; i < 683; i++) {
         v = 1; if (i < 6) v = c[i + 1]; else if (i >= 21 && i < 42) v = 3; printf "%c", v } }' 
}
expected_block >block.bin
check "--to-d64 of the faults: 175531 bytes, the error block of each fault" \
  sh -c "[ $rc -eq 0 ] && [ \$(stat -c %s faults.d64) -eq 175531 ] && tail -c 683 faults.d64 | cmp -s - block.bin"
check "--to-d64 -v: a line for each sector with an error" \
  sh -c "grep -qx 'tavik: faults.d64: 1/0: error 27' err.txt && grep -qx 'tavik: faults.d64: 1/4: error 24' err.txt && grep -qx 'tavik: faults.d64: 1/5: error 29' err.txt && grep -qx 'tavik: faults.d64: 2/20: error 21' err.txt && [ \$(wc -l <err.txt) -eq 27 ]"
zeroed_sectors() { # sectors 1/0, 1/1, 1/2, 1/5 and track 2 zero; 1/3 and 1/4 as read
  cp disk.d64 zeroed.bin
  for s in 0 1 2 5; do dd if=/dev/zero of=zeroed.bin bs=256 seek=$s count=1 conv=notrunc 2>/dev/null; done
  dd if=/dev/zero of=zeroed.bin bs=256 seek=21 count=21 conv=notrunc 2>/dev/null
  dd if=faults.d64 of=zeroed.bin bs=256 skip=3 seek=3 count=2 conv=notrunc 2>/dev/null
  head -c 174848 faults.d64 | cmp -s - zeroed.bin
}
check "--to-d64 of the faults: every other sector as cc1541 wrote it, the unread ones zero" zeroed_sectors
"$T" --map faults.g64 >map.txt; rc=$?
check "--map of the faults: the error map the GCR shows, the chains across it, status 3" \
  sh -c "[ $rc -eq 3 ] && grep -qx ' 1  702349...............' map.txt && grep -qx ' 2  111111111111111111111' map.txt && grep -qF '\"BIG\": crosses stored error 27 at 1/0' map.txt"
check "--map of the faults: the marks of tracks 1 and 2" \
  sh -c "grep -qx ' 1 7692 zone 3 (1541 3) 40 syncs 19 headers 16 good sectors' map.txt && grep -qx ' 2 7692 zone 3 (1541 3) 0 syncs 0 headers 0 good sectors' map.txt"
check "--list --json of the faults: an error block" sh -c "\"$T\" --list --json faults.g64 | grep -qF '\"errorBlock\":true'"

# Rotated tracks and blocks at odd bit offsets read as the clean dump.
for kind in clean rotated odd-bits; do
  "$G" $kind disk.d64 $kind.g64
  "$T" --to-d64 $kind.g64 $kind.d64
  check "the writer's $kind dump: cc1541's D64 byte for byte" cmp -s $kind.d64 disk.d64
done

# 40 tracks: cc1541's 40-track image through the writer, and back.
cc1541 -4 -n "forty" -i "ft" -r 36 -f high -w big.bin forty.d64 >/dev/null
"$G" clean forty.d64 forty.g64
"$T" --to-d64 forty.g64 forty.out
check "a 40-track dump: its 40 tracks byte for byte" cmp -s forty.out forty.d64
check "a 40-track dump, --list: the file on track 36" sh -c "\"$T\" --list forty.g64 | grep -qx 'HIGH             036/PRG    36/0'"

# Hostile tables: refused only for the header, else read as far as they hold.
printf 'GCR-1541\001\124\370\036' >version.g64; head -c 800 /dev/zero >>version.g64
"$T" --list version.g64 2>err.txt; rc=$?
check "a dump of version 1: refused" sh -c "[ $rc -eq 1 ] && grep -qF 'Unsupported or Damaged Disk Image.' err.txt"
head -c 300 disk.g64 >short.g64
"$T" --list short.g64 2>err.txt; rc=$?
check "a table longer than the file: refused" sh -c "[ $rc -eq 1 ] && grep -qF 'Unsupported or Damaged Disk Image.' err.txt"
head -c 100000 disk.g64 >cut.g64
"$T" --to-d64 cut.g64 cut.d64; rc=$?
check "a dump cut short: read as far as it holds, the rest 21" \
  sh -c "[ $rc -eq 0 ] && [ \$(stat -c %s cut.d64) -eq 175531 ] && [ \$(tail -c 683 cut.d64 | od -An -tu1 -v | tr -s ' ' '\n' | grep -c '^3\$') -gt 300 ]"

# The viewer: the dump's disk, its stored errors from the GCR.
term_start "'$T' faults.g64"
check "the viewer: the dump's catalogue" wait_for "BIG              036/PRG"
keys g
wait_for "Free-Roaming Mode" >/dev/null
keys G 1 Enter 4 Enter
check "the viewer: 1/4 read with a bad code shows 24, BYTE DECODING" wait_for "24, BYTE DECODING"
keys G 1 Enter 6 Enter
check "the viewer: 1/6 read right shows OK" wait_until "1/6 OK" sh -c "tmux -L \"\$0\" capture-pane -p -t e2e | grep -q 'Track/Sector:  1 / 6' && tmux -L \"\$0\" capture-pane -p -t e2e | grep -q ' OK'" "$TMUX_SOCKET"

# A dump inside an archive is decoded as a file is: inside a zip beside
# its D64, and gzipped alone.
zip -q dumps.zip disk.g64 disk.d64
gzip -c disk.g64 >lone.g64.gz
"$T" --list --json dumps.zip/disk.g64 >zg.json; "$T" --list --json disk.g64 >fg.json
check "a dump in a zip, --list --json: the file's objects but for where it is" \
  sh -c "sed 's|\"image\":\"dumps.zip/disk.g64\",\"path\":\"dumps.zip\",\"member\":\"disk.g64\"|\"image\":\"disk.g64\",\"path\":\"disk.g64\"|' zg.json | cmp -s - fg.json"
"$T" --map dumps.zip >zm.txt; rc=$?
check "a zip of a dump and its D64, --map: both, the dump with its track table" \
  sh -c "[ $rc -eq 0 ] && grep -qx 'dumps.zip/disk.d64:' zm.txt && grep -qx 'dumps.zip/disk.g64:' zm.txt && grep -qx 'Tracks:' zm.txt"
"$T" --to-d64 lone.g64.gz lone.d64
check "a gzipped dump, --to-d64: cc1541's D64 byte for byte" cmp -s lone.d64 disk.d64
"$T" --list --hash lone.g64.gz >lh.txt
check "a gzipped dump, --hash: of the dump's own bytes" \
  grep -qx "SHA256 $(sha256sum disk.g64 | cut -d' ' -f1)" lh.txt

# zanto and flawmark leave a dump as it is.
cp disk.g64 keep.g64
"$Z" keep.g64 --name X </dev/null >z.txt 2>&1; rc=$?
check "zanto given a dump: its line, status 1, unchanged" \
  sh -c "[ $rc -eq 1 ] && grep -qx 'keep.g64 is a G64 dump: write it out with tavik --to-d64 to change it.' z.txt && cmp -s keep.g64 disk.g64"
"$F" keep.g64 -t 1 -e 20 </dev/null >f.txt 2>&1; rc=$?
check "flawmark given a dump: its line, status 1, unchanged" \
  sh -c "[ $rc -eq 1 ] && grep -qF 'is a G64 dump: write it out with tavik --to-d64 to change it.' f.txt && cmp -s keep.g64 disk.g64"
finish
