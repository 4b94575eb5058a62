#!/usr/bin/env bash
# tavik --list/--map --json, --hash and -r on images that cc1541 wrote: every
# line parses (jq), the disk, the names, blocks and types agree with what
# cc1541 lists, each file's length and SHA-256 with the files that
# cbmconvert extracts (and with the host files cc1541 was given), the
# image's with sha256sum; the text form's hashes; a scan of a folder with
# links to files and folders, a case variant .D64, a .d64 that is no image
# and a folder that cannot be read.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
for tool in jq cbmconvert sha256sum setpriv; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (make test installs it)"; exit 1; }
done

# Host files, written onto disks by cc1541 as they are.
head -c 5000 /dev/urandom >game.prg
printf 'hello world\n' >note.seq
head -c 40000 /dev/urandom >big.prg
printf 'x' >tiny.prg
mkdir -p disks/sub disks/sub/deeper host
cc1541 -n "json disk" -i ab -f "game" -w game.prg -f "note" -T SEQ -w note.seq -f "big" -w big.prg \
  -f "tiny" -w tiny.prg disks/one.d64 >/dev/null
args=()
for i in $(seq 1 30); do
  head -c $((i * 300)) /dev/urandom >"host/f$i.prg"
  args+=(-f "f$i" -w "host/f$i.prg")
done
cc1541 -n "thirty" -i cd "${args[@]}" disks/sub/thirty.D64 >/dev/null
cc1541 -n "empty" -i ef disks/sub/deeper/empty.d64 >/dev/null

hash_of() { sha256sum "$1" | cut -d' ' -f1; }
field() { jq -r "$1" <<<"$2"; }

# One image: the fields against cc1541 and cbmconvert.
"$T" --list --json --hash disks/one >one.json 2>err.txt
check "one image: status 0, nothing on standard error" sh -c "[ $? -eq 0 ] && [ ! -s err.txt ]"
check "one image: one line that parses" sh -c "[ \$(wc -l <one.json) -eq 1 ] && jq -e . one.json >/dev/null"
one=$(cat one.json)
check "the schema, the name as given, the file opened" \
  [ "$(field '[.schema, .image, .path, .size, .errorBlock] | @tsv' "$one")" = "$(printf 'd64tools/1\tdisks/one\tdisks/one.d64\t174848\tfalse')" ]
check "the image's SHA-256 is sha256sum's" [ "$(field .sha256 "$one")" = "$(hash_of disks/one.d64)" ]
check "the disk's name and ID as cc1541 stores them" \
  [ "$(field '[.disk.name.text, .disk.name.hex, .disk.id.hex] | @tsv' "$one")" = "$(printf 'JSON DISK\t4a534f4e204449534b\t4142')" ]
# cc1541's listing: BLOCKS "NAME" TYPE, and the blocks free.
cc1541 disks/one.d64 | sed -nE 's/^([0-9]+) +"([^"]*)" *([a-z]{3}) ?$/\2 \1 \3/p' | tr 'a-z' 'A-Z' >cc.txt
field '.files[] | "\(.name.text) \(.blocks) \(.type)"' "$one" >tavik.txt
check "the files, their blocks and types as cc1541 lists them" same_file cc.txt tavik.txt
check "the blocks free as cc1541 counts them" \
  [ "$(field .blocksFree "$one")" = "$(cc1541 disks/one.d64 | sed -nE 's/^([0-9]+) blocks free.*/\1/p')" ]
(mkdir -p out && cd out && cbmconvert -N -d ../disks/one.d64 >/dev/null 2>&1)
field '.files[] | "\(.name.text | ascii_downcase).\(.type | ascii_downcase) \(.length) \(.sha256)"' "$one" >files.txt
while read -r name length hash; do
  check "$name: its length is the size cbmconvert extracts" [ "$length" -eq "$(stat -c %s "out/$name")" ]
  check "$name: its SHA-256 is sha256sum's of cbmconvert's file" [ "$hash" = "$(hash_of "out/$name")" ]
done <files.txt
check "cbmconvert extracted the four files" [ "$(ls out | wc -l)" -eq 4 ]
check "the files' SHA-256s are those of the host files cc1541 wrote" \
  [ "$(field '[.files[].sha256] | join(" ")' "$one")" = "$(hash_of game.prg) $(hash_of note.seq) $(hash_of big.prg) $(hash_of tiny.prg)" ]
check "a program's load address: its first two bytes" \
  [ "$(field '.files[0].loadAddress' "$one")" = "$(od -An -tu2 -N2 game.prg | tr -d ' ')" ]
check "a sequential file has none, and a one-byte program neither" \
  [ "$(field '[.files[1].loadAddress, .files[3].loadAddress] | @tsv' "$one")" = "$(printf '\t')" ]
