#!/usr/bin/env bash
# Every one of the 256 opcodes, disassembled by tavik with sample operands
# and assembled again by 64tass (an assembler independent of this project,
# with the NMOS 6502's undocumented opcodes): the same bytes come back, or,
# for an opcode that has twins (the NOPs of one mode, the JAMs, SBC #$EB),
# one of its twins with the same operand bytes.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik
command -v 64tass >/dev/null || { echo "missing tool: 64tass (make test installs it)"; exit 1; }

# Opcode b sits at $1000 + 3b, followed by $34 $12: an operand of either
# length, above the zero page, and a branch forwards.
python3 - <<'EOF'
with open("code.prg", "wb") as f:
    f.write(bytes([0x00, 0x10]))
    for b in range(256):
        f.write(bytes([b, 0x34, 0x12]))
EOF
cc1541 -n "opcodes" -i "ab" -f "code" -w code.prg disk.d64 >/dev/null

# The opcodes that assemblers write one way for several encodings.
twins=(
  "1a 3a 5a 7a da fa ea"                   # NOP
  "80 82 89 c2 e2"                         # NOP #
  "04 44 64"                               # NOP zero page
  "14 34 54 74 d4 f4"                      # NOP zero page,X
  "1c 3c 5c 7c dc fc"                      # NOP absolute,X
  "02 12 22 32 42 52 62 72 92 b2 d2 f2"    # JAM
  "e9 eb"                                  # SBC #
  "0b 2b"                                  # ANC #
)
twin_of() { # twin_of A B: A and B are the same opcode or twins
  [ "$1" = "$2" ] && return 0
  local group
  for group in "${twins[@]}"; do
    case " $group " in *" $1 "*) case " $group " in *" $2 "*) return 0 ;; esac ;; esac
  done
  return 1
}

mismatches=0
for ((b = 0; b < 256; b++)); do
  address=$((0x1000 + 3 * b))
  line=$("$T" --disassemble --start=$address disk CODE 2>&1 | head -n 1)
  # "AAAA  BB BB BB  MNEMONIC OPERAND"
  bytes=$(echo "${line:6:8}" | tr -d ' ' | tr 'A-F' 'a-f')
  instruction=${line:16}
  printf '*=$1000\n.logical $%04x\n %s\n.here\n' $address "$instruction" >op.s
  if ! 64tass -q -i --nostart -o op.bin op.s 2>op.err; then
    echo "  \$$(printf %02X $b): '$instruction' does not assemble: $(head -n 1 op.err)"
    mismatches=$((mismatches + 1))
    continue
  fi
  assembled=$(od -An -tx1 op.bin | tr -d ' \n')
  if [ "${assembled:2}" != "${bytes:2}" ] || ! twin_of "${assembled:0:2}" "${bytes:0:2}" ||
     [ "${bytes:0:2}" != "$(printf %02x $b)" ]; then
    echo "  \$$(printf %02X $b): '$line' assembles to $assembled"
    mismatches=$((mismatches + 1))
  fi
done
check "all 256 opcodes: the listing assembles to the bytes it shows" [ $mismatches -eq 0 ]
finish
