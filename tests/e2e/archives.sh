#!/usr/bin/env bash
# Images inside archives made by the distribution's own tools (zip, 7z, tar,
# gzip, bzip2, xz, zstd), read in place: each mode on a member gives the
# bytes it gives on the unpacked image; nested archives, another case, -r
# below a folder, the refusals with their exact lines, hostile archives (a
# zip bomb, an encrypted zip, a cut stream, names with "..", a leading '/'
# and control bytes), and zanto and flawmark, which leave an archive as it
# was. No archive and no folder changes by any of it.
#   archives.sh BIN   (the folder of the programs)
. "$(dirname "$0")/lib.sh"
for tool in zip tar gzip bzip2 xz zstd jq python3 truncate; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (make test installs it)"; exit 1; }
done
Z7=$(command -v 7z || command -v 7zz || command -v 7za) || { echo "missing tool: 7z (make test installs 7zip)"; exit 1; }
T=$BIN/tavik

# A disk with a BASIC program (10 PRINT "HI") and a SEQ file, and a blank one.
printf '\x01\x08\x0b\x08\x0a\x00\x99\x22HI\x22\x00\x00\x00' >hi.prg
printf 'HELLO\rWORLD\r' >note.seq
cc1541 -n "GAMES" -i "ab" -f HI -w hi.prg -f NOTE -T SEQ -w note.seq A.D64 >/dev/null || exit 1
make_image b.d64 "OTHER"
mkdir -p plain/disks && cp A.D64 plain/ && cp b.d64 plain/disks/

# run OUT ARGS...: tavik's standard output into OUT, standard error into
# OUT.err, the status into OUT.rc.
run() { local out=$1; shift; "$T" "$@" >"$out" 2>"$out.err" </dev/null; echo $? >"$out.rc"; }
# same_run NAME MEMBER-OPERAND IMAGE-OPERAND MODE-ARGS...: the mode on the
# member and on the unpacked image: the same output, errors and status.
same_run() {
  local name=$1 member=$2 image=$3; shift 3
  run m.out "$@" "$member"
  run i.out "$@" "$image"
  check "$name" eval 'cmp -s m.out i.out && cmp -s m.out.err i.out.err && cmp -s m.out.rc i.out.rc'
}
# The JSON less the names of the image.
plain_json() { jq -c 'del(.image, .path, .member)' "$1"; }

# Every format and filter, around the same images.
(cd plain && zip -qr ../set.zip A.D64 disks && "$Z7" a -bd -bso0 ../set.7z A.D64 disks >/dev/null &&
  tar cf ../set.tar A.D64 disks && tar czf ../set.tgz A.D64 disks && tar cjf ../set.tar.bz2 A.D64 disks &&
  tar cJf ../set.tar.xz A.D64 disks && tar cf - A.D64 disks | zstd -q >../set.tar.zst)
gzip -kc A.D64 >A.D64.gz && bzip2 -kc A.D64 >A.D64.bz2 && xz -kc A.D64 >A.D64.xz && zstd -qc A.D64 >A.D64.zst
folder_sum() { find "$@" -type f -print0 | sort -z | xargs -0 sha256sum; }
before=$(folder_sum .)

for archive in set.zip set.7z set.tar set.tgz set.tar.bz2 set.tar.xz set.tar.zst; do
  same_run "$archive: --list of a member" "$archive/A.D64" A.D64 --list
  same_run "$archive: --map --hash of a member" "$archive/disks/b.d64" plain/disks/b.d64 --map --hash
  run m.out --list --json --hash "$archive/disks/b"
  check "$archive: --json names the archive and the member, .d64 added" \
    [ "$(jq -r '[.image, .path, .member] | join(" ")' m.out)" = "$archive/disks/b $archive disks/b.d64" ]
  run i.out --list --json --hash plain/disks/b.d64
  check "$archive: --json and --hash as on the image" [ "$(plain_json m.out)" = "$(plain_json i.out)" ]
  run m.out --list "$archive"
  check "$archive: every image, each named ARCHIVE/MEMBER" \
    [ "$(grep -x "$archive/.*:" m.out | tr '\n' ' ')" = "$archive/A.D64: $archive/disks/b.d64: " ]