check "sectors: the chain's length, as cc1541's blocks" [ "$(field '[.files[] | .sectors == .blocks] | all' "$one")" = true ]

# The text form's hashes are the same.
"$T" --list --hash disks/one >one.txt
check "--list --hash: a line SHA256 after the first" \
  [ "$(sed -n 2p one.txt)" = "SHA256 $(hash_of disks/one.d64)" ]
check "--list --hash: each file line ends in its hash" \
  [ "$(sed -n '5,$p' one.txt | awk '{ print $NF }' | tr '\n' ' ')" = "$(field '[.files[].sha256] | join(" ")' "$one") " ]
"$T" --map --hash disks/one >map.txt
check "--map --hash: a first line SHA256" [ "$(head -n 1 map.txt)" = "SHA256 $(hash_of disks/one.d64)" ]

# --map --json: the map of the same image, its lines as the text form's.
"$T" --map --json disks/one.d64 >map.json
check "--map --json: no problem, status 0" sh -c "[ $? -eq 0 ] && [ \"\$(jq -c .problems map.json)\" = '[]' ]"
check "--map --json: the map's cells are the text's track lines" \
  [ "$(jq -r '.map[]' map.json)" = "$("$T" --map disks/one.d64 | sed -n '3,37p' | cut -c5-)" ]

# A folder: links to a file and to a folder, a case variant, a .d64 that is
# no image, and a folder that cannot be read.
mkdir -p disks/locked
cp disks/one.d64 disks/locked/hidden.d64
ln -s ../game.prg disks/game.d64
ln -s ../one.d64 disks/sub/link.d64
ln -s sub disks/subfolder
ln -s deeper disks/sub/deeper.d64
printf 'not an image\n' >disks/notes.d64
printf 'not an image either\n' >disks/readme.txt
chmod 000 disks/locked
chmod 755 "$WORK"
if [ "$(id -u)" -eq 0 ]; then as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }; else as_user() { "$@"; }; fi
as_user "$T" --list --json --hash -r disks >scan.json 2>scan.err
rc=$?
chmod 755 disks/locked
check "a scan with failures: status 1" [ $rc -eq 1 ]
check "a scan: every line parses" sh -c "jq -c . scan.json >/dev/null && [ \$(jq -c . scan.json | wc -l) -eq \$(wc -l <scan.json) ]"
jq -r .image scan.json >images.txt
printf '%s\n' disks/game.d64 disks/notes.d64 disks/one.d64 disks/sub/deeper/empty.d64 disks/sub/link.d64 \
  disks/sub/thirty.D64 >expected.txt
check "a scan: the images below, links to files followed, in the order of their paths" same_file images.txt expected.txt
check "a scan: the unreadable folder and the two that are no images on standard error" \
  [ "$(cat scan.err)" = "$(printf 'tavik: disks/game.d64: Unsupported or Damaged Disk Image.\ntavik: disks/locked: cannot read folder: Permission denied\ntavik: disks/notes.d64: Unsupported or Damaged Disk Image.')" ]
check "a scan: objects with their error for the two" \
  [ "$(jq -r 'select(.error) | "\(.image) \(.error)"' scan.json | tr '\n' '|')" = "disks/game.d64 Unsupported or Damaged Disk Image.|disks/notes.d64 Unsupported or Damaged Disk Image.|" ]
check "a scan: the link's image is the image it leads to" \
  [ "$(jq -r 'select(.image == "disks/sub/link.d64") | .sha256' scan.json)" = "$(hash_of disks/one.d64)" ]
thirty=$(jq -c 'select(.image == "disks/sub/thirty.D64")' scan.json)
check "thirty files, each hashed as its host file" \
  [ "$(field '[.files[].sha256] | join(" ")' "$thirty")" = "$(for i in $(seq 1 30); do printf '%s ' "$(hash_of "host/f$i.prg")"; done | sed 's/ $//')" ]
check "thirty files, each as long as its host file" \
  [ "$(field '[.files[].length] | join(" ")' "$thirty")" = "$(for i in $(seq 1 30); do printf '%s ' $((i * 300)); done | sed 's/ $//')" ]
check "an empty disk lists no file" [ "$(jq -c 'select(.image == "disks/sub/deeper/empty.d64") | .files' scan.json)" = "[]" ]

# The text form of the scan: each image under its path.
"$T" --list -r disks/sub >scan.txt 2>/dev/null
check "the text of a scan: a NAME: line for each image" \
  [ "$(grep '^disks/.*:$' scan.txt | tr '\n' ' ')" = "disks/sub/deeper/empty.d64: disks/sub/link.d64: disks/sub/thirty.D64: " ]

