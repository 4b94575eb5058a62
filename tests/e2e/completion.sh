#!/usr/bin/env bash
# Bash completion of the programs: their options, and image files (names
# ending in .d64 in any case) and folders for the image; lodek's commands,
# each command's options, and any file to add.
#   completion.sh BIN-DIR COMPLETION-FILE LODEK-COMPLETION-FILE
COMPLETION=$(readlink -f "$2")
LODEK_COMPLETION=$(readlink -f "$3")
. "$(dirname "$0")/lib.sh"
mkdir -p disks/sub
touch disks/game.d64 disks/OTHER.D64 disks/Mixed.D64 disks/notes.txt disks/game.prg disks/dump.G64

# completes WORDS...: what bash offers for the last word, sorted, one a line
# (lodek's own completion for lodek).
completes() {
  (
    cd disks || exit 1
    if [ "$1" = lodek ]; then . "$LODEK_COMPLETION"; else . "$COMPLETION"; fi
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    if [ "$1" = lodek ]; then _lodek; else _d64tools; fi
    printf '%s\n' "${COMPREPLY[@]}" | sort
  )
}
expect() { # NAME EXPECTED WORDS...
  local name=$1 expected=$2; shift 2
  if [ "$(completes "$@")" = "$(printf '%b' "$expected")" ]; then ok "$name"; else bad "$name"; completes "$@"; fi
}
expect "tavik: its options" '--list\n' tavik --l
expect "tavik: the character sets" 'petscii\npetscii-lower\n' tavik --charset pet
expect "tavik: the character sets after =" 'cp437\npetscii\npetscii-lower\n' tavik --charset = ''
expect "tavik: --map, then --color" '--color\n' tavik --map --co
expect "tavik: the JSON form and hashes" '--hash\n' tavik --list --ha
expect "tavik: a folder's images" '--recursive\n' tavik --list --rec
expect "tavik: when to colour, after --color=" 'always\nauto\n' tavik --map --color = a
expect "tavik: after --color and a blank, an image" 'game.d64\n' tavik --map --color g
expect "tavik: --extract and its options" '--extract\n' tavik --ex
expect "tavik: after -C, folders only" 'sub\n' tavik -x game.d64 -C ''
expect "tavik: the program modes" '--basic\n' tavik --b
expect "tavik: -d, then --start" '--start\n' tavik -d --st
expect "after --start, the address is the user's" '' tavik -d --start ''
expect "after --disassemble, an image" 'game.d64\n' tavik --disassemble g
expect "after tavik -t (--text), an image" 'game.d64\n' tavik -t g
expect "after flawmark -t (--track), the track is the user's" '' flawmark -t g
expect "zanto: its options" '--name\n' zanto --n
expect "flawmark: all its options" '--error\n--help\n--track\n--version\n-e\n-h\n-t\n' flawmark -
expect "images and folders, any case" 'Mixed.D64\nOTHER.D64\ndump.G64\ngame.d64\nsub\n' tavik ''
expect "images by their start" 'game.d64\n' zanto g
expect "after --name, the name is the user's" '' zanto --name ''
expect "after --, names only" 'game.d64\n' flawmark -- g
expect "after --, a name that begins with -" '' flawmark -- -
touch disks/set.ZIP disks/sides.tar.gz disks/seq.txt.gz
expect "tavik: archives too" 'seq.txt.gz\nset.ZIP\nsides.tar.gz\nsub\n' tavik s
expect "zanto and flawmark: no archive, which they never change" 'sub\n' zanto s
rm disks/set.ZIP disks/sides.tar.gz disks/seq.txt.gz
check "the completion is registered for each program" bash -c ". '$COMPLETION'; complete -p tavik zanto flawmark >/dev/null"

expect "lodek: its commands" 'delete\n' lodek de
expect "lodek: every command" 'add\ndelete\nlock\nnew\nrename\nunlock\nvalidate\n' lodek ''
expect "lodek: an option before the command" 'rename\n' lodek --force ren
expect "lodek add: its options" '--as\n' lodek add --a
expect "lodek new: its options" '--error-block\n' lodek new --e
expect "lodek validate: --write" '--write\n' lodek validate --w
expect "lodek: the image, images and folders" 'Mixed.D64\nOTHER.D64\ngame.d64\nsub\n' lodek add ''
expect "lodek add: any file after the image" 'game.d64\ngame.prg\n' lodek add game.d64 game
expect "lodek add: after --as, the name is the user's" '' lodek add game.d64 --as ''
expect "lodek add: the types" 'seq\n' lodek add game.d64 x --type s
expect "lodek new: the tracks" '35\n40\n' lodek new x.d64 --tracks ''
expect "lodek: the character sets after =" 'petscii\npetscii-lower\n' lodek delete --charset = pet
expect "lodek: after the charset, the image" 'game.d64\n' lodek delete --charset petscii g
expect "lodek delete: the names are the disk's own" '' lodek delete game.d64 ''
check "lodek's completion is registered" bash -c ". '$LODEK_COMPLETION'; complete -p lodek >/dev/null"

finish
