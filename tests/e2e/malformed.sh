#!/usr/bin/env bash
# Malformed command lines, one row each: status 2, nothing on standard
# output, one line on standard error naming the program, what is wrong and
# its --help; and nothing opened. Each run's file system calls are traced
# (strace): it may name only the paths that the same program's --version
# names (the C runtime and the locale), never a file of the working folder
# such as an image on its command line. Every image is compared afterwards.
. "$(dirname "$0")/lib.sh"
make_image plain.d64 "plain disk"
images=(game.d64 ./-old.d64 a.d64 other.d64 demo.d64)

# paths_named TRACE: the paths of the traced file system calls but the
# program's own start (execve), one a line.
paths_named() { grep -v ' execve(' "$1" | sed -n 's/^[0-9]* *[a-z0-9_]*([^"]*"\([^"]*\)".*/\1/p' | sort -u; }
traced() { # TRACE COMMAND...
  local trace=$1; shift
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o "$trace" -e trace=%file "$@"
}

# What each program names when it opens no image: its --version.
for program in tavik zanto flawmark; do
  traced "$program.trace" "$BIN/$program" --version >/dev/null
  paths_named "$program.trace" >"$program.allowed"
  check "$program --version names no path of the working folder" \
    sh -c "! grep -v '^/' '$program.allowed' | grep -q . && ! grep -q '^$WORK/' '$program.allowed'"
done

# The trace sees an image opened where one is.
cp plain.d64 game.d64
traced list.trace "$BIN/tavik" --list game >/dev/null
names_image() { paths_named list.trace | grep -qx game.d64; }
check "the trace of tavik --list game names game.d64" names_image

