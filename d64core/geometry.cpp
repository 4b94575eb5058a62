/*
 * Turns a track and sector into a linear index through the zone table, then into a 1-based file
 * position, and reads that place from the image. Each read opens and closes the file itself, so no
 * state is kept between calls. Sector reads are checked against the disk's sector count first,
 * while the error block is read at its fixed position.
 */
#include "geometry.h"

#include <algorithm>

#include "binary_file.h"

namespace {

struct Zone {
    int firstTrack;
    int sectorsPerTrack;
    int firstIndex;
};

constexpr Zone kZones[] = {{1, 21, 0}, {18, 19, 357}, {25, 18, 490}, {31, 17, 598}};

const Zone& zoneOf(int track) {
    const Zone* zone = &kZones[0];
    for (const Zone& z : kZones)
        if (track >= z.firstTrack) zone = &z;
    return *zone;
}

// The array starts uninitialized, so its contents rest on readInto filling all N bytes.
template <size_t N>
std::array<uint8_t, N> readBytes(const std::string& imagePath, int32_t position) {
    std::array<uint8_t, N> out;
    BinaryFile file;
    file.openForReading(imagePath);
    file.readInto(position, out.data(), N);
    file.close();
    return out;
}

}  // namespace

int sectorsInTrack(int track) { return zoneOf(track).sectorsPerTrack; }

int16_t sectorIndex(int track, int sector) {
    const Zone& z = zoneOf(track);
    return static_cast<int16_t>((track - z.firstTrack) * z.sectorsPerTrack + z.firstIndex + sector);
}

int32_t sectorPosition(int track, int sector) {
    return static_cast<int32_t>(kSectorSize) * sectorIndex(track, sector) + 1;
}

ImageKind imageKindOf(int32_t length) {
    if (length == kPlainImageLength) return ImageKind::Plain;
    if (length == kErrorBlockImageLength) return ImageKind::WithErrorBlock;
    return ImageKind::Unsupported;
}

SectorBuffer readSector(const std::string& imagePath, int track, int sector) {
    // Track 35, sector 17 gives 4 x 17 + 598 + 17 = 683, the first index refused here.
    if (sectorIndex(track, sector) >= kSectorCount) {
        // Past the disk's last sector (any sector of a track above 35):
        // no sector of the disk, and never the error block stored behind
        // them. The file is still opened, as for every read.
        BinaryFile file;
        file.openForReading(imagePath);
        file.close();
        return SectorBuffer{};
    }
    return readBytes<kSectorSize>(imagePath, sectorPosition(track, sector));
}

ErrorBlock readErrorBlock(const std::string& imagePath) {
    return readBytes<kSectorCount>(imagePath, kErrorBlockPosition);
}
