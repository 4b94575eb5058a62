#!/usr/bin/env bash
# The programs against two D64 tools that owe nothing to this project: images
# that cc1541 and cbmconvert wrote are read back by tavik (the disk, the
# catalogue, the chains of sectors), renamed by zanto and marked by flawmark,
# and cc1541 lists and checks them again.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark
MODEL=$BIN/model_screen
command -v cbmconvert >/dev/null || { echo "missing tool: cbmconvert (make test installs it)"; exit 1; }
command -v iconv >/dev/null || { echo "missing tool: iconv"; exit 1; }
# sed counts characters, not bytes, in the screens' glyphs.
export LC_ALL=C.UTF-8

# The character sets. cc1541 takes names as ASCII and stores them in PETSCII
# as a C64 in its lower-case mode shows them: a-z become bytes $41-$5A, A-Z
# become $C1-$DA, digits, blanks and punctuation stay as they are; its
# listing converts back the same way, so a name lists as it was typed.
# tavik shows the stored bytes themselves, as the characters of code page
# 437: $41-$5A are "A" to "Z", $C1-$DA box-drawing glyphs. So the name that
# cc1541 was given and lists as "games" tavik shows as "GAMES", and "Games 2"
# as "╟AMES 2". The padding byte $A0 is a blank in both names (in the ID
# field tavik shows it as "á": the IDs here have all five characters).
as_tavik() { LC_ALL=C tr 'a-zA-Z' '\101-\132\301-\332' | iconv -f CP437 -t UTF-8; }