done
for stream in A.D64.gz A.D64.bz2 A.D64.xz A.D64.zst; do
  same_run "$stream: the image alone, under the name given" "$stream" A.D64 --list --hash
  run m.out --list --json "$stream"
  check "$stream: its member is its name less the stream's ending" \
    [ "$(jq -r '[.image, .path, .member] | join(" ")' m.out)" = "$stream $stream A.D64" ]
done

# Each reading mode on a member, as on the image.
same_run "--basic" set.zip/A.D64 A.D64 --basic
same_run "--text" set.7z/A.D64 A.D64 --text
same_run "--disassemble" set.tgz/A.D64 A.D64 --disassemble
same_run "--extract to standard output" set.tar.xz/A.D64 A.D64 --extract -O
same_run "--map --json" A.D64.zst A.D64 --map --hash
mkdir -p out1 out2
run m.out --extract -C out1 set.zip/A.D64
run i.out --extract -C out2 A.D64
check "--extract writes the same files" diff -r out1 out2
run m.out --extract --json --hash -C out1 --force set.zip/A.D64
check "--extract --json: the archive and the member in the report" \
  [ "$(jq -r '[.image, .path, .member, .sha256] | join(" ")' m.out)" = \
    "set.zip/A.D64 set.zip A.D64 $(sha256sum <A.D64 | cut -c1-64)" ]
rm -rf out1 out2

# Nested archives, and names in another case.
cp set.7z inner.7z && zip -q outer.zip inner.7z set.tgz && rm inner.7z
zip -q twice.zip outer.zip
same_run "a member two archives deep" outer.zip/inner.7z/disks/b.d64 plain/disks/b.d64 --list
same_run "three deep" twice.zip/outer.zip/set.tgz/A.D64 A.D64 --list
same_run "the archive and the member in another case" SET.ZIP/a A.D64 --list
run m.out --list --json outer.zip
check "a nested archive's images in the byte order of their names" \
  [ "$(jq -r .image m.out | tr '\n' ' ')" = \
    "outer.zip/inner.7z/A.D64 outer.zip/inner.7z/disks/b.d64 outer.zip/set.tgz/A.D64 outer.zip/set.tgz/disks/b.d64 " ]
run m.out --list --json outer.zip/set.tgz
check "a nested archive named: its images" \
  [ "$(jq -r .image m.out | tr '\n' ' ')" = "outer.zip/set.tgz/A.D64 outer.zip/set.tgz/disks/b.d64 " ]
cp twice.zip deep1.zip
zip -q deep2.zip deep1.zip && zip -q deep3.zip deep2.zip
run m.out --list deep3.zip
check "an archive at the fourth level is passed over without a word" \
  eval '[ "$(cat m.out.rc)" = 1 ] && [ "$(cat m.out.err)" = "tavik: deep3.zip: no D64 image inside" ]'
rm deep1.zip

# Stored in the reverse of their order, more images than a pass holds
# ahead of their turn: taken in the byte order of their names all the same.
mkdir many && for i in $(seq -w 1 30); do cc1541 -n "DISK $i" -i "ab" many/$i.d64 >/dev/null; done
(cd many && ls | sort -r | tar czf ../many.tgz -T -)
run m.out --list --json --hash many.tgz
check "images taken in the order of their names, whatever order is stored" \
  [ "$(jq -r '.member + " " + .sha256' m.out)" = "$(cd many && sha256sum -- *.d64 | awk '{print $2 " " $1}')" ]
rm -r many

# The refusals, word for word.
run m.out --basic set.zip
check "a mode of one image refuses an archive of several" eval \
  '[ "$(cat m.out.rc)" = 1 ] && [ ! -s m.out ] && diff m.out.err <(printf "tavik: set.zip: holds 2 images; name one as set.zip/MEMBER\n  A.D64\n  disks/b.d64\n")'
