#!/usr/bin/env bash
# lodek end to end: images it makes read back by tavik --extract, cbmconvert
# and cc1541's listing; every image after every write checked by tavik --map
# and by a BAM computed here from the chains; full disks and directories,
# names of every character a set allows, stored errors, the write's every
# system call failing, signals in the middle of it, two writers at once, an
# image changed under a run, links, dry runs and damaged images.
. "$(dirname "$0")/lib.sh"
L=$BIN/lodek
T=$BIN/tavik
ulimit -c 0
for tool in cbmconvert jq python3 setpriv; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (make test installs it)"; exit 1; }
done

# check_disk IMAGE: the image as a 1541 would have written it, computed here
# and not by the project: every chain walked from the directory, no sector
# in two chains or on track 18 (files) or on a sector with a stored error,
# each entry's block count its chain's length, and the BAM (tracks 36 to 40
# in the extension at byte 192) exactly the sectors of no chain, each count
# its bits.
cat >check_disk.py <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
tracks = {174848: 35, 175531: 35, 196608: 40, 197376: 40}[len(data)]
def spt(t): return 21 if t <= 17 else 19 if t <= 24 else 18 if t <= 30 else 17
index = {}
n = 0
for t in range(1, tracks + 1):
    for s in range(spt(t)):
        index[(t, s)] = n
        n += 1
errors = data[n * 256:] if len(data) > n * 256 else None
def sector(t, s): return data[index[(t, s)] * 256:index[(t, s)] * 256 + 256]
held = {}
def hold(ts, owner):
    assert ts in index, f"{owner}: {ts} off the disk"
    assert ts not in held, f"{ts} in {held[ts]} and {owner}"
    held[ts] = owner
hold((18, 0), "header")
header = sector(18, 0)
at = (header[0], header[1])
assert at == (18, 1), at
while at[0] != 0:
    hold(at, "directory")
    assert at[0] == 18, f"directory sector {at}"
    d = sector(*at)
    for slot in range(8):
        e = d[slot * 32:slot * 32 + 32]
        if e[2] == 0:
            continue
        name = bytes(e[5:21]).split(b"\xa0")[0]
        assert e[2] & 0x80, f"{name}: never closed"
        b, count = (e[3], e[4]), 0
        while b[0] != 0:
            hold(b, name)
            assert b[0] != 18, f"{name} on track 18"
            if errors is not None:
                assert errors[index[b]] in (0, 1), f"{name} on {b}, stored error {errors[index[b]]}"
            count += 1
            s = sector(*b)
            if s[0] == 0:
                assert s[1] >= 1, f"{name}: last sector's byte 1 is {s[1]}"
            b = (s[0], s[1])
        assert count == e[30] + 256 * e[31], f"{name}: {count} sectors, listed {e[30] + 256 * e[31]}"
    at = (d[0], d[1])
    assert at[0] != 0 or d[1] == 255, f"last directory sector's link 0/{d[1]}"
for t in range(1, tracks + 1):
    offset = 4 * t if t <= 35 else 192 + 4 * (t - 36)
    entry = header[offset:offset + 4]
    bits = entry[1] | entry[2] << 8 | entry[3] << 16
    free = 0
    for s in range(spt(t)):
        is_free = (t, s) not in held
        assert bool(bits >> s & 1) == is_free, f"BAM of {t}/{s}: {'free' if bits >> s & 1 else 'used'}"
        free += is_free
    assert entry[0] == free, f"track {t}: count {entry[0]}, {free} free"
PY
checked() { # IMAGE: the BAM computed here, and tavik --map, find nothing wrong
  python3 check_disk.py "$1" >bam.err 2>&1 && "$T" --map "$1" >map.out 2>&1 || { cat bam.err; tail -5 map.out; return 1; }
}
hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# The files: a BASIC program, text, an empty file, 40000 random bytes.
printf '\001\010\011\010\012\000\231 "HI"\000\000\000' >hello.prg
head -c 3000 /dev/urandom >notes.seq
: >empty.prg
head -c 40000 /dev/urandom >big.usr

"$L" new games.d64 --name 'My Games' --id g1; rc=$?
check "new: status 0" [ $rc -eq 0 ]
check "new: checked" checked games.d64
check "new: cc1541 lists the name, the ID and 664 blocks free" \
  sh -c "cc1541 games.d64 | grep -q '\"my games        \" g1 2a' && cc1541 games.d64 | grep -q '^664 blocks free'"
