#!/usr/bin/env bash
# tavik --extract: files written by cc1541 come out byte for byte; hostile
# names stay inside the folder; names that exist are left alone unless
# --force (never a folder); a folder that may be written but not read takes
# the files; a full disk leaves no half file and no temporary file (signals:
# extract_signals.sh); -O writes the bytes to a pipe and refuses a terminal;
# damaged chains are reported with status 3.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
command -v setpriv >/dev/null || { echo "missing tool: setpriv (util-linux)"; exit 1; }

# listing DIR: every name below DIR with its kind and, for a file, its hash.
listing() {
  (cd "$1" && find . -mindepth 1 -printf '%y %p %l\n' | sort && find . -type f -exec sha256sum {} + | sort -k2)
}
# slot_name IMAGE SLOT HEX: the name bytes of directory slot SLOT (1..8) of
# 18/1, as hex pairs, padded with 160.
slot_name() {
  python3 - "$@" <<'PY'
import sys
image, slot, name = sys.argv[1], int(sys.argv[2]), bytes.fromhex(sys.argv[3])
data = bytearray(open(image, "rb").read())
at = 357 * 256 + 256 + 32 * (slot - 1) + 5
data[at:at + 16] = (name + b"\xa0" * 16)[:16]
open(image, "wb").write(data)
PY
}

# Files written by cc1541 from host files, extracted again.
mkdir src
head -c 1 /dev/urandom >src/one
head -c 253 /dev/urandom >src/short
head -c 254 /dev/urandom >src/full
head -c 255 /dev/urandom >src/over
head -c 20000 /dev/urandom >src/long
printf 'HELLO\r' >src/text
cc1541 -n "round trip" -i rt -f one -w src/one -f short -w src/short -f full -T USR -w src/full \
  -f over -w src/over -f long -w src/long -f text -T SEQ -w src/text rt.d64 >/dev/null
mkdir out
"$T" --extract rt.d64 -C out >log.txt 2>&1; rc=$?
check "round trip: status 0, nothing said" sh -c "[ $rc -eq 0 ] && [ ! -s log.txt ]"
for f in one:ONE.prg short:SHORT.prg full:FULL.usr over:OVER.prg long:LONG.prg text:TEXT.seq; do
  check "round trip: ${f#*:} is ${f%%:*} byte for byte" same_file "src/${f%%:*}" "out/${f#*:}"
done
check "round trip: nothing else" [ "$(ls -A out | wc -l)" = 6 ]
# In the current folder, as the names go.
mkdir here && (cd here && "$T" -x ../rt.d64 'O*' '?ONG' >../log.txt 2>&1); rc=$?
check "patterns: the files they match, in the current folder" sh -c "[ $rc -eq 0 ] && [ \"\$(ls here | tr '\n' ' ')\" = 'LONG.prg ONE.prg OVER.prg ' ]"
"$T" -x rt.d64 -C out -O ONE >/dev/null 2>log.txt; rc=$?
check "-O with -C: a malformed line" [ $rc -eq 2 ]
"$T" -x rt.d64 NONE ONE -O >bytes.txt 2>log.txt; rc=$?
check "a NAME that matches nothing: its line, status 1, the others still out" \
  sh -c "[ $rc -eq 1 ] && [ \"\$(cat log.txt)\" = 'tavik: rt.d64: no file NONE' ] && cmp -s bytes.txt src/one"
"$T" -x rt.d64 -O LONG SHORT 'L*' >bytes.txt; rc=$?
check "-O: the bytes of each file once, in catalogue order" \
  sh -c "[ $rc -eq 0 ] && cat src/short src/long | cmp -s - bytes.txt"
"$T" -x rt.d64 -v -C out ONE 2>log.txt; rc=$?
check "-v: exists, status 1" sh -c "[ $rc -eq 1 ] && [ \"\$(cat log.txt)\" = 'tavik: out/ONE.prg: exists (use --force to replace)' ]"
rm out/ONE.prg
"$T" -x rt.d64 -v -C out/ ONE 2>log.txt; rc=$?
check "-v: the line of the file written" sh -c "[ $rc -eq 0 ] && [ \"\$(cat log.txt)\" = 'out/ONE.prg  1 bytes' ]"

