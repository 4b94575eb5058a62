// What a name says inside a collection: whether it names an image, or an
// archive that the archive reader opens (and which kind), judged only by
// its ending, in any case.
#pragma once

#include <optional>
#include <string_view>

// The containers read in place: three formats, each compressed stream
// around a tar, and each stream around a single image (GAME.D64.gz).
enum class ArchiveKind { Zip, SevenZip, Tar, TarGzip, TarBzip2, TarXz, TarZstd, Gzip, Bzip2, Xz, Zstd };

// The kind that the name's ending says (.zip .7z .tar .tgz .tar.gz .tar.bz2
// .tar.xz .tar.zst .gz .bz2 .xz .zst), or none.
std::optional<ArchiveKind> archiveKindOfName(std::string_view name);
// Whether the kind is a compressed stream around one file, which is then
// its only member.
bool holdsOneFile(ArchiveKind kind);
// The name less a compressed stream's ending (.gz .bz2 .xz .zst), or the
// name as it is where it has none: what a stream around one file names it.
std::string_view lessStreamEnding(std::string_view name);

// Whether a member or file counts as an image by its name: it ends in an
// image ending (.d64), or does so less a stream's ending (GAME.D64.gz).
bool isImageName(std::string_view name);
// Whether an image name (as isImageName takes it) names a G64 dump.
bool isG64Name(std::string_view name);
