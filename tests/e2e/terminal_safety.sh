#!/usr/bin/env bash
# Every byte the programs write to a terminal, on an image full of bytes a
# terminal would obey: only the terminal host's own sequences may appear,
# and the terminal settings are restored on every way out.
#   terminal_safety.sh BIN PTY_RUN MAKE_HOSTILE_IMAGE
. "$(dirname "$0")/lib.sh"
PTY=$(readlink -f "$2")
MAKE=$(readlink -f "$3")
"$MAKE" hostile.d64
cp hostile.d64 hostile.before

run() { # NAME PTY_RUN-ARGS...: the run is clean
  local name=$1; shift
  if "$PTY" "$@" >result.txt; then ok "$name"; else bad "$name"; cat result.txt; fi
}
paths=0
restored=0
# restored_on NAME PTY_RUN-ARGS...: the settings were checked and restored
restored_on() {
  local name=$1; shift
  paths=$((paths + 1))
  "$PTY" "$@" >result.txt
  if grep -q '^settings checked' result.txt && ! grep -q 'not restored' result.txt; then
    restored=$((restored + 1)); ok "restored: $name"
  else
    bad "restored: $name"; cat result.txt
  fi
}

walk=()
for k in $(seq 1 18); do walk+=(--key '\r' --key N --key + --key '\e[B' --key S); done
run "tavik: every file, sector and error code of the image" "${walk[@]}" --key G --key '1\r' --key '0\r' \
  --key + --key + --key Q --out tavik.out -- "$BIN/tavik" hostile
for set in petscii petscii-lower; do
  run "tavik --charset=$set: every file, sector and error code" "${walk[@]}" --key G --key '1\r' --key '0\r' \
    --key + --key + --key Q --out "tavik-$set.out" -- "$BIN/tavik" --charset=$set hostile
done
for set in cp437 petscii; do
  run "tavik --map --charset=$set: the map's colours and nothing else" --map-colours --out "map-$set.out" -- \
    "$BIN/tavik" --map --color=always --charset=$set hostile
done
# Every file of the image as a C64 user reads it: programs, text and code
# in each set, nothing of a file raw.
for mode in --basic --text --disassemble; do
  for set in cp437 petscii petscii-lower; do
    run "tavik $mode --charset=$set: every byte of every file" --out "files$mode-$set.out" -- \
      "$BIN/tavik" $mode --charset=$set hostile '*'
  done
done
"$PTY" --out map.out -- "$BIN/tavik" --map --color=always hostile >result.txt
check "tavik --map: its colours count as foreign anywhere else" grep -q '^foreign: \\x1b\[32m' result.txt
LC_ALL=C "$PTY" --key Q --out ascii.out -- "$BIN/tavik" --charset=petscii hostile >result.txt
check "tavik --charset=petscii under the C locale: ASCII only" sh -c "! LC_ALL=C grep -q '[^[:print:][:cntrl:]]' ascii.out"
run "zanto: the disk name as it stands" --key 'New\r' --out zanto.out -- "$BIN/zanto" hostile.d64
cp hostile.before hostile.d64
cp hostile.d64 $'\e[31mx.d64'
run "flawmark: a file name holding a sequence" --key '1\r' --key '20\r' --out flawmark.out -- "$BIN/flawmark" $'\e[31mx'
run "flawmark: the standard report" --key '40000\r' --key '1\r' --out report.out -- "$BIN/flawmark" hostile
run "zanto: break and the end-of-run prompt" --key 'x\x03' --pause 700 --key ' ' --out break.out -- "$BIN/zanto" hostile.d64

restored_on "tavik Q" --key Q --out o -- "$BIN/tavik" hostile
restored_on "tavik Esc" --key '\e' --out o -- "$BIN/tavik" hostile
restored_on "tavik error report" --out o -- "$BIN/tavik" hostile.nothere
restored_on "tavik Ctrl-C at a prompt" --key g --key G --key '1\x03' --pause 700 --key x --out o -- "$BIN/tavik" hostile
restored_on "tavik too small" --size 60x20 --out o -- "$BIN/tavik" hostile
for sig in TERM HUP INT; do
  restored_on "tavik SIG$sig" --signal $sig --out o -- "$BIN/tavik" hostile
  restored_on "zanto SIG$sig" --signal $sig --out o -- "$BIN/zanto" hostile.d64
done
restored_on "zanto break" --key 'a\x03' --pause 700 --key ' ' --out o -- "$BIN/zanto" hostile.d64
restored_on "flawmark report" --key '40000\r' --key '1\r' --pause 700 --key ' ' --out o -- "$BIN/flawmark" hostile
echo "terminal settings restored on $restored of $paths ways out"
"$PTY" --hangup --key 'a' --out o -- "$BIN/zanto" hostile.d64 >result.txt
check "hangup of the terminal ends zanto" grep -q '^status' result.txt

finish
