#!/usr/bin/env bash
# Forty-track images written by cc1541 (its SpeedDOS and DolphinDOS BAM
# layouts), listed, mapped and extracted; zanto and flawmark byte for byte
# on 35 and 40 tracks, with an error block and without; the viewer's Goto.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark

head -c 3000 /dev/urandom >low.bin
head -c 9000 /dev/urandom >high.bin
for layout in 4 5; do
  image=forty$layout.d64
  cc1541 -$layout -n "forty $layout" -i f$layout -f low -w low.bin -r 36 -f high -w high.bin $image >/dev/null
  check "cc1541 -$layout: 196608 bytes" [ "$(stat -c %s $image)" = 196608 ]
  "$T" --list $image >list.txt; rc=$?
  check "cc1541 -$layout, --list: both files, HIGH on track 36" \
    sh -c "[ $rc -eq 0 ] && grep -qx 'LOW              012/PRG    1/0' list.txt && grep -qx 'HIGH             036/PRG    36/0' list.txt"
  "$T" --map $image >map.txt; rc=$?
  check "cc1541 -$layout, --map: 40 track lines, no problem" \
    sh -c "[ $rc -eq 0 ] && grep -qx '40  .................' map.txt && grep -qx '36  #################' map.txt && tail -n 1 map.txt | grep -qx 'No problems found.'"
  rm -rf out && mkdir out
  "$T" -x $image -C out; rc=$?
  check "cc1541 -$layout, --extract: both files byte for byte" \
    sh -c "[ $rc -eq 0 ] && cmp -s low.bin out/LOW.prg && cmp -s high.bin out/HIGH.prg"
done

# The program modes read a program and a text on tracks 36 and 37.
printf '\001\010\013\010\012\000\231\042HI\042\000\000\000' >p.prg
printf 'HELLO\rWORLD\r' >t.seq
cc1541 -4 -n prog -i pp -r 36 -f prog -w p.prg -r 37 -f txt -T SEQ -w t.seq programs.d64 >/dev/null
check "--basic: a program on track 36" [ "$("$T" --basic programs.d64)" = '10 PRINT"HI"' ]
check "--text: a text on track 37" [ "$("$T" --text programs.d64)" = "$(printf 'HELLO\nWORLD')" ]
check "--disassemble: from the load address" sh -c "'$T' -d programs.d64 | head -n 1 | grep -q '^0801  0B 08 '"

# The JSON form: 40 tracks and their map strings; the free blocks of tracks
# 36 to 40 counted where an extension holds them.
bam_free() { # IMAGE OFFSET-OF-TRACK-36 (0: none): the free counts but track 18's
  python3 - "$@" <<'PY'
import sys
image, ext = sys.argv[1], int(sys.argv[2])
h = open(image, "rb").read()[357 * 256:358 * 256]
free = sum(h[4 * t] for t in range(1, 36) if t != 18)
if ext: free += sum(h[ext + 4 * i] for i in range(5))
print(free)
PY
}
"$T" --map --json forty4.d64 >json.txt
check "--json: 40 tracks, 40 map strings" \
  sh -c "[ \"\$(jq -c '[.tracks, (.map | length), .map[35]]' json.txt)\" = '[40,40,\"#################\"]' ]"
check "--json: free blocks of tracks 36 to 40 from the extension at 192" \
  [ "$(jq .blocksFree json.txt)" = "$(bam_free forty4.d64 192)" ]
check "--json: free blocks from the extension at 172" \
  [ "$("$T" --list --json forty5.d64 | jq .blocksFree)" = "$(bam_free forty5.d64 172)" ]
python3 -c "
d = bytearray(open('forty4.d64', 'rb').read()); d[357 * 256 + 192:357 * 256 + 212] = bytes(20)
open('noext.d64', 'wb').write(d)"
check "--json: without an extension, the free blocks of tracks 1 to 35" \
  [ "$("$T" --list --json noext.d64 | jq .blocksFree)" = "$(bam_free noext.d64 0)" ]
make_image t35.d64 t35
check "--json: a 35-track image has 35 tracks" [ "$("$T" --list --json t35.d64 | jq .tracks)" = 35 ]