# A damaged image: the problems in JSON are the text's lines, with their kinds.
cp disks/one.d64 damaged.d64
printf '\x28' | dd of=damaged.d64 bs=1 seek=0 conv=notrunc status=none  # game's 1/0 links to track 40
"$T" --map --json damaged.d64 >damaged.json
check "a damaged image: status 3" [ $? -eq 3 ]
"$T" --map damaged.d64 | sed -n '39,$p' | sed '$d' >damaged.txt
check "a damaged image: the problems' texts are the text form's lines" same_file <(jq -r '.problems[].text' damaged.json) damaged.txt
check "a damaged image: the link off the disk, the block count it leaves, the sectors it leaves behind" \
  [ "$(jq -r '[.problems[].kind] | unique | join(" ")' damaged.json)" = "blockCount offDisk usedUnowned" ]
check "a damaged image: its values" \
  [ "$(jq -c '[.problems[0].to, .problems[1].listed, .problems[1].held]' damaged.json)" = '[{"track":40,"sector":10},20,1]' ]
check "a damaged image: the file names its problems" \
  [ "$(jq -c '[.files[0].problems[].kind]' damaged.json)" = '["offDisk","blockCount"]' ]

# Crafted directories: each shared sector's problem names at most 8 chains,
# each file's shared sectors are one problem of the file.
"$BIN/make_hostile_image" --crowded crowded.d64
"$BIN/make_hostile_image" --whole-directory whole.d64
"$T" --list --json crowded.d64 >crowded.json
check "144 entries on one chain: one line of less than 100 KB" \
  sh -c "[ \$(wc -l <crowded.json) -eq 1 ] && [ \$(wc -c <crowded.json) -lt 100000 ]"
check "144 entries on one chain: each file one problem, 8 chains named, 135 counted" \
  [ "$(jq -c '[.files[].problems[] | [.kind, .count, (.chains | length), .others]] | unique' crowded.json)" = '[["sharesSectors",664,8,135]]' ]
"$T" --map --json whole.d64 >whole.json
check "a directory over the whole disk: status 3, one line" sh -c "[ $? -eq 3 ] && [ \$(wc -l <whole.json) -eq 1 ]"
check "a directory over the whole disk: no problem names more than 8 chains" \
  [ "$(jq '[.problems[], .files[].problems[] | .chains // [] | length] | max' whole.json)" -eq 8 ]
check "a directory over the whole disk: at most 4 problems a file, 17051 in the map" \
  [ "$(jq -c '[([.files[].problems | length] | max), (.problems | length)]' whole.json)" = '[4,17051]' ]
check "a directory over the whole disk: the map's text, no line of 200 bytes or more" \
  sh -c "\"$T\" --map whole.d64 | awk 'length >= 200 { n++ } END { exit n > 0 }'"

# Under a limit of its address space, from the least in which the program
# starts at all: the run's own status, or status 255 after the internal
# error's line where memory ran out; never an abort or a crash.
# limited KB ERRFILE COMMAND...: COMMAND in KB of address space, its errors
# in ERRFILE (in a subshell that waits, whose own line about a crash goes
# nowhere).
# AddressSanitizer reserves terabytes of address space for its shadow, so
# no such limit lets a build under it start: said, and not tried there.
if grep -q __asan_init "$T"; then
  echo "note: a build under AddressSanitizer cannot run under an address-space limit: not tried"
else
  limited() { local kb=$1 err=$2; shift 2; (prlimit --as=$((kb * 1024)) "$@" 2>"$err"; exit $?) 2>/dev/null; }
  start=
  for kb in $(seq 512 64 65536); do
    if limited $kb /dev/null "$T" --version >/dev/null; then start=$kb; break; fi
  done
  check "a limit in which the program starts" [ -n "$start" ]
  reported=0 wrong=
  for kb in $(seq $((${start:-0} + 64)) 64 $((${start:-0} + 4096))); do
    for run in "0 --list --json whole.d64" "3 --map whole.d64" "1 whole.d64"; do
      set -- $run
      want=$1; shift
      limited $kb limit.err "$T" "$@" </dev/null >/dev/null
      rc=$?
      if [ $rc -eq 255 ] && [ "$(cat limit.err)" = "internal error: std::bad_alloc" ]; then
        reported=$((reported + 1))
      elif [ $rc -ne "$want" ]; then
        wrong="$wrong $kb KB tavik $*: $rc;"
      fi
    done
  done
  check "under a memory limit: the run's status or the internal error, never another (${wrong:-none})" [ -z "$wrong" ]
  check "under a memory limit: memory that ran out was reported ($reported runs)" [ "$reported" -gt 0 ]
fi

finish