run m.out set.zip
check "so does the viewer, before its screen" eval '[ "$(cat m.out.rc)" = 1 ] && [ ! -s m.out ] && cmp -s m.out.err <(printf "tavik: set.zip: holds 2 images; name one as set.zip/MEMBER\n  A.D64\n  disks/b.d64\n")'
: >readme.txt && zip -q none.zip readme.txt
run m.out --list none.zip
check "an archive without an image" eval \
  '[ "$(cat m.out.rc)" = 1 ] && [ "$(cat m.out.err)" = "tavik: none.zip: no D64 image inside" ]'
run m.out --list set.zip/C
run i.out --list C
check "a member not found: the line of a file not found" eval \
  '[ "$(cat m.out.rc)" = "$(cat i.out.rc)" ] && [ "$(cat m.out.err)" = "tavik: set.zip/C: ${cat_missing:-$(sed "s/^tavik: C: //" i.out.err)}" ]'
zip -q bad.zip readme.txt && printf 'x' >>bad.zip && cp readme.txt long.d64 && truncate -s 180000 long.d64 && zip -q bad.zip long.d64
run m.out --list bad.zip/long.d64
run i.out --list long.d64
check "a member that is no image: the line of a file that is none" eval \
  '[ "$(cat m.out.rc)" = 1 ] && [ "$(sed "s/^tavik: bad.zip\/long.d64: //" m.out.err)" = "$(sed "s/^tavik: long.d64: //" i.out.err)" ]'
rm long.d64 bad.zip

# Hostile archives.
truncate -s 1G zero.d64
zip -q -Z bzip2 bomb.zip zero.d64 A.D64
rm zero.d64
python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$T" --list bomb.zip/zero >bomb.peak
python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$T" --list A.D64 >plain.peak
run m.out --list bomb.zip/zero
check "the bomb's member is no image" eval \
  '[ "$(cat m.out.rc)" = 1 ] && [ "$(cat m.out.err)" = "tavik: bomb.zip/zero: Unsupported or Damaged Disk Image." ]'
check "the bomb in at most 4 MiB above an image file" [ $(($(cat bomb.peak) - $(cat plain.peak))) -le 4096 ]
same_run "the image beside the bomb" bomb.zip A.D64 --list
zip -q -P secret locked.zip A.D64
run m.out --list locked.zip readme.txt A.D64
check "an encrypted member cannot be read, and the run goes on" eval \
  '[ "$(cat m.out.rc)" = 1 ] && grep -q "^tavik: locked.zip: the archive cannot be read: ." m.out.err && grep -q "^A.D64:" m.out'
head -c $(($(stat -c %s A.D64.gz) / 2)) A.D64.gz >cut.d64.gz
run m.out --list cut.d64.gz
check "a cut stream cannot be read" eval \
  '[ "$(cat m.out.rc)" = 1 ] && grep -q "^tavik: cut.d64.gz: the archive cannot be read: ." m.out.err'
cp A.D64 $'ctl\x01.d64'
tar cPf names.tar --transform='s,^A,../A,' A.D64 /dev/null 2>/dev/null
tar rPf names.tar --transform='s,^,/tmp/,' b.d64 2>/dev/null && tar rf names.tar $'ctl\x01.d64' 2>/dev/null
rm $'ctl\x01.d64'
run m.out --list --json names.tar
check "names with .., a leading / and control bytes listed as stored" \
  [ "$(jq -r .image m.out | tr '\n' ' ')" = "names.tar/../A.D64 names.tar//tmp/b.d64 names.tar/ctl"$'\x01'".d64 " ]
run m.out --list names.tar
check "shown safely on the text form" eval 'grep -qx "names.tar/ctl?.d64:" m.out'
run m.out --list names.tar/../A.D64
check "a name with .. cannot be named" eval '[ "$(cat m.out.rc)" = 1 ] && grep -q "Not Found" m.out.err'
check "nothing was written on the host" [ ! -e ../A.D64 ] && [ ! -e /tmp/b.d64 -o /tmp/b.d64 -ot names.tar ]