# What cc1541 lists of IMAGE, in the form tavik shows it:
#   cc_header IMAGE: NAME|ID DOS (the 16 characters of the disk name, then
#     the five after it: the ID, a blank and the DOS type);
#   cc_files IMAGE: one NAME|BLOCKS/TYPE a file, BLOCKS with at least three
#     digits, TYPE in upper case with "*" for a file never closed, "<" for a
#     locked one.
cc_header() {
  cc1541 "$1" | sed -n 's/^0 \x1b\[7m"\(.\{16\}\)" \(.....\)\x1b\[m$/\1|\2/p' | as_tavik
}
cc_files() {
  cc1541 "$1" | sed -nE 's/^([0-9]+) +"([^"]*)" *(\*?[a-z]{3}<?) ?$/\1 \2|\3/p' |
    while IFS= read -r entry; do
      blocks=${entry%% *}; rest=${entry#* }
      printf '%s|%03d/%s\n' "${rest%|*}" "$blocks" "${rest##*|}"
    done | as_tavik | sed 's/|\(.*\)$/|\U\1/'
}

# What tavik shows of IMAGE (the screen model of the viewer, as the
# terminal shows it):
#   tavik_header IMAGE: NAME|ID DOS from the disk information;
#   tavik_files IMAGE PAGES: the catalogue lines of the first PAGES pages
#     as NAME|BLOCKS/TYPE, trailing blanks of the name dropped.
tavik_header() { "$MODEL" tavik "$1" | sed -n 's/^Disk Name: "\(.\{16\}\)" *\(.*\)$/\1|\2/p'; }
catalogue_lines() { sed -nE 's/^.   (.{16}) ([0-9]+\/[^ ]+) +[0-9]+\/[0-9]+$/\1|\2/p' | sed 's/ *|/|/'; }
tavik_files() {
  local page keys=()
  for ((page = 1; page <= $2; page++)); do
    "$MODEL" tavik "$1" "${keys[@]}" | sed -n 8,23p | catalogue_lines
    keys+=(Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down)
  done
}
same_disk() { # IMAGE: tavik's disk name and ID are cc1541's
  [ -n "$(cc_header "$1")" ] && [ "$(tavik_header "$1")" = "$(cc_header "$1")" ]
}
same_catalogue() { # IMAGE PAGES: tavik's catalogue is cc1541's listing
  [ -n "$(cc_files "$1")" ] && [ "$(tavik_files "$1" "$2")" = "$(cc_files "$1")" ]
}

repeat() { local i; for ((i = 0; i < $2; i++)); do printf '%s' "$1"; done; }
hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# same_chain IMAGE ITEM FILE: tavik, run on redirected streams, follows the
# chain of catalogue line ITEM with N from its first sector to its last, and
# the data bytes of the sectors it shows (2 to 255, or 2 to the last byte in
# use that byte 1 of the last sector gives) are FILE's bytes; each sector is
# the one the link bytes of the one before name.
same_chain() {
  local image=$1 item=$2 file=$3
  local blocks=$((($(stat -c %s "$file") + 253) / 254))
  { repeat $'\e[B' $((item - 1)); printf '\r'; repeat N $((blocks - 1)); printf Q; } |
    "$T" "$image" >chain.txt
  # Each sector view: "Disk: ..." on row 1, the track and sector on row 2,
  # the dump on rows 5 to 20 (hex in columns 1 to 47, "\" marking a byte).
  awk '/^Disk: / { n = NR }
       n && NR == n + 1 { ts = $0 }
       n && NR >= n + 4 && NR <= n + 19 { h = substr($0, 1, 47); gsub(/\\/, " ", h); dump = dump " " h }
       n && NR == n + 19 { print ts "|" dump; dump = ""; n = 0 }' chain.txt >sectors.txt
  local data="" link="" count=0 ts bytes
  while IFS='|' read -r ts bytes; do
    count=$((count + 1))
    ts=$(echo "$ts" | sed -n 's|^Track/Sector: *\([0-9]*\) */ *\([0-9]*\) .*|\1 \2|p')
    read -ra b <<<"$bytes"
    [ ${#b[@]} -eq 256 ] || { echo "--- sector $count: no dump"; return 1; }
    if [ -n "$link" ] && [ "$ts" != "$link" ]; then
      echo "--- sector $count is $ts, the link said $link"; return 1
    fi
    link="$((16#${b[0]})) $((16#${b[1]}))"
    local last=255
    [ "${b[0]}" = 00 ] && last=$((16#${b[1]}))
    data+=$(printf '%s' "${b[@]:2:last-1}")
  done <sectors.txt
  [ "$count" -eq "$blocks" ] || { echo "--- $count sectors shown, $blocks expected"; return 1; }
  [ "${link%% *}" = 0 ] || { echo "--- the last sector links on to $link"; return 1; }
  [ "${data,,}" = "$(hex_of "$file")" ] || { echo "--- the data differ from $file"; return 1; }
}

# An image of cc1541 with two pages of files: every type, locked and
# unclosed files, names of one to sixteen characters, sizes round the
# 254 bytes of a block, and a block count the directory claims. files[N-1]
# holds the data of catalogue line N.
args=(-n "interop Disk 1" -i "ix 2a")
files=()
add() { # NAME SIZE [OPTION...]
  local name=$1 data="data${#files[@]}" size=$2; shift 2
  head -c "$size" /dev/urandom >"$data"
  files+=("$data")
  args+=("$@" -f "$name" -w "$data")
}
add "games" 1
add "Games 2" 254
add "edge 255" 255
add "1234567890123456" 5000
add "hello, world!" 300 -T SEQ
add "notes.txt" 1000 -T SEQ
add "user data" 600 -T USR
add "rel file" 400 -T REL
add "deleted" 100 -T DEL
add "locked" 700 -P
add "locked seq" 256 -P -T SEQ
add "open file" 500 -O
add "open usr" 100 -O -T USR
add "big one" 40000
add "claims 1000" 10 -B 1000
add "a+b=c" 2
add "x" 3
add "on page 2" 1000 -T SEQ
add "nineteen" 20 -T USR
cc1541 "${args[@]}" cc.d64 >/dev/null || { echo "cc1541 failed"; exit 1; }
cp cc.d64 pristine.d64
check "cc1541 image: the disk name and ID as cc1541 lists them" same_disk cc.d64
check "cc1541 image: both pages of the catalogue as cc1541 lists them" same_catalogue cc.d64 2
check "cc1541 image: an upper-case letter is a box glyph" \
  [ "$(tavik_files cc.d64 1 | sed -n 2p)" = "╟AMES 2|001/PRG" ]
"$T" cc </dev/null | catalogue_lines >stream.txt
check "cc1541 image: the program itself lists the first page the same" \
  same_file stream.txt <(cc_files cc.d64 | head -n 16)
check "cc1541 image: a one-block chain" same_chain cc.d64 1 "${files[0]}"
check "cc1541 image: a chain that just needs a second block" same_chain cc.d64 3 "${files[2]}"
check "cc1541 image: a chain of twenty blocks" same_chain cc.d64 4 "${files[3]}"
check "cc1541 image: a chain on page 2" same_chain cc.d64 18 "${files[17]}"
check "cc1541 image: never written" same_file cc.d64 pristine.d64

# zanto renames it so that cc1541 lists the name as it was typed (both swap
# the cases as a C64 does; zanto stores "N" as $6E where cc1541 would write
# $CE, which a C64 shows alike), keeps every file, and leaves an image that
# cc1541 still takes as valid CBM DOS to write to.
cp pristine.d64 renamed.d64
printf 'New Name 2026!\n' | "$Z" renamed.d64 >out.txt; rc=$?
check "zanto: renamed" sh -c "[ $rc -eq 0 ] && grep -qx 'Operation Complete!' out.txt"
check "zanto: cc1541 lists the new name and the old ID" \
  sh -c "cc1541 renamed.d64 | grep -qF '\"New Name 2026!  \" ix 2a'"
check "zanto: cc1541 lists the same files" [ "$(cc_files renamed.d64)" = "$(cc_files pristine.d64)" ]
check "zanto: only the name field changed" same_but_name pristine.d64 renamed.d64
check "zanto: tavik shows the stored name" [ "$(tavik_header renamed.d64)" = "nEW nAME 2026!  |IX 2A" ]
printf 'a name far too long\n' | "$Z" renamed.d64 >out.txt
check "zanto: a long name cut to 16 characters" \
  sh -c "cc1541 renamed.d64 | grep -qF '\"a name far too l\" ix 2a'"
check "zanto: tavik lists the same files" same_catalogue renamed.d64 2
# (cc1541's check of its own image fails on the DEL file that holds data: a
# disk of plain files is checked.)
cc1541 -q -n "valid" -i "ab" -f "one" -w "${files[3]}" -f "two" -w "${files[5]}" valid.d64 >/dev/null
check "zanto: cc1541 takes a disk it checked before" \
  sh -c "cp valid.d64 copy.d64 && cc1541 -q -V -f 'added later' -w '${files[2]}' copy.d64 >/dev/null 2>&1"
printf 'Valid Too\n' | "$Z" valid.d64 >out.txt
check "zanto: and after the rename, to add a file" \
  sh -c "cc1541 -q -V -f 'added later' -w '${files[2]}' valid.d64 >/dev/null 2>&1"
check "zanto: tavik lists the added file as cc1541 does" \
  sh -c '[ "$1" = "$2" ] && [ "$3" = "ADDED LATER|002/PRG" ]' - \
  "$(tavik_files valid.d64 1)" "$(cc_files valid.d64)" "$(tavik_files valid.d64 1 | tail -n 1)"

# flawmark adds an error block and marks a track: the 174848 bytes of the
# disk stay as cc1541 wrote them, cc1541 still lists the disk the same, and
# tavik shows the stored errors.
disk_untouched() { [ "$(stat -c %s "$1")" -eq 175531 ] && cmp -s <(head -c 174848 "$1") "$2"; }
error_shown() { "$MODEL" tavik "$1" G g "$2" Enter "$3" Enter | sed -n 3p | sed 's/.*  //'; }
cp pristine.d64 marked.d64
printf '18\n23\n' | "$F" marked >out.txt; rc=$?
check "flawmark: track 18 marked" sh -c "[ $rc -eq 0 ] && grep -qx 'Operation Complete.' out.txt"
check "flawmark: the disk's 174848 bytes untouched" disk_untouched marked.d64 pristine.d64
check "flawmark: cc1541 lists the disk the same" \
  [ "$(cc1541 marked.d64 | tail -n +2)" = "$(cc1541 pristine.d64 | tail -n +2)" ]
check "flawmark: tavik's disk and catalogue unchanged" \
  sh -c '[ "$1" = "$2" ]' - "$(tavik_header marked.d64; tavik_files marked.d64 2)" "$(tavik_header pristine.d64; tavik_files pristine.d64 2)"
check "flawmark: tavik shows the error on track 18" [ "$(error_shown marked 18 0)" = "23, DATA CHECKSUM" ]
check "flawmark: and none on track 17" [ "$(error_shown marked 17 20)" = "OK" ]
printf '1\n20\n' | "$F" marked >out.txt
check "flawmark again: the disk's bytes still untouched" disk_untouched marked.d64 pristine.d64
check "flawmark again: track 1 marked" [ "$(error_shown marked 1 5)" = "20, NO HEADER" ]
check "flawmark again: track 18 cleared" [ "$(error_shown marked 18 0)" = "OK" ]

# cbmconvert writes a D64 from files of this system; tavik lists each under
# its name (the file's name without its extension), its blocks (the size
# over 254, rounded up) and its type (the extension), as cc1541 does too,
# and follows cbmconvert's chains to the files' own bytes.
head -c 600 /dev/urandom >hello.prg
head -c 300 /dev/urandom >notes.seq
head -c 2000 /dev/urandom >"Some Data.usr"
head -c 30000 /dev/urandom >big.prg
cbmconvert -v0 -D4 cbm.d64 -n hello.prg notes.seq "Some Data.usr" big.prg >cbm.log 2>&1 ||
  { cat cbm.log; echo "cbmconvert failed"; exit 1; }
for f in hello.prg notes.seq "Some Data.usr" big.prg; do
  printf '%s|%03d/%s\n' "${f%.*}" $((($(stat -c %s "$f") + 253) / 254)) "${f##*.}"
done | as_tavik >expected.txt
check "cbmconvert image: tavik lists the files" same_file <(tavik_files cbm.d64 1) expected.txt
check "cbmconvert image: tavik and cc1541 agree on the disk" same_disk cbm.d64
check "cbmconvert image: and on the catalogue" same_catalogue cbm.d64 1
check "cbmconvert image: the chain of a file" same_chain cbm.d64 3 "Some Data.usr"
check "cbmconvert image: a long chain" same_chain cbm.d64 4 big.prg

finish
