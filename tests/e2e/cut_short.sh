#!/usr/bin/env bash
# An image that is cut short after its length was checked, as a read that
# finds the end of the file early (each read of the image answered by
# strace as if the file ended there): every mode fails that image with one
# line, lists, hashes, maps and writes nothing made up, and goes on with
# the others.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
command -v jq >/dev/null || { echo "missing tool: jq (make test installs it)"; exit 1; }

printf '10 PRINT"HELLO"\n' >hello.txt
make_image cut.d64 "cut short"
cc1541 -f hello -w hello.txt -f notes -T SEQ -w hello.txt cut.d64 >/dev/null
cp cut.d64 good.d64
cp cut.d64 before.d64
changed="tavik: cut.d64: the image changed while it was read"

# cut COMMAND...: COMMAND with every read of cut.d64 ending at the end of
# the file; its output in out.txt and err.txt, its status in rc.
cut() {
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -P "$PWD/cut.d64" -e trace=pread64 \
    -e inject=pread64:retval=0 "$@" >out.txt 2>err.txt </dev/null
  rc=$?
}
# failed_alone NAME: status 1, the one line on standard error, nothing on
# standard output.
failed_alone() {
  check "$1: status 1" [ "$rc" -eq 1 ]
  check "$1: the line on standard error" [ "$(cat err.txt)" = "$changed" ]
  check "$1: nothing on standard output" [ ! -s out.txt ]
}

for mode in --list "--list --hash" --map "--map --hash" --basic --text --disassemble "--extract -O"; do
  cut "$T" $mode cut.d64
  failed_alone "tavik $mode"
done

mkdir out
cut "$T" --extract cut.d64 -C out
failed_alone "tavik --extract -C out"
check "tavik --extract: no file written" [ -z "$(ls -A out)" ]

cut "$T" --extract --json --hash cut.d64 -C out
check "tavik --extract --json: status 1" [ "$rc" -eq 1 ]
check "tavik --extract --json: the object's error is the line's text" \
  [ "$(jq -c . out.txt)" = '{"schema":"d64tools/1","image":"cut.d64","error":"the image changed while it was read"}' ]
check "tavik --extract --json: no file written" [ -z "$(ls -A out)" ]

# The others still go on, each as it would alone.
for mode in --list --map; do
  "$T" $mode --json --hash good.d64 >good.json
  cut "$T" $mode --json --hash cut.d64 good.d64
  check "tavik $mode --json --hash: status 1" [ "$rc" -eq 1 ]
  check "tavik $mode --json --hash: the line on standard error" [ "$(cat err.txt)" = "$changed" ]
  check "tavik $mode --json --hash: the object says so, without size or hash" \
    [ "$(head -n 1 out.txt | jq -c .)" = '{"schema":"d64tools/1","image":"cut.d64","error":"the image changed while it was read"}' ]
  check "tavik $mode --json --hash: the next image's object follows, as alone" \
    sh -c '[ "$(sed -n 2p out.txt)" = "$(cat good.json)" ] && [ "$(wc -l <out.txt)" -eq 2 ]'
done
cut "$T" --list good.d64 cut.d64 good.d64
check "tavik --list of three: status 1" [ "$rc" -eq 1 ]
check "tavik --list of three: the other two listed" [ "$(grep -c '^Disk Image Information:' out.txt)" -eq 2 ]

# The viewer and zanto end as a failed read of the image ends.
cut "$T" cut.d64
check "tavik: status 1" [ "$rc" -eq 1 ]
check "tavik: the failed read's message" contains out.txt "Program Terminated.   ErrorCode: 62"
check "tavik: no disk shown" sh -c "! grep -q 'Disk Name' out.txt"
printf 'NEW NAME\n' >answers.txt
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -P "$PWD/cut.d64" -e trace=pread64 \
  -e inject=pread64:retval=0 "$Z" cut.d64 <answers.txt >out.txt 2>&1
rc=$?
check "zanto: status 1" [ "$rc" -eq 1 ]
check "zanto: the file message, no name shown or asked for" \
  sh -c "tail -n 1 out.txt | grep -qx 'Please check the filename and try again.' && ! grep -q 'Current Diskname' out.txt"
check "every image unchanged" sh -c "cmp -s cut.d64 before.d64 && cmp -s good.d64 before.d64"

finish