# --json: the report on standard output, one object; --hash the SHA-256s.
rm -rf js && mkdir js && echo keep >js/ONE.prg
"$T" -x rt.d64 -C js --json --hash ONE SHORT NONE >report.json 2>log.txt; rc=$?
check "--json: status 1, one line that parses" sh -c "[ $rc -eq 1 ] && [ \$(wc -l <report.json) = 1 ] && jq -e . report.json >/dev/null"
check "--json: the files, skipped where they exist" [ "$(jq -c '[.files[] | [.name.text, .hostName, .length, .skipped]]' report.json)" = \
  '[["ONE",null,1,"exists"],["SHORT","js/SHORT.prg",253,null]]' ]
check "--json --hash: the file's SHA-256 is sha256sum's" [ "$(jq -r '.files[1].sha256' report.json)" = "$(sha256sum <src/short | cut -d' ' -f1)" ]
check "--json --hash: the image's SHA-256" [ "$(jq -r .sha256 report.json)" = "$(sha256sum <rt.d64 | cut -d' ' -f1)" ]
check "--json: the lines on standard error still" sh -c "grep -qx 'tavik: js/ONE.prg: exists (use --force to replace)' log.txt && grep -qx 'tavik: rt.d64: no file NONE' log.txt"

# Hostile names: every file stays in the output folder, under a name of
# its own; the folder holds nothing else afterwards.
make_image hostile.d64 hostile
for n in 1 2 3 4 5 6 7 8; do head -c $((n * 10)) /dev/zero | tr '\0' "$n" >src/h$n; done
cc1541 -f a -w src/h1 -f b -w src/h2 -f c -w src/h3 -f d -w src/h4 -f e -w src/h5 -f f -w src/h6 \
  -f g -w src/h7 -f h -w src/h8 hostile.d64 >/dev/null
slot_name hostile.d64 1 "$(printf '../../X' | od -An -tx1 | tr -d ' \n')"
slot_name hostile.d64 2 "$(printf '.PROFILE' | od -An -tx1 | tr -d ' \n')"
slot_name hostile.d64 3 "$(printf '/ETC/X' | od -An -tx1 | tr -d ' \n')"
slot_name hostile.d64 4 "$(printf 'A/B' | od -An -tx1 | tr -d ' \n')"
slot_name hostile.d64 5 ""
slot_name hostile.d64 6 "$(printf '////////////////' | od -An -tx1 | tr -d ' \n')"
slot_name hostile.d64 7 "$(printf -- '-RF' | od -An -tx1 | tr -d ' \n')"
slot_name hostile.d64 8 00414243
mkdir -p jail/out
listing jail >before.txt
"$T" -x hostile.d64 -C jail/out >log.txt 2>&1; rc=$?
check "hostile names: status 0" [ $rc -eq 0 ]
printf '%s\n' '_.._.._X.prg' '_.PROFILE.prg' '_ETC_X.prg' 'A_B.prg' '_.prg' '________________.prg' '_-RF.prg' '_ ABC.prg' |
  sort >expected.txt
check "hostile names: each in the folder, named safely" sh -c "ls -A jail/out | sort | cmp -s - expected.txt"
check "hostile names: nothing outside the folder" sh -c "[ \"\$(ls -A jail)\" = out ] && [ ! -e X.prg ] && [ ! -e /etc/X.prg ]"
check "hostile names: the contents" sh -c "cmp -s src/h1 'jail/out/_.._.._X.prg' && cmp -s src/h5 'jail/out/_.prg' && cmp -s src/h8 'jail/out/_ ABC.prg'"

# Two files of one name: the second gets ~2, the third ~3.
make_image twins.d64 twins
cc1541 -f twin -w src/h1 -f twin2 -w src/h2 -f twin3 -w src/h3 twins.d64 >/dev/null
slot_name twins.d64 2 "$(printf 'TWIN' | od -An -tx1 | tr -d ' \n')"
slot_name twins.d64 3 "$(printf 'TWIN' | od -An -tx1 | tr -d ' \n')"
mkdir twins && "$T" -x twins.d64 -C twins; rc=$?
check "names that collide: numbered" sh -c "[ $rc -eq 0 ] && cmp -s src/h1 twins/TWIN.prg && cmp -s src/h2 twins/TWIN~2.prg && cmp -s src/h3 twins/TWIN~3.prg"

