#!/usr/bin/env bash
# The archive reader, linked as the programs are (archive_probe), on
# archives that would cost much memory or time read whole: a zip bomb (a
# member of 1 GB of zeros that bzip2 packs into about 1.3 KB) is no image
# at once; a zstd stream of 1 GB of zeros, which states no length, is read
# to one byte past the longest image and no further; an image behind 1 GB
# of zeros in one compressed tar is reached by decompressing through them.
# Peak memory stays within 4 MiB of a small zip's, plus the stream's window.
#   archive_memory.sh BIN   (the folder of archive_probe)
. "$(dirname "$0")/lib.sh"
P=$BIN/archive_probe
for tool in zip zstd truncate; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (make test installs it)"; exit 1; }
done
peak() { sed -n 's/^peak KiB //p' "$1"; }
# within OUT KIB: the run's peak is at most KIB above the small zip's.
within() { [ $(($(peak "$1") - base)) -le "$2" ]; }

make_image A.D64 "bounded"
zip -q small.zip A.D64
"$P" small.zip A.D64 >small.out
check "a small zip's image is read" grep -qx 'bytes 174848' small.out
base=$(peak small.out)

truncate -s 1G zero.d64
zip -q -Z bzip2 bomb.zip zero.d64
check "the zip bomb is small" [ "$(stat -c %s bomb.zip)" -lt 4096 ]
"$P" bomb.zip >bomb-list.out
check "the bomb's member is no image" grep -qx 'other zero.d64' bomb-list.out
"$P" bomb.zip zero.d64 >bomb-read.out
check "read, it is too long" grep -qx 'too-long 0' bomb-read.out
check "the bomb in 4 MiB" within bomb-read.out 4096

# zstd's window for a stream of unknown length at its default level: 2 MiB.
zstd -q <zero.d64 >zero.d64.zst
"$P" zero.d64.zst >zst-list.out
check "a stream of zeros is an image by its name" grep -qx 'image zero.d64' zst-list.out
"$P" zero.d64.zst zero.d64 >zst-read.out
check "read, it is too long" grep -qx 'too-long 0' zst-read.out
check "the stream in 4 MiB and its window" within zst-read.out 6144

tar cf - zero.d64 A.D64 | zstd -q >behind.tar.zst
rm zero.d64
"$P" behind.tar.zst >behind-list.out
check "the zeros are no image, the image behind them is" \
  diff <(printf 'image A.D64\nother zero.d64\n') <(grep -v '^peak' behind-list.out)
"$P" behind.tar.zst A.D64 >behind-read.out
check "the image behind them is read" grep -qx 'bytes 174848' behind-read.out
check "through 1 GB in 4 MiB and the window" within behind-read.out 6144
# The peaks, for the log.
grep -H "^peak" ./*.out
finish