# One row a line: the program and its arguments as the shell reads them |
# what the line on standard error says before " (see PROGRAM --help)".
while IFS='|' read -r line says; do
  line=${line%"${line##*[! ]}"}
  says=${says#" "}
  [ -z "$line" ] && continue
  eval "args=($line)"
  program=${args[0]}
  for image in "${images[@]}"; do cp plain.d64 "$image"; done
  traced run.trace "$BIN/$program" "${args[@]:1}" </dev/null >out.txt 2>err.txt
  rc=$?
  paths_named run.trace | comm -23 - "$program.allowed" >opened.txt
  unchanged=yes
  for image in "${images[@]}"; do cmp -s plain.d64 "$image" || unchanged=no; done
  if [ $rc -eq 2 ] && [ ! -s out.txt ] && [ "$(cat err.txt)" = "$program: $says (see $program --help)" ] &&
     [ ! -s opened.txt ] && [ $unchanged = yes ]; then
    ok "malformed: $line"
  else
    bad "malformed: $line (status $rc, images unchanged: $unchanged)"
    head -n 3 err.txt out.txt
    sed 's/^/  named: /' opened.txt
  fi
done <<'EOF'
tavik --bogus demo                    | unknown option '--bogus'
tavik -old                            | unknown option '-o'
tavik --version=1                     | option '--version' takes no value
tavik --list=foo game                 | option '--list' takes no value
tavik --lis=foo game                  | option '--list' takes no value
tavik -r --map=x .                    | option '--map' takes no value
tavik -x game --force=                | option '--force' takes no value
tavik --bogus=1 game                  | unknown option '--bogus=1'
tavik game --charset                  | option '--charset' needs a value
tavik --charset=ebcdic game           | --charset takes one of cp437, petscii, petscii-lower, not 'ebcdic'
tavik --list                          | --list needs an image
tavik --map                           | --map needs an image
tavik --list --map game               | --list and --map go one at a time
tavik -lm game                        | --list and --map go one at a time
tavik --color=always game             | --color goes with --map
tavik --list --color game             | --color goes with --map
tavik --map --color=sometimes game    | --color takes one of auto, always, never, not 'sometimes'
tavik --basic                         | --basic needs an image
tavik -t                              | --text needs an image
tavik --basic --text game             | --basic and --text go one at a time
tavik -d --map game                   | --map and --disassemble go one at a time
tavik --list -b game                  | --list and --basic go one at a time
tavik --start=0 game                  | --start goes with --disassemble
tavik --basic --start=0 game          | --start goes with --disassemble
tavik -d --start=65536 game           | --start takes an address from 0 to 65535, decimal or hex after $ or 0x, not '65536'
tavik -d --start='$10000' game        | --start takes an address from 0 to 65535, decimal or hex after $ or 0x, not '$10000'
tavik -d --start=-1 game              | --start takes an address from 0 to 65535, decimal or hex after $ or 0x, not '-1'
tavik -d --start=0xg game             | --start takes an address from 0 to 65535, decimal or hex after $ or 0x, not '0xg'
tavik -d --start= game                | --start takes an address from 0 to 65535, decimal or hex after $ or 0x, not ''
tavik -d game --start                 | option '--start' needs a value
tavik --json game                     | --json goes with --list, --map or --extract
tavik --hash --json game              | --json goes with --list, --map or --extract
tavik --basic --json game             | --json goes with --list, --map or --extract
tavik -x game --json -O               | --to-stdout and --json go one at a time
tavik -x game --hash                  | --hash with --extract needs --json
tavik -r .                            | --recursive goes with --list or --map
tavik --list --json                   | --list needs an image
tavik --json=1 --list game            | option '--json' takes no value
zanto --name                          | option '--name' needs a value
zanto game.d64 --name                 | option '--name' needs a value
zanto --name X                        | --name needs an image
zanto a.d64 game.d64                  | more than one image named
zanto -- a.d64 -old.d64               | more than one image named
zanto -x game.d64                     | unknown option '-x'
zanto --help=x                        | option '--help' takes no value
zanto --version=1 game.d64            | option '--version' takes no value
flawmark game -old                    | unknown option '-o'
flawmark --help=x                     | option '--help' takes no value
flawmark -t 18 -e 23 --version=1 game | option '--version' takes no value
flawmark game other                   | more than one image named
flawmark -t 18 -e 23 game other       | more than one image named
flawmark --track 18 game              | --track needs --error
flawmark --error 23 game              | --error needs --track
flawmark -t 18 -e 23                  | --track and --error need an image
flawmark -t                           | option '-t' needs a value
flawmark -t 18 -e                     | option '-e' needs a value
flawmark -t 18.5 -e 23 game           | --track takes a whole number from -32768 to 32767, not '18.5'
flawmark -t 18 -e '&H17' game         | --error takes a whole number from -32768 to 32767, not '&H17'
flawmark -t 40000 -e 23 game          | --track takes a whole number from -32768 to 32767, not '40000'
flawmark -t x -e 23 game              | --track takes a whole number from -32768 to 32767, not 'x'
flawmark --track= -e 23 game          | --track takes a whole number from -32768 to 32767, not ''
flawmark -t 18 -e 23 --name X game    | unknown option '--name'
tavik game other                      | one image at a time: quote a name that holds blanks, or list several with --list
tavik -x                              | --extract needs an image
tavik --extract --list game           | --list and --extract go one at a time
tavik -x -m game                      | --map and --extract go one at a time
tavik -C out game                     | --directory goes with --extract
tavik --force --list game             | --force goes with --extract or --to-d64
tavik -O game                         | --to-stdout goes with --extract
tavik -v -m game                      | --verbose goes with --extract or --to-d64
tavik -x game -O -C out               | --to-stdout writes no file: it takes no --directory or --force
tavik -x game --force -O              | --to-stdout writes no file: it takes no --directory or --force
tavik -x game -C                      | option '-C' needs a value
zanto --name X ''                     | --name needs an image
zanto ''                              | an image name is empty
flawmark ''                           | an image name is empty
tavik ''                              | an image name is empty
tavik --list game ''                  | an image name is empty
tavik --basic '' NAME                 | an image name is empty
flawmark -t 1 -e 20 ''                | --track and --error need an image
EOF

finish
