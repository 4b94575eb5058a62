#!/usr/bin/env bash
# --help and --version of each program: status 0, the usage (zanto: its
# instructions) with the pointer to the manual page, the version line of the
# project, nothing on standard error, no file made or changed (they run in an
# empty folder that must stay empty), and on a terminal the same plain text
# without a size check or a key awaited.
#   help_version.sh BIN-DIR VERSION
. "$(dirname "$0")/lib.sh"
VERSION=$2
rule=$(printf '─%.0s' $(seq 1 80))

# options OPTION-LINES: the Options block of a --help.
options() {
  echo "Options:"
  cat
  echo "  -h, --help            print this help and exit"
  echo "      --version         print the version and exit"
  echo '      --                ends the options, for a name that begins with "-"'
}
printf 'Tavik Disk Image v1.0\nA 1541 disk image viewer by the d64tools team\n%s\n' "$rule" >tavik.help
printf 'Usage: TAVIK diskimage[.d64]\n\n' >>tavik.help
options >>tavik.help <<'TXT'
  -l, --list            the images named: disk and catalogue as plain lines
                        e.g. tavik --list *.d64
  -m, --map             the images named: a map of every block, checked
                        e.g. tavik --map game
  -x, --extract         one image's files (or those the NAMEs match) as files
                        e.g. tavik --extract game 'HELLO*'
  -C, --directory DIR   --extract: write the files into DIR, a folder
                        e.g. tavik -x game -C out
      --force           --extract, --to-d64: replace a file or link so named
  -O, --to-stdout       --extract: the files' bytes on standard output
                        e.g. tavik -x game HELLO -O | hexdump -C
  -v, --verbose         --extract: a line per file, --to-d64: per error
  -b, --basic           IMAGE [NAME...]: programs as BASIC's LIST shows them
                        e.g. tavik --basic game 'INTRO*'
  -t, --text            IMAGE [NAME...]: SEQ and USR files as PETSCII text
                        e.g. tavik --text game NOTES
  -d, --disassemble     IMAGE [NAME...]: programs as 6502 machine code
                        e.g. tavik -d game
      --start ADDR      --disassemble from ADDR: decimal, $hex or 0xhex
                        e.g. tavik -d --start='$c000' game
      --to-d64          FILE IMAGE: the disk (a G64 dump too) as a D64 image
                        e.g. tavik --to-d64 game.g64 game.d64
      --charset SET     the disk's bytes in SET: cp437, petscii, petscii-lower
                        e.g. tavik --charset=petscii-lower game
      --color[=WHEN]    the map in colour: auto (a terminal), always, never
                        e.g. tavik --map --color=always game | less -R
      --json            a JSON object per image, one a line (d64tools-json(5))
                        e.g. tavik --list --json *.d64 | jq .disk.name.text
      --hash            the SHA-256 of each image and each file in it
                        e.g. tavik --list --hash game
  -r, --recursive       a folder: every *.d64 and *.g64 below it, archives too
                        e.g. tavik --map --json -r ~/disks
TXT
cat >>tavik.help <<'TXT'
                        e.g. tavik -- -old.d64
Ctrl-Z suspends, fg resumes. A terminal smaller than 80x24 shows
"Terminal too small: 80x24 needed" until it is large enough.
Exit status: 0 for a quit, 1 after a failure message or when the input ends,
2 for a malformed command line, 3 for a map, an extraction or a file that
shows problems.
With -r, a folder that cannot be read gets a line on standard error
("tavik: PATH: cannot read folder: REASON") and the status 1.
Images inside zip, 7z and tar archives (also compressed: .tgz, .tar.xz,
GAME.D64.gz, ...) are named ARCHIVE/MEMBER: tavik set.zip/DISK2.D64;
--list and --map take every image of an archive named.
A failed write to standard output ends the run: status 1 and a line on
standard error ("tavik: cannot write to standard output: REASON").
More in the manual page: man tavik
TXT
printf 'FLAW MARK                Commodore Disk Image Utlity     v1.0\n%s\n' "$rule" >flawmark.help
printf 'Usage: FLAWMARK filename[.D64]\n\n' >>flawmark.help
options >>flawmark.help <<'TXT'
  -t, --track N         the track, as if typed; needs --error
  -e, --error E         the drive error number, as if typed; needs --track
                        e.g. flawmark --track 18 --error 23 game
TXT
cat >>flawmark.help <<'TXT'
                        e.g. flawmark -- -old.d64
Ctrl-Z suspends, fg resumes.
Exit status: 0 when done or aborted, 1 after a failure message or when the
input ends, 2 for a malformed command line, 255 after the standard report.
A failed write to standard output ends the run: status 1 and a line on
standard error ("flawmark: cannot write to standard output: REASON").
More in the manual page: man flawmark
TXT
# zanto's help is its instructions, as "zanto /?" prints them.
"$BIN/zanto" '/?' </dev/null >zanto.help
options >>zanto.help <<'TXT'
  -n, --name TEXT       the new disk name, as if typed
                        e.g. zanto --name 'Games 1' games.d64