"$L" add games.d64 hello.prg notes.seq empty.prg big.usr; rc=$?
check "add: status 0, checked" sh -c "[ $rc -eq 0 ] && python3 check_disk.py games.d64 && '$T' --map games.d64 >/dev/null"
mkdir x
"$T" -x games.d64 -C x >/dev/null
check "tavik --extract gives each file back" \
  sh -c 'cmp -s x/HELLO.prg hello.prg && cmp -s x/NOTES.seq notes.seq && cmp -s x/EMPTY.prg empty.prg && cmp -s x/BIG.usr big.usr'
mkdir cbm && (cd cbm && cbmconvert -v0 -d ../games.d64 >/dev/null 2>&1)
check "cbmconvert gives each file back" \
  sh -c 'cmp -s cbm/hello.prg hello.prg && cmp -s cbm/notes.seq notes.seq && cmp -s cbm/empty.prg empty.prg && cmp -s cbm/big.usr big.usr'
cc1541 games.d64 | sed -nE 's/^([0-9]+) +"([^"]*)" +([a-z]+) ?$/\1 \2 \3/p' >cc.txt
printf '1 hello prg\n12 notes seq\n1 empty prg\n158 big usr\n' >expected.txt
check "cc1541 lists each file, its blocks and type" same_file cc.txt expected.txt
check "the first file at 17/0, as a 1541 saves it" sh -c "'$T' --list games.d64 | grep -q '^HELLO            001/PRG    17/0$'"
# A file that is no regular file (a pipe) is read rather than mapped: the
# same blocks, the same bytes back.
"$L" new piped.d64 && cat big.usr | "$L" add piped.d64 /dev/stdin --as BIG --type usr
mkdir xp && "$T" -x piped.d64 -C xp >/dev/null
check "a file from a pipe: read whole, given back" sh -c "cmp -s xp/BIG.usr big.usr && python3 check_disk.py piped.d64"

# Each command, each checked.
"$L" add games.d64 notes.seq --as NOTES --replace --type usr && checked games.d64
check "replace: the entry in its place, its new type" sh -c "'$T' --list games.d64 | sed -n 5p | grep -q '^NOTES            012/USR'"
"$L" rename games.d64 'B*' HUGE && checked games.d64
"$L" lock games.d64 HUGE && checked games.d64
check "rename and lock" sh -c "'$T' --list games.d64 | grep -q '^HUGE             158/USR<'"
out=$("$L" delete games.d64 HUGE 2>&1); rc=$?
check "a locked file is not deleted" sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: games.d64: \"HUGE\" is locked' ]"
"$L" unlock games.d64 HUGE && "$L" delete games.d64 HUGE EMPTY && checked games.d64
check "delete: the files gone, their blocks free" sh -c "cc1541 games.d64 | grep -q '^651 blocks free'"
"$L" validate games.d64 >val.txt; rc=$?
check "validate: the BAM is right" sh -c "[ $rc -eq 0 ] && [ \"\$(cat val.txt)\" = 'The BAM is right.' ]"

# A full disk: 664 x 254 bytes fit, one byte more does not.
head -c 168656 /dev/urandom >all.prg
head -c 168657 /dev/urandom >more.prg
"$L" new full.d64 && cp full.d64 empty.d64
out=$("$L" add full.d64 more.prg 2>&1); rc=$?
check "one byte more than the disk holds: disk full, nothing changed" \
  sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: full.d64: disk full' ] && cmp -s full.d64 empty.d64"
"$L" add full.d64 all.prg && checked full.d64
rm -rf x && mkdir x && "$T" -x full.d64 -C x >/dev/null
rm -rf cbm && mkdir cbm && (cd cbm && cbmconvert -v0 -d ../full.d64 >/dev/null 2>&1)
check "the disk's capacity read back by tavik and cbmconvert" sh -c 'cmp -s x/ALL.prg all.prg && cmp -s cbm/all.prg all.prg'
check "cc1541: 664 blocks, none free" sh -c "cc1541 full.d64 | grep -q '^664 *\"all\" *prg' && cc1541 full.d64 | grep -q '^0 blocks free'"
cp full.d64 before.d64
out=$("$L" add full.d64 empty.prg 2>&1); rc=$?
check "a full disk takes not even an empty file" sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: full.d64: disk full' ] && cmp -s full.d64 before.d64"