# A chain on tracks 36 to 40 that crosses a stored error of a 768-code block.
{ cat forty4.d64; head -c 768 /dev/zero | tr '\0' '\001'; } >errors.d64
printf '\005' | dd of=errors.d64 bs=1 seek=$((196608 + 683)) conv=notrunc 2>/dev/null
"$T" --map errors.d64 >map.txt; rc=$?
check "an error block of 768 codes: the map's errors of track 36, status 3" \
  sh -c "[ $rc -eq 3 ] && grep -qx '36  3................' map.txt && grep -qx '\"HIGH\": crosses stored error 23 at 36/0' map.txt"

# zanto: every kind of image renamed, the same 16 bytes changed.
make_image plain35.d64 games
for kind in plain35 errors35 plain40 errors40; do
  case $kind in
  plain35) cp plain35.d64 k.d64 ;;
  errors35) { cat plain35.d64; head -c 683 /dev/urandom; } >k.d64 ;;
  plain40) cp forty5.d64 k.d64 ;;
  errors40) cp errors.d64 k.d64 ;;
  esac
  cp k.d64 before.d64
  "$Z" --name 'New 1' k.d64 >out.txt; rc=$?
  check "zanto on $kind: renamed" sh -c "[ $rc -eq 0 ] && tail -n 1 out.txt | grep -qx 'Operation Complete!'"
  check "zanto on $kind: the name field" [ "$(name_hex k.d64)" = "6e45572031a0a0a0a0a0a0a0a0a0a0a0" ]
  check "zanto on $kind: every other byte unchanged" same_but_name before.d64 k.d64
done

# flawmark: a 40-track image gets a block of 768 codes and its track 40 a
# mark; 41 adds the block of codes 1 and ends; an existing block is kept
# but for the track marked.
cp forty5.d64 k.d64
"$F" -t 40 -e 23 k >out.txt; rc=$?
check "flawmark -t 40 on 40 tracks: done" sh -c "[ $rc -eq 0 ] && tail -n 1 out.txt | grep -qx 'Operation Complete.'"
{ cat forty5.d64; block40() { head -c "$1" /dev/zero | tr '\0' '\001'; }; block40 751; head -c 17 /dev/zero | tr '\0' '\005'; } >expected.d64
check "flawmark -t 40 on 40 tracks: 197376 bytes, track 40 marked" same_file k.d64 expected.d64
cp forty5.d64 k.d64
"$F" -t 41 -e 23 k >out.txt; rc=$?
{ cat forty5.d64; head -c 768 /dev/zero | tr '\0' '\001'; } >expected.d64
check "flawmark -t 41 on 40 tracks: the block of codes 1, nothing more" \
  sh -c "[ $rc -eq 0 ] && cmp -s k.d64 expected.d64 && tail -n 1 out.txt | grep -qx 'Adding Error Info Sector'"
cp errors.d64 k.d64
"$F" -t 1 -e 20 k >/dev/null
{ cat forty4.d64; head -c 21 /dev/zero | tr '\0' '\002'; head -c 747 /dev/zero | tr '\0' '\001'; } >expected.d64
check "flawmark on a 40-track image with a block: the block written anew" same_file k.d64 expected.d64
cp plain35.d64 k.d64
"$F" -t 36 -e 23 k >/dev/null
{ cat plain35.d64; head -c 683 /dev/zero | tr '\0' '\001'; } >expected.d64
check "flawmark -t 36 on 35 tracks: as before, the block of codes 1" same_file k.d64 expected.d64

# The viewer: Goto 40 on a 40-track image, and 40 is track 18 on 35 tracks.
for image in forty5 plain35; do
  term_start "'$T' $image"
  wait_for "Disk Image Information:" >/dev/null
  keys g
  wait_for "Free-Roaming Mode" >/dev/null
  keys G 40 Enter 3 Enter
  if [ $image = forty5 ]; then want="Track/Sector:  40 / 3"; else want="Track/Sector:  18 / 3"; fi
  check "$image: Goto 40, 3 shows ${want#Track/Sector:  }" wait_for "$want"
  keys q
done

finish
