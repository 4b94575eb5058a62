#!/usr/bin/env bash
# tavik --basic, --text and --disassemble on images of cc1541: a program
# tokenised here byte by byte, text files and machine code, each listed and
# compared line by line with what a C64 shows, in each character set; the
# files each mode takes, damaged programs and chains with their lines on
# standard error and their exit statuses.
. "$(dirname "$0")/lib.sh"
T=$BIN/tavik

# A tokenised program, built line by line: basic_line NUMBER BYTE... adds a
# line at the next address, its link pointing behind it, as the C64 saves it.
program=""
address=2049
basic_line() {
  local number=$1 b; shift
  local next=$((address + 4 + $# + 1))
  program+=$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((next & 255)) $((next >> 8)) $((number & 255)) $((number >> 8)))
  for b in "$@"; do program+=$(printf '\\x%02x' "$b"); done
  program+='\x00'
  address=$next
}
# The codes of a text's characters (ASCII is PETSCII for capitals, digits
# and punctuation).
codes() { local s=$1 i; for ((i = 0; i < ${#s}; i++)); do printf "%d " "'${s:i:1}"; done; }
every_token=()
for ((t = 128; t <= 203; t++)); do every_token+=($t); [ $t -lt 203 ] && every_token+=(58); done

basic_line 10 0x99 32 34 0x93 0x05 $(codes HELLO) 32 0xd3 34                       # PRINT "{clr}{wht}HELLO ♥"
basic_line 20 0x81 $(codes I) 0xb2 $(codes 1) 0xa4 $(codes 10) 58 0x99 $(codes 'I;') 58 0x82  # FOR I=1 TO 10:PRINT I;:NEXT
basic_line 30 0x8f 32 34 0x99 34 32 0xc1 0xa0 0x5e                               # REM "{lgrn}" ATNCLOSE↑
basic_line 40 0x97 $(codes 53280,0) 58 0x9e 0xff 0xcc 13                          # POKE53280,0:SYS pi {$cc} {$0d}
basic_line 50 0x83 $(codes 1,2) 44 34 0x0d 0x12 0x80 0xa9 34                      # DATA1,2,"{return}{rvon}{$80}◤"
basic_line 65535 "${every_token[@]}"
printf "\\x01\\x08$program\\x00\\x00" >hello.prg
expected_basic() { # SET: the listing as a C64 in that set shows it
  case $1 in
  petscii)
    printf '%s\n' '10 PRINT "{clr}{wht}HELLO ♥"' '20 FORI=1TO10:PRINTI;:NEXT' '30 REM "{lgrn}" ATNCLOSE↑' \
      '40 POKE53280,0:SYSπ{$cc}{$0d}' '50 DATA1,2,"{return}{rvon}{$80}◤"' \
      '65535 END:FOR:NEXT:DATA:INPUT#:INPUT:DIM:READ:LET:GOTO:RUN:IF:RESTORE:GOSUB:RETURN:REM:STOP:ON:WAIT:LOAD:SAVE:VERIFY:DEF:POKE:PRINT#:PRINT:CONT:LIST:CLR:CMD:SYS:OPEN:CLOSE:GET:NEW:TAB(:TO:FN:SPC(:THEN:NOT:STEP:+:-:*:/:↑:AND:OR:>:=:<:SGN:INT:ABS:USR:FRE:POS:SQR:RND:LOG:EXP:COS:SIN:TAN:ATN:PEEK:LEN:STR$:VAL:ASC:CHR$:LEFT$:RIGHT$:MID$:GO' ;;
  petscii-lower)
    printf '%s\n' '10 print "{clr}{wht}hello S"' '20 fori=1to10:printi;:next' '30 rem "{lgrn}" atnclose↑' \
      '40 poke53280,0:sys🮖{$cc}{$0d}' '50 data1,2,"{return}{rvon}{$80}🮙"' \
      '65535 end:for:next:data:input#:input:dim:read:let:goto:run:if:restore:gosub:return:rem:stop:on:wait:load:save:verify:def:poke:print#:print:cont:list:clr:cmd:sys:open:close:get:new:tab(:to:fn:spc(:then:not:step:+:-:*:/:↑:and:or:>:=:<:sgn:int:abs:usr:fre:pos:sqr:rnd:log:exp:cos:sin:tan:atn:peek:len:str$:val:asc:chr$:left$:right$:mid$:go' ;;
  cp437)
    printf '%s\n' '10 PRINT "{clr}{wht}HELLO ╙"' '20 FORI=1TO10:PRINTI;:NEXT' '30 REM "{lgrn}" ATNCLOSE^' \
      '40 POKE53280,0:SYS'$'\u00a0''{$cc}{$0d}' '50 DATA1,2,"{return}{rvon}{$80}⌐"' \
      '65535 END:FOR:NEXT:DATA:INPUT#:INPUT:DIM:READ:LET:GOTO:RUN:IF:RESTORE:GOSUB:RETURN:REM:STOP:ON:WAIT:LOAD:SAVE:VERIFY:DEF:POKE:PRINT#:PRINT:CONT:LIST:CLR:CMD:SYS:OPEN:CLOSE:GET:NEW:TAB(:TO:FN:SPC(:THEN:NOT:STEP:+:-:*:/:^:AND:OR:>:=:<:SGN:INT:ABS:USR:FRE:POS:SQR:RND:LOG:EXP:COS:SIN:TAN:ATN:PEEK:LEN:STR$:VAL:ASC:CHR$:LEFT$:RIGHT$:MID$:GO' ;;
  esac
}

# Machine code behind a line 10 SYS2061, as assemblers save it: a loop
# that prints "HI", its data disassembled as code.
printf '\x01\x08\x0b\x08\x0a\x00\x9e2061\x00\x00\x00' >starter.prg
printf '\xa9\x93\x20\xd2\xff\xa2\x00\xbd\x20\x08\xf0\x06\x20\xd2\xff\xe8\xd0\xf5\x60\x48\x49\x0d\x00' >>starter.prg
expected_starter() {
  printf '%s\n' '10 SYS2061' '080D  A9 93     LDA #$93' '080F  20 D2 FF  JSR $FFD2' '0812  A2 00     LDX #$00' \
    '0814  BD 20 08  LDA $0820,X' '0817  F0 06     BEQ $081F' '0819  20 D2 FF  JSR $FFD2' '081C  E8        INX' \
    '081D  D0 F5     BNE $0814' '081F  60        RTS' '0820  48        PHA' '0821  49 0D     EOR #$0D' \
    '0823  00        BRK'
}
# Code at $C000 with undocumented opcodes, its last instruction cut off.
printf '\x00\xc0\x07\x12\xa7\x34\xcb\x10\x02\x0c\x00\x10\x4c\x00' >code.prg
expected_code() {
  printf '%s\n' 'C000  07 12     SLO $12' 'C002  A7 34     LAX $34' 'C004  CB 10     SBX #$10' 'C006  02        JAM' \
    'C007  0C 00 10  NOP $1000' 'C00A  4C 00     ???'
}
# Text: lines ended by 13, colours and the screen's control codes, a last
# line without its 13.
printf 'HELLO WORLD\r\x05COLOURS\x1c\x1e\x1f\r\x93LAST \xd3' >notes.seq
printf '\x85\x8d\x0a' >keys.usr
cc1541 -n "programs" -i "ab" -f "hello" -w hello.prg -f "starter" -w starter.prg -f "code" -w code.prg \
  -f "notes" -T SEQ -w notes.seq -f "keys" -T USR -w keys.usr -f "----------------" -T DEL -L disk.d64 >/dev/null

# run NAME EXPECTED-STATUS ARGS...: tavik's output in out.txt, its errors in
# err.txt, and its status as expected.
run() {
  local name=$1 want=$2; shift 2
  "$T" "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" -eq "$want" ]; then ok "$name: status $want"; else bad "$name: status $got, not $want"; cat err.txt; fi
}
same_text() { # FILE EXPECTED-COMMAND...: the file holds what the command prints
  local file=$1; shift
  if cmp -s "$file" <("$@"); then return 0; fi
  diff "$file" <("$@") | head -10
  return 1
}
no_errors() { [ ! -s err.txt ]; }
errors_are() { same_text err.txt printf '%s\n' "$@"; }

for set in petscii petscii-lower cp437; do
  # The name as the set shows it.
  name=HELLO
  [ $set = petscii-lower ] && name=hello
  run "--basic --charset=$set" 0 --basic --charset=$set disk $name
  check "--basic --charset=$set: the listing a C64 shows" same_text out.txt expected_basic $set
  check "--basic --charset=$set: nothing on standard error" no_errors
done
run "--basic: petscii by default" 0 -b disk HELLO
check "--basic: petscii by default, the same listing" same_text out.txt expected_basic petscii
LC_ALL=C "$T" -b disk HELLO >ascii.txt
check "--basic under the C locale: status 0" [ $? -eq 0 ]
check "--basic under the C locale: ASCII stand-ins only" sh -c "! LC_ALL=C grep -q '[^[:print:]]' ascii.txt"
check "--basic under the C locale: a heart as a dot" grep -qx '10 PRINT "{clr}{wht}HELLO ."' ascii.txt

run "--disassemble: the SYS line, then the code at its target" 0 --disassemble disk STARTER
check "--disassemble: the SYS line and the code" same_text out.txt expected_starter
run "--disassemble: undocumented opcodes, a cut-off instruction" 0 -d disk CODE
check "--disassemble: the code at its load address" same_text out.txt expected_code
from_0814() { expected_starter | sed -n '5,$p'; }
for start in 2068 '$0814' 0x0814 0X814; do
  run "--start=$start" 0 -d --start="$start" disk STARTER
  check "--start=$start: from there, without the SYS line" same_text out.txt from_0814
done
run "--start below the file" 1 -d --start=2048 disk STARTER
check "--start below the file: its line" errors_are 'tavik: disk: "STARTER": start $0800 is outside the file'
run "--start at the file's end" 1 -d --start='$0824' disk STARTER CODE
check "--start at the file's end: a line for each file outside" errors_are \
  'tavik: disk: "STARTER": start $0824 is outside the file' 'tavik: disk: "CODE": start $0824 is outside the file'

run "--text: the sequential and user files" 0 --text disk
check "--text: each file under its name" same_text out.txt printf '%s\n' '"NOTES":' 'HELLO WORLD' \
  '{wht}COLOURS{red}{grn}{blu}' '{clr}LAST ♥' '' '"KEYS":' '{f1}{sret}{$0a}'
run "--text of a program, by name" 0 -t disk CODE
check "--text of a program: its bytes" same_text out.txt printf '%s\n' '{$00}─{$07}{rvon}▕4╯{$10}{$02}{$0c}{$00}{$10}L{$00}'

run "--basic: every program, each under its name" 3 -b disk
check "--basic: three programs, an empty line between" \
  sh -c "[ \"\$(grep -n -x -e '\"HELLO\":' -e '\"STARTER\":' -e '\"CODE\":' -e '' out.txt | tr '\n' ' ')\" = '1:\"HELLO\": 8: 9:\"STARTER\": 11: 12:\"CODE\": ' ]"
check "--basic: a program without a BASIC line ends without its end mark" errors_are \
  'tavik: disk: "CODE": the program ends without its end mark'
run "--basic: a name that matches nothing" 1 -b disk HELLO nothing 'ST*'
check "--basic: a name that matches nothing: its line" errors_are 'tavik: disk: no file nothing'
check "--basic: the other names still listed" sh -c "grep -qx '\"STARTER\":' out.txt && grep -qx '\"HELLO\":' out.txt"
run "a second image is a name" 1 -b disk disk.d64
check "a second image is a name: no file" errors_are 'tavik: disk: no file disk.d64'
run "an image that is not there" 1 -t nothere
check "an image that is not there: its line" errors_are 'tavik: nothere: Disk Image Not Found.'

# Damage: a program cut short in its line 30, a chain that loops, both
# with a name that matches nothing (1 wins over 3).
head -c 46 hello.prg >cut.prg
head -c 600 /dev/zero | tr '\0' '\001' >long.prg
cc1541 -n "damaged" -i "ab" -f "cut" -w cut.prg -f "long" -w long.prg damaged.d64 >/dev/null
# LONG's first sector (its directory entry, the second of 18/1) links to itself.
byte_at() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }
entry=$((358 * 256 + 32))
track=$(byte_at damaged.d64 $((entry + 3)))
sector=$(byte_at damaged.d64 $((entry + 4)))
[ "$track" -le 17 ] || { echo "cc1541 put the file elsewhere: $track/$sector"; exit 1; }
printf "\\$(printf '%03o' "$track")\\$(printf '%03o' "$sector")" |
  dd of=damaged.d64 bs=1 seek=$((((track - 1) * 21 + sector) * 256)) conv=notrunc status=none
run "a program cut short" 3 -b damaged CUT
cut_short() { expected_basic petscii | head -n 2; echo '30 REM "{lgrn}'; }
check "a program cut short: the lines read so far" same_text out.txt cut_short
check "a program cut short: its line" errors_are 'tavik: damaged: "CUT": the program ends without its end mark'
run "a chain that loops" 3 -t damaged LONG
check "a chain that loops: the bytes up to the loop" \
  sh -c "[ \"\$(cat out.txt)\" = \"\$(for i in \$(seq 254); do printf '{\$01}'; done)\" ]"
check "a chain that loops: its line" errors_are "tavik: damaged: \"LONG\": chain loops at $track/$sector"
run "a damaged program and a name that matches nothing" 1 -b damaged nothing '*'
check "a damaged program and a name that matches nothing: every line, the unmatched name last" errors_are \
  'tavik: damaged: "CUT": the program ends without its end mark' \
  "tavik: damaged: \"LONG\": chain loops at $track/$sector" \
  'tavik: damaged: "LONG": the program ends without its end mark' 'tavik: damaged: no file nothing'

finish
