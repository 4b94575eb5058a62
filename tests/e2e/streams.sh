#!/usr/bin/env bash
# The programs in scripts: the exit status of every kind of end, standard
# streams that the caller closed (the images compared byte for byte), and
# the output under locales that are not UTF-8.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
Z=$BIN/zanto
F=$BIN/flawmark
cp "$BIN/../demo/demo.d64" demo.d64
make_image game.d64 games
cp game.d64 plain.d64
head -c 1000 /dev/zero >odd.d64

# status EXPECTED NAME COMMAND: the command (run by sh, input from
# /dev/null unless it says otherwise) ends with that status.
status() {
  local expected=$1 name=$2; shift 2
  cp plain.d64 game.d64
  sh -c "$1" </dev/null >out.txt 2>&1
  local rc=$?
  if [ "$rc" = "$expected" ]; then ok "status $expected: $name"; else bad "status $expected: $name (got $rc)"; cat out.txt; fi
}
status 0 "tavik: Q" "printf Q | '$T' demo"
status 0 "tavik: Esc" "printf '\033' | '$T' demo"
status 0 "tavik: the sector view's Q" "printf 'gq' | '$T' demo"
status 1 "tavik: the usage line" "'$T'"
status 1 "tavik: Disk Image Not Found." "'$T' missing"
status 1 "tavik: Invalid Path." "'$T' nofolder/demo"
status 1 "tavik: Unsupported or Damaged Disk Image." "'$T' odd"
status 1 "tavik: the input ends at a key wait" "printf '\033[B' | '$T' demo"
status 1 "tavik: no input at all" "'$T' demo"
status 0 "zanto: the instructions" "'$Z' /?"
status 0 "zanto: Operation Complete!" "printf 'New\n' | '$Z' game.d64"
status 0 "zanto: Aborted." "printf '\n' | '$Z' game.d64"
status 1 "zanto: Please check the filename and try again." "'$Z' missing.d64"
status 1 "zanto: Invalid Disk Image" "'$Z' odd.d64"
status 1 "zanto: the input ends in an answer" "printf 'Ne' | '$Z' game.d64"
status 0 "flawmark: Operation Complete." "printf '18\n23\n' | '$F' game"
status 0 "flawmark: Aborted" "printf '\n\n' | '$F' game"
status 0 "flawmark: track 0" "printf '0\n23\n' | '$F' game"
status 1 "flawmark: the usage line" "'$F'"
status 1 "flawmark: Unsupported Error." "printf '18\n24\n' | '$F' game"
status 1 "flawmark: Unsupported or Damaged Disk Image." "printf '18\n23\n' | '$F' odd"
status 1 "flawmark: the input ends in an answer" "printf '1' | '$F' game"
status 255 "flawmark: the standard report" "printf '1\n20\n' | '$F' missing"

# Ctrl-Z suspends only when typed: from a pipe, byte 26 is a character.
cp plain.d64 game.d64
printf 'A\032B\n' | "$Z" game.d64 >out.txt; rc=$?
check "byte 26 from a pipe: part of the answer" sh -c "[ $rc -eq 0 ] && [ \"\$(dd if=game.d64 bs=1 skip=91536 count=3 2>/dev/null | od -An -tx1 | tr -d ' \n')\" = 611a62 ]"

# Standard streams closed by the caller are never an image's numbers.
{ cat plain.d64; block 357 19 005; } >marked.d64
cp plain.d64 game.d64
printf '18\n23\n' | "$F" game >&-
check "flawmark with output closed: the error block and nothing else written" same_file game.d64 marked.d64
cp plain.d64 game.d64
printf '18\n23\n' | "$F" game 2>&- >/dev/null
check "flawmark with errors closed: the error block and nothing else written" same_file game.d64 marked.d64
cp plain.d64 game.d64
"$F" game <&- >out.txt; rc=$?
check "flawmark with input closed: a break, status 1" sh -c "[ $rc -eq 1 ] && grep -qF 'Track for error: *Break*' out.txt"
check "flawmark with input closed: the image unchanged" same_file game.d64 plain.d64
cp plain.d64 game.d64
printf 'Closed\n' | "$Z" game.d64 >&-
check "zanto with output closed: the name written" [ "$(name_hex game.d64)" = "634c4f534544a0a0a0a0a0a0a0a0a0a0" ]
check "zanto with output closed: every other byte unchanged" same_but_name plain.d64 game.d64
cp plain.d64 game.d64
"$Z" game.d64 <&- >out.txt; rc=$?
check "zanto with input closed: status 1, the image unchanged" sh -c "[ $rc -eq 1 ] && cmp -s game.d64 plain.d64"
cp demo.d64 demo.before
"$T" demo <&- >&- 2>&-; rc=$?
check "tavik with all three closed: status 1, the image unchanged" sh -c "[ $rc -eq 1 ] && cmp -s demo.d64 demo.before"