# Names that exist: a file, a link to a file outside, a dangling link, a
# folder. Without --force each is left alone; with it, the file and the
# links are replaced (the link itself), the folder never: it is "a folder"
# either way, never a hint to --force.
setup_existing() {
  rm -rf ex outside.txt && mkdir ex
  echo keep >ex/ONE.prg
  echo outside >outside.txt
  ln -s ../outside.txt ex/SHORT.prg
  ln -s ../gone.txt ex/FULL.usr
  mkdir ex/OVER.prg
}
setup_existing
listing ex >before.txt
"$T" -x rt.d64 -C ex ONE SHORT FULL OVER 2>log.txt; rc=$?
{ printf 'tavik: ex/%s: exists (use --force to replace)\n' ONE.prg SHORT.prg FULL.usr && echo 'tavik: ex/OVER.prg: is a folder'; } >expected.txt
check "existing names: each skipped with its line, status 1" sh -c "[ $rc -eq 1 ] && cmp -s log.txt expected.txt"
listing ex >after.txt
check "existing names: nothing touched" sh -c "cmp -s before.txt after.txt && [ \"\$(cat outside.txt)\" = outside ] && [ ! -e gone.txt ]"
"$T" -x rt.d64 -C ex --force ONE SHORT FULL OVER 2>log.txt; rc=$?
check "--force: the folder refused, status 1" sh -c "[ $rc -eq 1 ] && [ \"\$(cat log.txt)\" = 'tavik: ex/OVER.prg: is a folder' ]"
check "--force: the file replaced" same_file src/one ex/ONE.prg
check "--force: a link replaced by the file, what it led to unchanged" \
  sh -c "[ ! -L ex/SHORT.prg ] && cmp -s src/short ex/SHORT.prg && [ \"\$(cat outside.txt)\" = outside ]"
check "--force: a dangling link replaced, nothing made where it led" \
  sh -c "[ ! -L ex/FULL.usr ] && cmp -s src/full ex/FULL.usr && [ ! -e gone.txt ]"
check "--force: the folder kept" sh -c "[ -d ex/OVER.prg ] && [ -z \"\$(ls -A ex/OVER.prg)\" ]"
check "no temporary file left" sh -c "! ls -A ex | grep -q part"
"$T" -x rt.d64 -C ex --json OVER >report.json 2>/dev/null
check "--json: a folder in the way, skipped as a folder" [ "$(jq -r '.files[0].skipped' report.json)" = "is a folder" ]

# A drop box: a folder that others may write into but not read (mode 333).
# Its user is not root, who reads every folder.
if [ "$(id -u)" -eq 0 ]; then as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }; else as_user() { "$@"; }; fi
mkdir drop && chmod 333 drop && chmod o+rx "$WORK" && chmod o+r rt.d64
as_user "$T" -x rt.d64 -C drop ONE LONG 2>log.txt; rc=$?
chmod 755 drop
check "a drop box (mode 333) takes the files, nothing said" \
  sh -c "[ $rc -eq 0 ] && [ ! -s log.txt ] && cmp -s src/one drop/ONE.prg && cmp -s src/long drop/LONG.prg && [ \"\$(ls -A drop | wc -l)\" = 2 ]"

# part_write N: the place among a run's write calls of its first write into
# the Nth file it creates (unnamed, or a temporary name; the runtime of a
# sanitized build writes on its own too), found by a run under strace into a
# folder of its own.
part_write() {
  rm -rf probe && mkdir probe
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o calls.txt -e trace=openat,write "$T" -x rt.d64 -C probe >/dev/null 2>&1
  python3 - "$1" <<'PY'
import re, sys
want, parts, writes, fd = int(sys.argv[1]), 0, 0, None
for line in open("calls.txt"):
    m = re.search(r'openat\(\d+, "[^"]*", [^)]*(O_TMPFILE|O_EXCL).* = (\d+)$', line)
    if m:
        parts += 1
        fd = m.group(2) if parts == want else None
    m = re.search(r'write\((\d+),', line)
    if m:
        writes += 1
        if fd is not None and m.group(1) == fd:
            print(writes)
            break
PY
}

# A disk that fills up during the third file's write: the two before stay,
# the third is reported, no file after it is written, no temporary file.
rm -rf full && mkdir full
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=$(part_write 3) \
  "$T" -x rt.d64 -C full 2>log.txt; rc=$?
check "disk full: status 1, the file that failed named" \
  sh -c "[ $rc -eq 1 ] && [ \"\$(cat log.txt)\" = 'tavik: full/FULL.usr: No space left on device' ]"