# A full directory: the 144th entry fits, the 145th does not.
"$L" new dir.d64
mkdir many && for i in $(seq 1 145); do printf '%s' "$i" >"many/f$i.prg"; done
files=()
for i in $(seq 1 143); do files+=("many/f$i.prg"); done
"$L" add dir.d64 "${files[@]}" && "$L" add dir.d64 many/f144.prg; rc=$?
check "the 144th entry: status 0, checked" sh -c "[ $rc -eq 0 ] && python3 check_disk.py dir.d64 && '$T' --map dir.d64 >/dev/null"
check "144 files in 18 directory sectors" sh -c "[ \$('$T' --list dir.d64 | grep -c '/PRG') -eq 144 ]"
cp dir.d64 before.d64
out=$("$L" add dir.d64 many/f145.prg 2>&1); rc=$?
check "the 145th entry: directory full, nothing changed" \
  sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: dir.d64: directory full' ] && cmp -s dir.d64 before.d64"
cp dir.d64 before.d64
out=$("$L" add dir.d64 hello.prg many/f145.prg --as X 2>&1); rc=$?
check "several files at once: all or none" sh -c "[ $rc -eq 2 ] && cmp -s dir.d64 before.d64"
"$L" new two.d64 && "$L" add two.d64 hello.prg && cp two.d64 before.d64
out=$("$L" add two.d64 notes.seq hello.prg 2>&1); rc=$?
check "a second file refused: the first not added either" \
  sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: two.d64: \"HELLO\" exists (use --replace to replace it)' ] && cmp -s two.d64 before.d64"

# Names of every character each set allows come back from --list --json as
# they were typed, and as file names from --extract.
for set in petscii petscii-lower; do
  "$L" new "set-$set.d64" --charset "$set"
  # Every byte as a name of one character, its glyph read from tavik's JSON
  # of a disk written byte by byte.
  python3 - <<'PY'
data = bytearray(open("empty.d64", "rb").read())
def at(t, s):
    zones = [(1, 21, 0), (18, 19, 357), (25, 18, 490), (31, 17, 598)]
    z = [q for q in zones if t >= q[0]][-1]
    return ((t - z[0]) * z[1] + z[2] + s) * 256