# Standard output that takes nothing (/dev/full), one row a mode: the first
# write to it fails and the run stops there (the trace sees no second write
# to it) with one line on standard error, the last, and status 1; no image
# changes (compared byte for byte).
# Row: the command as the shell reads it | its input, as printf takes it.
cp demo.d64 demo.before
printf 'hi' >small.prg
while IFS='|' read -r line input; do
  line=${line%"${line##*[! ]}"}
  input=${input#" "}
  eval "args=($line)"
  program=${args[0]}
  cp plain.d64 game.d64
  rm -rf out && mkdir out
  printf "$input" | ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o writes.trace -e trace=write,writev \
    "$BIN/$program" "${args[@]:1}" >/dev/full 2>err.txt
  rc=$?
  writes=$(grep -c ' writev\?(1,' writes.trace)
  said="$program: cannot write to standard output: No space left on device"
  if [ $rc -eq 1 ] && [ "$writes" -eq 1 ] && [ "$(tail -n 1 err.txt)" = "$said" ] &&
     [ "$(grep -cxF "$said" err.txt)" -eq 1 ] && cmp -s game.d64 plain.d64 && cmp -s demo.d64 demo.before; then
    ok "full output: $line"
  else
    bad "full output: $line (status $rc, $writes writes to it)"
    cat err.txt
  fi
done <<'ROWS'
tavik --list demo game                |
tavik --list --json demo              |
tavik --list --hash demo              |
tavik --list --json missing           |
tavik -l -r .                         |
tavik --map demo                      |
tavik --map --json demo               |
tavik --map --color=always demo       |
tavik -x -O demo                      |
tavik -x --json -C out demo           |
tavik -b demo                         |
tavik -t demo                         |
tavik -d demo                         |
tavik demo                            | Q
tavik missing                         |
tavik                                 |
zanto game.d64                        | New\n
zanto --name New game.d64             |
zanto                                 | game.d64\nNew\n
zanto /?                              |
zanto missing.d64                     |
flawmark game                         | 18\n23\n
flawmark -t 18 -e 23 game             |
flawmark                              |
lodek validate game.d64               |
lodek add -n game.d64 small.prg       |
ROWS

# An output that takes the prompts but not the answer after the last one (a
# pipe whose reader goes once it has read that prompt, SIGPIPE ignored):
# zanto and flawmark stop at that write, before the image changes.
# cut_after FIRST PROMPT LAST COMMAND...: FIRST as the input at once, LAST
# once PROMPT was read and the reader gone; prints the exit status.
cut_after() {
  python3 - "$@" <<'PY'
import signal, subprocess, sys
first, prompt, last = (a.encode() for a in sys.argv[1:4])
with open("err.txt", "wb") as err:
    p = subprocess.Popen(sys.argv[4:], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err,
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
    p.stdin.write(first)
    p.stdin.flush()
    seen = b""
    while not seen.endswith(prompt):
        byte = p.stdout.read(1)
        if not byte:
            break
        seen += byte
    p.stdout.close()
    p.stdin.write(last)
    p.stdin.close()
    print(p.wait())
PY
}
for program in zanto flawmark; do
  cp plain.d64 game.d64
  if [ $program = zanto ]; then rc=$(cut_after '' 'New Diskname: ' $'New\n' "$Z" game.d64)
  else rc=$(cut_after $'18\n' 'Error Number: ' $'23\n' "$F" game); fi
  check "$program, the answer's echo cut off: status 1, one line" \
    sh -c "[ '$rc' = 1 ] && [ \"\$(cat err.txt)\" = '$program: cannot write to standard output: Broken pipe' ]"
  check "$program, the answer's echo cut off: the image unchanged" same_file game.d64 plain.d64
done

# The locale: UTF-8 where it says so, ASCII stand-ins elsewhere.
"$BIN/make_hostile_image" hostile.d64
ascii_only() { ! LC_ALL=C grep -q '[^ -~]' "$1"; }
rule_of() { sed -n 2p "$1"; }
dashes=$(printf -- '-%.0s' $(seq 1 80))
printf 'Q' | LC_ALL=C "$T" hostile >out.txt
check "C locale: tavik writes only ASCII" ascii_only out.txt
check "C locale: the rule is dashes" [ "$(sed -n 3p out.txt)" = "$dashes" ]
check "C locale: the marker is >" grep -q '^>' out.txt
printf '\n' | LC_ALL=C "$Z" hostile.d64 >out.txt
check "C locale: zanto writes only ASCII" ascii_only out.txt
printf '\n\n' | LC_ALL=C "$F" hostile >out.txt
check "C locale: flawmark writes only ASCII" ascii_only out.txt
check "C locale: flawmark's rule is dashes" [ "$(rule_of out.txt)" = "$dashes" ]
LC_ALL=C "$F" --help >out.txt
check "C locale: --help writes only ASCII" ascii_only out.txt
for locale in C.UTF-8 xx_YY.UTF-8 xx_YY.utf8; do
  LC_ALL=$locale "$F" </dev/null >out.txt
  check "$locale: the rule in UTF-8" [ "$(rule_of out.txt)" = "$(printf '─%.0s' $(seq 1 80))" ]
done
env -u LC_ALL LC_CTYPE=xx_YY LANG=C.UTF-8 "$F" </dev/null >out.txt
check "LC_CTYPE of another set before LANG: ASCII" [ "$(rule_of out.txt)" = "$dashes" ]

finish