check "disk full: the files before it whole, none after, no temporary file" \
  sh -c "[ \"\$(ls -A full | tr '\n' ' ')\" = 'ONE.prg SHORT.prg ' ] && cmp -s src/one full/ONE.prg && cmp -s src/short full/SHORT.prg"

rm -rf full && mkdir full
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=$(part_write 3) \
  "$T" -x rt.d64 -C full --json 2>/dev/null >report.json
check "disk full, --json: the file that failed and those after it skipped, with why" \
  [ "$(jq -c '[.files[] | .skipped]' report.json)" = \
    '[null,null,"No space left on device","not written: the run stopped at a write that failed","not written: the run stopped at a write that failed","not written: the run stopped at a write that failed"]' ]

# -O to a terminal: refused before the image is read.
term_start "strace -f -qq -o trace.txt -e trace=openat '$T' -x rt.d64 -O; echo rc=\$?"
check "-O to a terminal: refused" wait_for "tavik: refusing to write file contents to a terminal"
check "-O to a terminal: status 1" wait_for "rc=1"
check "-O to a terminal: the image never opened" sh -c "! grep -q 'rt.d64' trace.txt"

# Damaged chains: the bytes up to where they end, their lines, status 3;
# a failure besides wins with 1.
cp rt.d64 damaged.d64
python3 - <<'PY'
data = bytearray(open("damaged.d64", "rb").read())
def at(t, s):
    zones = [(1, 21, 0), (18, 19, 357), (25, 18, 490), (31, 17, 598)]
    z = [q for q in zones if t >= q[0]][-1]
    return ((t - z[0]) * z[1] + z[2] + s) * 256
# LONG starts at 1/5 in cc1541's layout? Find it through the directory.
d = at(18, 1)
for slot in range(8):
    e = d + 32 * slot
    if data[e + 5:e + 9] == b"LONG":
        t, s = data[e + 3], data[e + 4]
        second = (data[at(t, s)], data[at(t, s) + 1])
        data[at(*second)] = t      # the second sector links back to the first
        data[at(*second) + 1] = s
        print(f"{t}/{s} {second[0]}/{second[1]}")
open("damaged.d64", "wb").write(data)
PY
rm -rf dmg && mkdir dmg
"$T" -x damaged.d64 -C dmg LONG 2>log.txt; rc=$?
check "a chain that loops: status 3, its line" \
  sh -c "[ $rc -eq 3 ] && grep -qE '^tavik: damaged.d64: \"LONG\": chain loops at [0-9]+/[0-9]+$' log.txt"
check "a chain that loops: its two sectors' bytes" sh -c "[ \$(stat -c %s dmg/LONG.prg) = 508 ] && head -c 508 src/long | cmp -s - dmg/LONG.prg"
"$T" -x damaged.d64 -C dmg LONG 2>log.txt; rc=$?
check "a chain that loops and a name that exists: status 1" [ $rc -eq 1 ]
"$T" -x damaged.d64 -C dmg --force --json LONG 2>/dev/null >report.json; rc=$?
check "--json: a chain that loops, its problem object, status 3" \
  sh -c "[ $rc -eq 3 ] && [ \"\$(jq -r '.files[0].problems[0].kind' report.json)\" = loop ] && [ \"\$(jq -r '.files[0].length' report.json)\" = 508 ]"


# A write that fails before the damaged file: the files after it are
# neither written nor said to be suspect, in text and in JSON.
for form in text json; do
  rm -rf full && mkdir full
  flag=; [ $form = json ] && flag=--json
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=$(part_write 3) \
    "$T" -x damaged.d64 -C full $flag 2>log.txt >report.$form; rc=$?
  check "disk full before a damaged file ($form): status 1, only the failed write said" \
    sh -c "[ $rc -eq 1 ] && [ \"\$(cat log.txt)\" = 'tavik: full/FULL.usr: No space left on device' ]"
done
check "disk full before a damaged file, --json: the files not written carry no problem" \
  [ "$(jq -c '[.files[] | [(.problems | length), .skipped]] | .[3:]' report.json)" = \
    '[[0,"not written: the run stopped at a write that failed"],[0,"not written: the run stopped at a write that failed"],[0,"not written: the run stopped at a write that failed"]]' ]

finish