names = [b for b in list(range(32, 96)) + list(range(161, 224)) if chr(b) not in ',:"*?=']
d = at(18, 1)
# 121 names: one directory sector of 8 is too few; the names are listed in
# the JSON only, so a directory walk of 16 sectors laid by hand will do.
sectors = [1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17, 3, 6, 9, 12]
for i, b in enumerate(names):
    sec = at(18, sectors[i // 8]) + 32 * (i % 8)
    data[sec + 2] = 0x82
    data[sec + 3:sec + 5] = b"\x00\x00"
    data[sec + 5:sec + 21] = bytes([b]) + b"\xa0" * 15
for k, s in enumerate(sectors):
    nxt = sectors[k + 1] if k + 1 < len(sectors) else None
    data[at(18, s):at(18, s) + 2] = bytes([18, nxt]) if nxt else b"\x00\xff"
open("glyphs.d64", "wb").write(data)
PY
  "$T" --list --json --charset "$set" glyphs.d64 | jq -r '.files[].name.text' >glyphs.txt
  # Sixteen characters to a name, every one of them typed.
  python3 - glyphs.txt >names.txt <<'PY'
import sys
chars = [line.rstrip("\n") for line in open(sys.argv[1], encoding="utf-8")]
for i in range(0, len(chars), 16):
    print("".join(chars[i:i + 16]))
PY
  ok_names=yes
  while IFS= read -r name; do
    "$L" add "set-$set.d64" hello.prg --as "$name" --charset "$set" 2>>names.err || ok_names=no
  done <names.txt
  "$T" --list --json --charset "$set" "set-$set.d64" | jq -r '.files[].name.text' >back.txt
  check "$set: $(wc -l <names.txt) names of every character the set allows, typed and listed back" \
    sh -c "[ $ok_names = yes ] && cmp -s names.txt back.txt && [ \$(cat glyphs.txt | wc -l) -eq 121 ]"
  check "$set: checked" checked "set-$set.d64"
done
"$L" new lower.d64 && "$L" add lower.d64 hello.prg --as 'Hello World' && "$L" add lower.d64 hello.prg --as 'Two' --charset petscii-lower
check "petscii: small letters as capitals; petscii-lower keeps cases" \
  sh -c "'$T' --list --json --charset petscii-lower lower.d64 | jq -r '.files[].name.text' | tr '\n' '|' | grep -qx 'hello world|Two|'"

# Stored errors: the sectors a file would take are skipped.
{ cat empty.d64; python3 -c "
import sys
codes = bytearray([1] * 683)
for i in (357 - 21, 357 - 11, 357 - 1, 0, 1, 2):  # 17/0, 17/10, 17/20; 1/0..1/2
    codes[i] = 5
sys.stdout.buffer.write(codes)"; } >errors.d64
"$L" add errors.d64 big.usr && checked errors.d64
check "stored errors skipped: the file starts at 17/1" sh -c "'$T' --list errors.d64 | grep -q '^BIG              158/USR    17/1$'"
rm -rf x && mkdir x && "$T" -x errors.d64 -C x >/dev/null
check "stored errors skipped: the file whole" cmp -s x/BIG.usr big.usr

# A 40-track disk: tracks 36 to 40 after 35, in the BAM at byte 192.
head -c 180000 /dev/urandom >forty.prg
"$L" new forty.d64 --tracks 40 --error-block && "$L" add forty.d64 forty.prg && checked forty.d64
check "40 tracks: 197376 bytes, 709 blocks" sh -c "[ \$(stat -c %s forty.d64) -eq 197376 ] && '$T' --list forty.d64 | grep -q '^FORTY            709/PRG'"
rm -rf x && mkdir x && "$T" -x forty.d64 -C x >/dev/null
check "40 tracks: the file whole" cmp -s x/FORTY.prg forty.prg

# --dry-run: the sectors, and not a byte written.
cp games.d64 before.d64
inode=$(stat -c %i games.d64)
"$L" add games.d64 big.usr --dry-run >dry.txt; rc=$?
check "--dry-run: status 0, T/S lines in disk order, nothing written" \
  sh -c "[ $rc -eq 0 ] && grep -qx 18/0 dry.txt && grep -qx 18/1 dry.txt && [ \$(wc -l <dry.txt) -eq 160 ] && cmp -s games.d64 before.d64 && [ \$(stat -c %i games.d64) = $inode ]"
check "--dry-run: in disk order" sh -c "awk -F/ '{ print \$1 * 100 + \$2 }' dry.txt | sort -n -c"
"$L" new dry.d64 --dry-run >dry.txt
check "new --dry-run: the two sectors, no file" sh -c "[ \"\$(cat dry.txt | tr '\n' ' ')\" = '18/0 18/1 ' ] && [ ! -e dry.d64 ]"

# Damaged images: refused with the map's lines unless forced.
cp games.d64 damaged.d64
python3 - <<'PY'
data = bytearray(open("damaged.d64", "rb").read())
d = 357 * 256 + 256  # 18/1
data[d + 32 + 3:d + 32 + 5] = data[d + 3:d + 5]  # the second entry starts on the first's chain
open("damaged.d64", "wb").write(data)
PY
cp damaged.d64 before.d64
"$L" add damaged.d64 empty.prg 2>err.txt; rc=$?
check "a damaged image: status 3, the map's lines, not written" \
  sh -c "[ $rc -eq 3 ] && grep -q '^lodek: damaged.d64: 17/0 in the chains of \"HELLO\" and \"NOTES\"$' err.txt && tail -n 1 err.txt | grep -qx 'lodek: damaged.d64: damaged: nothing written (use --force to write all the same)' && cmp -s damaged.d64 before.d64"
"$L" add damaged.d64 empty.prg --force; rc=$?
check "a damaged image, --force: written" sh -c "[ $rc -eq 0 ] && '$T' --list damaged.d64 | grep -q '^EMPTY'"

# Links: a symbolic link is written through and stays a link; other hard
# links are refused.
mkdir -p real && cp games.d64 real/g.d64 && ln -s real/g.d64 sym.d64
"$L" add sym.d64 empty.prg; rc=$?
check "a symbolic link: written through, still a link, nothing left beside" \
  sh -c "[ $rc -eq 0 ] && [ -L sym.d64 ] && '$T' --list real/g.d64 | grep -q '^EMPTY' && [ \"\$(ls -A real)\" = g.d64 ]"
ln real/g.d64 hard.d64 && cp real/g.d64 before.d64
out=$("$L" delete hard.d64 EMPTY 2>&1); rc=$?
check "a hard link: refused" sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: hard.d64: has 2 hard links: a rename would split them' ] && cmp -s hard.d64 before.d64"
rm hard.d64

# An access control list, and what a user who may not keep the owner, or
# may not write the folder, is told (setpriv: an unprivileged user).
cp games.d64 acl.d64
python3 -c '
import os, struct
entries = [(1, 6, 0xFFFFFFFF), (2, 6, 65534), (4, 4, 0xFFFFFFFF), (0x10, 6, 0xFFFFFFFF), (0x20, 4, 0xFFFFFFFF)]
os.setxattr("acl.d64", "system.posix_acl_access", struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))'
out=$("$L" delete acl.d64 EMPTY 2>&1); rc=$?
check "an access control list: refused" sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: acl.d64: has an access control list: a rename would lose it' ]"
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
chmod 755 "$WORK"
mkdir -p open shut && chmod 777 open && cp games.d64 open/g.d64 && chmod 666 open/g.d64 && cp open/g.d64 before.d64
out=$(as_nobody "$L" delete open/g.d64 HELLO 2>&1); rc=$?
check "an owner the user cannot keep: refused, nothing left" \
  sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: open/g.d64: its owner and group cannot be given to a new file (Operation not permitted): a rename would change them' ] && cmp -s open/g.d64 before.d64 && [ \"\$(ls -A open)\" = g.d64 ]"
cp games.d64 shut/g.d64 && chown 65534:65534 shut/g.d64 && chmod 755 shut
out=$(as_nobody "$L" delete shut/g.d64 HELLO 2>&1); rc=$?
check "a folder the user may not write: refused" \
  sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: shut/g.d64: its folder is not writable (Permission denied): the new image needs a new file there' ]"
chmod 700 shut/g.d64 && chown 0:0 shut/g.d64
out=$(as_nobody "$L" delete shut/g.d64 HELLO 2>&1); rc=$?
check "an image the user may not read: refused" sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: shut/g.d64: Permission denied' ]"
mkdir -p kept && cp games.d64 kept/g.d64 && chown 65534:65534 kept/g.d64 && chmod 604 kept/g.d64
"$L" delete kept/g.d64 HELLO; rc=$?
check "the mode, owner and group kept" sh -c "[ $rc -eq 0 ] && [ \"\$(stat -c '%a %u %g' kept/g.d64)\" = '604 65534 65534' ]"

# Every system call of the write failing: the old image, byte for byte, a
# message, status 1, and no temporary file. (The folder's sync fails after
# the rename: the new image, and a message that says so.)
rm -rf w && mkdir w && cp games.d64 w/g.d64 && cp games.d64 old.d64
"$L" add w/g.d64 big.usr --dry-run >/dev/null
cp games.d64 probe.d64 && "$L" add probe.d64 big.usr && cp probe.d64 new.d64
faulted() { # SYSCALL[:when=N] ERRNO: lodek's write with that call failing
  cp old.d64 w/g.d64
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace="${1%%:*}" -e inject="$1:error=$2" \
    "$L" add w/g.d64 big.usr 2>fault.err
}
for fault in pwrite64:ENOSPC pwrite64:EIO fsync:EIO linkat:ENOSPC renameat:ENOSPC renameat:EXDEV fchmod:EPERM; do
  faulted "${fault%:*}" "${fault#*:}"; rc=$?
  check "$fault: status 1, the old image, no temporary file" \
    sh -c "[ $rc -eq 1 ] && [ -s fault.err ] && cmp -s w/g.d64 old.d64 && [ \"\$(ls -A w)\" = g.d64 ]"
done
faulted renameat ENOSPC
check "a failed rename (ENOSPC) says so" grep -qx 'lodek: w/g.d64: cannot put the new image in place: No space left on device' fault.err
faulted fsync:when=2 EIO; rc=$?
check "the folder's sync failing: the new image, status 1, said so" \
  sh -c "[ $rc -eq 1 ] && cmp -s w/g.d64 new.d64 && grep -qx 'lodek: w/g.d64: written, but its folder could not be synced: Input/output error' fault.err && [ \"\$(ls -A w)\" = g.d64 ]"
# Without unnamed files (O_TMPFILE refused): a named temporary file, the
# same image.
cp old.d64 w/g.d64
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=openat -o opens.txt "$L" add w/g.d64 big.usr >/dev/null 2>&1
tmpfile_open=$(grep -n O_TMPFILE opens.txt | cut -d: -f1)
cp old.d64 w/g.d64
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=openat -e inject=openat:error=EOPNOTSUPP:when="$tmpfile_open" \
  "$L" add w/g.d64 big.usr; rc=$?
check "no O_TMPFILE: a named temporary file, the same image, nothing left" \
  sh -c "[ $rc -eq 0 ] && cmp -s w/g.d64 new.d64 && [ \"\$(ls -A w)\" = g.d64 ]"
for fault in pwrite64:ENOSPC fsync:EIO renameat:ENOSPC; do
  cp old.d64 w/g.d64
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=openat,"${fault%:*}" \
    -e inject=openat:error=EOPNOTSUPP:when="$tmpfile_open" -e inject="${fault%:*}:error=${fault#*:}" \
    "$L" add w/g.d64 big.usr 2>/dev/null; rc=$?
  check "named temporary file, $fault: the old image, no temporary file" \
    sh -c "[ $rc -eq 1 ] && cmp -s w/g.d64 old.d64 && [ \"\$(ls -A w)\" = g.d64 ]"
done

# --replace interrupted by a signal during the write: the old image, and no
# temporary file, whether the file has a name yet or not. (A job in the
# background of a script starts with SIGINT ignored: it gets it back.)
default_signals='import os, signal, sys
for s in (signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE): signal.signal(s, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])'
for sig in TERM INT HUP PIPE QUIT USR1 ALRM; do
  for at in pwrite64 renameat; do
    cp old.d64 w/g.d64
    ASAN_OPTIONS=detect_leaks=0 python3 -c "$default_signals" strace -f -qq -o /dev/null -e trace="$at" \
      -e inject="$at:signal=SIG$sig:error=EINTR" "$L" add w/g.d64 big.usr --replace 2>/dev/null
    check "SIG$sig at $at: the old image, no temporary file" \
      sh -c "cmp -s w/g.d64 old.d64 && [ \"\$(ls -A w)\" = g.d64 ]"
  done
done

# Two writers at once, many times: both files on the disk, every time.
two_ok=0
for round in $(seq 1 20); do
  cp empty.d64 race.d64
  "$L" add race.d64 hello.prg 2>a.err & "$L" add race.d64 notes.seq 2>b.err & wait
  if python3 check_disk.py race.d64 && [ "$("$T" --list race.d64 | grep -c '/PRG\|/SEQ')" = 2 ] && [ ! -s a.err ] && [ ! -s b.err ]; then
    two_ok=$((two_ok + 1))
  fi
done
check "two writers at once: $two_ok of 20 rounds with both files" [ "$two_ok" = 20 ]
check "two writers: no temporary file left" sh -c "! ls -A | grep -q lodek-"

# An image changed in place by another program (one that takes no lock)
# while lodek writes: lodek sees it and writes nothing.
cp old.d64 w/g.d64
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=1500000:when=1 \
  "$L" add w/g.d64 big.usr 2>change.err &
sleep 0.7
printf 'X' | dd of=w/g.d64 bs=1 seek=91537 conv=notrunc status=none
wait $!; rc=$?
check "an image changed during the run: refused, the other program's byte kept" \
  sh -c "[ $rc -eq 1 ] && grep -qx 'lodek: w/g.d64: changed by another program during the run: not written' change.err && [ \"\$(dd if=w/g.d64 bs=1 skip=91537 count=1 status=none)\" = X ] && [ \"\$(ls -A w)\" = g.d64 ]"
# A lock held all through the wait: refused; let go in time: written.
cp old.d64 w/g.d64
flock w/g.d64 sleep 2 &
sleep 0.3
out=$("$L" add w/g.d64 big.usr 2>&1); rc=$?
check "the image locked by another program: refused" \
  sh -c "[ $rc -eq 1 ] && [ '$out' = 'lodek: w/g.d64: in use: another program holds its lock' ] && cmp -s w/g.d64 old.d64"
wait
flock w/g.d64 sleep 0.4 &
sleep 0.1
"$L" add w/g.d64 big.usr; rc=$?
wait
check "a lock let go within the second: written" sh -c "[ $rc -eq 0 ] && cmp -s w/g.d64 new.d64"

finish