TXT
cat >>zanto.help <<'TXT'
                        e.g. zanto -- -old.d64
Ctrl-Z suspends, fg resumes.
Exit status: 0 for a rename or an abort, 1 after a failure message or when
the input ends, 2 for a malformed command line.
A failed write to standard output ends the run: status 1 and a line on
standard error ("zanto: cannot write to standard output: REASON").
More in the manual page: man zanto
TXT
check "zanto /? prints the instructions" contains zanto.help "Simply type in the new name when prompted"
cat >lodek.help <<'TXT'
Usage: lodek new IMAGE [--name NAME] [--id ID] [--tracks 35|40] [--error-block]
       lodek add IMAGE FILE... [--as NAME] [--type prg|seq|usr] [--replace]
       lodek delete IMAGE NAME...
       lodek rename IMAGE OLD NEW
       lodek lock IMAGE NAME...
       lodek unlock IMAGE NAME...
       lodek validate IMAGE [--write]

TXT
options >>lodek.help <<'TXT'
      --name NAME       new: the disk's name, at most 16 characters
                        e.g. lodek new games.d64 --name GAMES --id G1
      --id ID           new: the disk's ID, two characters (00)
      --tracks N        new: 35 tracks (the default) or 40
      --error-block     new: an error block, every sector read without error
      --as NAME         add: the disk name of the one FILE
                        e.g. lodek add games.d64 intro.bin --as INTRO
      --type TYPE       add: prg, seq or usr (else FILE's suffix, else prg)
      --replace         add: replace a file of the same name
      --write           validate: write the BAM it computes
  -f, --force           write to a damaged image; new: replace a file
  -n, --dry-run         print the sectors a write would change, write none
                        e.g. lodek add -n games.d64 hello.prg
      --charset SET     names typed and shown in SET: petscii, petscii-lower
                        e.g. lodek add --charset=petscii-lower d.d64 Hello.prg
TXT
cat >>lodek.help <<'TXT'
                        e.g. lodek add -- -old.d64 hello.prg
NAME and OLD are patterns, as tavik --extract takes them: * any run of
characters, ? one, \ the next as itself. Each write is checked with
tavik --map's own check and made through a temporary file, renamed over
the image.
Exit status: 0 when done, 1 after a failure message, 2 for a malformed
command line, 3 for a damaged image not written to or a validate that
finds a BAM to correct, 255 for an internal error.
A failed write to standard output ends the run: status 1 and a line on
standard error ("lodek: cannot write to standard output: REASON").
More in the manual page: man lodek
TXT

mkdir empty
for p in tavik zanto flawmark lodek; do
  (cd empty && "$BIN/$p" --help </dev/null >../out.txt 2>../err.txt); rc=$?
  check "$p --help: status 0, the usage and the manual page" \
    sh -c "[ $rc -eq 0 ] && cmp -s out.txt $p.help && [ ! -s err.txt ]"
  (cd empty && "$BIN/$p" --version </dev/null >../out.txt 2>../err.txt); rc=$?
  check "$p --version: status 0, one line" \
    sh -c "[ $rc -eq 0 ] && [ \"\$(cat out.txt)\" = '$p (d64tools) $VERSION' ] && [ \$(wc -l <out.txt) -eq 1 ] && [ ! -s err.txt ]"
  (cd empty && "$BIN/$p" -h </dev/null >../out.txt 2>../err.txt); rc=$?
  check "$p -h: the same help" sh -c "[ $rc -eq 0 ] && cmp -s out.txt $p.help"
  # An output that takes nothing: a message, and a failure.
  for option in --help -h --version; do
    (cd empty && "$BIN/$p" $option </dev/null >/dev/full 2>../err.txt); rc=$?
    check "$p $option to a full disk: status 1 and a message" \
      sh -c "[ $rc -eq 1 ] && grep -q '^$p: cannot write the .*: No space left on device$' err.txt"
  done
  check "$p: no file made" [ -z "$(ls -A empty)" ]
done

# On a terminal far too small for the viewer: the help is still printed as
# plain lines from the top, and the shell goes on at once.
term_start "cd empty && '$BIN/tavik' --help; echo \"rc=\$?\"; '$BIN/zanto' --version; echo END" 70x20
wait_for END >/dev/null
# (-J: the 80-column rule wraps; its parts are joined again.)
tm capture-pane -p -J -S - -t e2e | sed '/^END$/q' >term.txt
{ cat tavik.help; echo "rc=0"; echo "zanto (d64tools) $VERSION"; echo END; } >expected.txt
check "terminal: plain help, no size check, no key awaited" same_file term.txt expected.txt
check "terminal: no file made" [ -z "$(ls -A empty)" ]

finish