# -r below a folder: the archives stand for their images, in the order of
# their names; an unrelated encrypted zip is passed over, an archive whose
# list cannot be read gives its line.
mkdir -p scan/sub && cp set.zip A.D64.gz scan/ && cp b.d64 scan/sub/ && cp none.zip scan/
: >secret.txt && zip -q -P pw scan/private.zip secret.txt && rm secret.txt
run m.out --list --json -r scan
check "-r: the images of the archives below, in the byte order of their names" \
  [ "$(jq -r .image m.out | tr '\n' ' ')" = "scan/A.D64.gz/A.D64 scan/set.zip/A.D64 scan/set.zip/disks/b.d64 scan/sub/b.d64 " ]
check "-r: the encrypted zip and the archive without an image passed over" eval \
  '[ "$(cat m.out.rc)" = 0 ] && [ ! -s m.out.err ]'
printf 'not a zip' >scan/broken.zip
run m.out --list --json -r scan
check "-r: an archive whose list cannot be read gives its line" eval \
  '[ "$(cat m.out.rc)" = 1 ] && grep -q "^tavik: scan/broken.zip: the archive cannot be read: ." m.out.err && [ "$(wc -l <m.out)" -ge 4 ]'
rm -r scan

# zanto and flawmark change image files only.
sum=$(sha256sum set.zip)
"$BIN/zanto" set.zip/A.D64 --name=NEW >z.out 2>&1 </dev/null
check "zanto on a member" eval 'grep -qx "set.zip/A.D64 is inside an archive: extract it to change it." z.out'
"$BIN/zanto" set.zip --name=NEW >z.out 2>&1 </dev/null
check "zanto on an archive: no image" eval \
  'grep -qx "set.zip is inside an archive: extract it to change it." z.out && grep -q "^Invalid Disk Image" z.out'
"$BIN/flawmark" set.zip/A >f.out 2>&1 </dev/null
check "flawmark on a member, as for a file not found" eval \
  'grep -qx "set.zip/A is inside an archive: extract it to change it." f.out && grep -q "^File not found" f.out'
"$BIN/flawmark" set.zip >f.out 2>&1 </dev/null
check "flawmark on an archive: no image" eval 'grep -qx "Unsupported or Damaged Disk Image." f.out'
check "the archive byte for byte as before" [ "$(sha256sum set.zip)" = "$sum" ]

rm -f m.out* i.out* z.out f.out bomb.peak plain.peak readme.txt
check "no archive and no image changed, nothing written beside them" \
  [ "$(folder_sum . | grep -v -e ' ./outer.zip$' -e ' ./twice.zip$' -e ' ./deep[23].zip$' -e ' ./none.zip$' \
      -e ' ./bomb.zip$' -e ' ./locked.zip$' -e ' ./cut.d64.gz$' -e ' ./names.tar$' -e ' ./many.tgz$')" = "$before" ]
# Below a folder, an archive's images are reported as the listing meets
# them and the reports held for their turn in the order of names; one too
# large to hold (a whole-disk directory: megabytes of JSON) is made again
# in its turn. Stored out of order, they still come as the unpacked folder
# gives them.
mkdir -p ahead/src ahead/scan
"$BIN/make_hostile_image" --whole-directory ahead/src/m.d64
cp A.D64 ahead/src/a.d64 && cp b.d64 ahead/src/z.d64
(cd ahead/src && tar czf ../scan/set.tar.gz z.d64 m.d64 a.d64)
for mode in "--list --json" "--map"; do
  # shellcheck disable=SC2086
  run ahead.out $mode -r ahead/scan
  # shellcheck disable=SC2086
  run unpacked.out $mode -r ahead/src
  if [ "$mode" = --map ]; then
    sed 's|ahead/scan/set.tar.gz/|ahead/src/|g' ahead.out >ahead.cut && cp unpacked.out unpacked.cut
  else
    jq -c 'del(.path, .member) | .image |= sub("ahead/scan/set.tar.gz/"; "ahead/src/")' ahead.out >ahead.cut
    jq -c 'del(.path)' unpacked.out >unpacked.cut
  fi
  check "-r over an archive stored out of order, $mode: the unpacked folder's reports, in order" \
    sh -c "cmp -s ahead.cut unpacked.cut && cmp -s ahead.out.rc unpacked.out.rc && [ \$(grep -c '^ahead/src/.*:\$\|\"schema\"' ahead.cut) -eq 3 ]"
done
finish
