// The endings of images, archives and compressed streams, as tables.
#include "disk/archive_names.h"

#include <algorithm>
#include <array>

#include "host/text.h"

namespace {

// Every ending an image file has; an image format that the loader learns
// adds its ending here.
constexpr std::array<std::string_view, 2> kImageEndings{".d64", ".g64"};

constexpr std::array<std::string_view, 4> kStreamEndings{".gz", ".bz2", ".xz", ".zst"};

struct KindEnding {
    std::string_view ending;
    ArchiveKind kind;
};
// Longest first where one ending ends another (.tar.gz before .gz).
constexpr std::array<KindEnding, 12> kKindEndings{{
    {".tar.gz", ArchiveKind::TarGzip},
    {".tar.bz2", ArchiveKind::TarBzip2},
    {".tar.xz", ArchiveKind::TarXz},
    {".tar.zst", ArchiveKind::TarZstd},
    {".tgz", ArchiveKind::TarGzip},
    {".zip", ArchiveKind::Zip},
    {".7z", ArchiveKind::SevenZip},
    {".tar", ArchiveKind::Tar},
    {".gz", ArchiveKind::Gzip},
    {".bz2", ArchiveKind::Bzip2},
    {".xz", ArchiveKind::Xz},
    {".zst", ArchiveKind::Zstd},
}};

// Whether name ends in ending, a..z matched in either case.
bool endsIn(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char e, char n) { return upperByte(e) == upperByte(n); });
}

bool endsInImageEnding(std::string_view name) {
    return std::any_of(kImageEndings.begin(), kImageEndings.end(), [&](std::string_view e) { return endsIn(name, e); });
}

}  // namespace

std::optional<ArchiveKind> archiveKindOfName(std::string_view name) {
    for (const KindEnding& k : kKindEndings)
        if (endsIn(name, k.ending)) return k.kind;
    return std::nullopt;
}

bool holdsOneFile(ArchiveKind kind) {
    return kind == ArchiveKind::Gzip || kind == ArchiveKind::Bzip2 || kind == ArchiveKind::Xz ||
           kind == ArchiveKind::Zstd;
}

std::string_view lessStreamEnding(std::string_view name) {
    for (std::string_view e : kStreamEndings)
        if (endsIn(name, e)) return name.substr(0, name.size() - e.size());
    return name;
}

bool isImageName(std::string_view name) { return endsInImageEnding(name) || endsInImageEnding(lessStreamEnding(name)); }

bool isG64Name(std::string_view name) { return endsIn(name, ".g64") || endsIn(lessStreamEnding(name), ".g64"); }
