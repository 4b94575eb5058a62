// The disk's format as a value: its tracks and their zones, the linear
// numbering of its sectors and their byte positions in an image file, the
// image lengths with and without an error block, and the places of the
// header and the directory. Tracks are numbered from 1, sectors from 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct TrackSector {
    uint8_t track = 0;
    uint8_t sector = 0;
    bool operator==(const TrackSector&) const = default;
};

constexpr int kSectorSize = 256;

// One sector as stored; byte 0 comes first in the file.
using SectorBuffer = std::array<uint8_t, kSectorSize>;
// One error code per sector of the disk, in sector index order.
using ErrorBlock = std::vector<uint8_t>;

class DiskFormat {
public:
    // chainLimit: the most sectors the viewer's chain table keeps of a file.
    constexpr DiskFormat(int trackCount, int chainLimit)
        : trackCount_(trackCount), chainLimit_(chainLimit), sectorCount_(sectorsBefore(trackCount + 1)) {}

    constexpr int trackCount() const { return trackCount_; }
    // 21, 19, 18 or 17 by the track's zone, the same on every format; a
    // track above 31 counts as the last zone, one below 1 as the first.
    static int sectorsInTrack(int track);
    // All the sectors of the disk.
    constexpr int sectorCount() const { return sectorCount_; }
    // The 0-based linear number of a sector. A sector number above the
    // track's highest counts on into the following tracks (track 1, sector
    // 21 is track 2, sector 0); a track above the last keeps the last zone,
    // so its sectors lie behind the disk's.
    int16_t sectorIndex(int track, int sector) const;
    // The 1-based byte position of a sector in the image: 256 x index + 1.
    int32_t sectorPosition(int track, int sector) const;
    // Whether a place is a sector of the disk: a track 1..trackCount and a
    // sector below the track's count.
    bool onDisk(TrackSector at) const;

    // Image lengths in bytes: the sectors alone, and followed by an error
    // block of one code per sector; the error block's 1-based position.
    int32_t plainLength() const { return kSectorSize * sectorCount(); }
    int32_t errorBlockLength() const { return plainLength() + sectorCount(); }
    int32_t errorBlockPosition() const { return plainLength() + 1; }

    // The header sector (its BAM, the disk name and ID, the directory's
    // link) and the track that holds it and the directory.
    static constexpr TrackSector header() { return {18, 0}; }
    int32_t headerPosition() const { return sectorPosition(header().track, header().sector); }
    // The most sectors of a file's chain that the viewer keeps.
    constexpr int chainLimit() const { return chainLimit_; }

    bool operator==(const DiskFormat&) const = default;

private:
    // The sectors of the tracks below `track` (from 1): kept, as the walks
    // ask for it once a sector.
    static constexpr int sectorsBefore(int track) {
        int sectors = 0;
        for (int t = 1; t < track; ++t) sectors += t >= 31 ? 17 : t >= 25 ? 18 : t >= 18 ? 19 : 21;
        return sectors;
    }

    int trackCount_;
    int chainLimit_;
    int sectorCount_;
};

// The 1541's own disk: 35 tracks, 683 sectors; a chain table of 665, as
// many as the sectors outside the directory track and one more.
inline constexpr DiskFormat kStandardDisk{35, 665};
// A disk dumped with 40 tracks (copy-protected originals, drives with a
// speeder system): tracks 36 to 40 hold 17 sectors each, 768 in all; its
// chain table holds every sector.
inline constexpr DiskFormat kFortyTrackDisk{40, 768};

// What an image file's length says it holds (no byte of it is examined).
enum class ImageKind { Plain, WithErrorBlock, Unsupported };

struct ImageLayout {
    const DiskFormat* format;
    bool errorBlock;
};

// The layout of an image of that length; none for a length that no format
// has.
std::optional<ImageLayout> imageLayoutOf(int32_t length);
ImageKind imageKindOf(int32_t length);
