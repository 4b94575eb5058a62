// The 1541 disk's zones, the linear numbering of its 683 sectors, their byte
// positions in an image file, image kinds by length, and sector reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Tracks are numbered from 1, sectors from 0.
struct TrackSector {
    uint8_t track = 0;
    uint8_t sector = 0;
    bool operator==(const TrackSector&) const = default;
};

constexpr int kSectorSize = 256;
constexpr int kSectorCount = 683;
constexpr int kTrackCount = 35;

// One sector as stored; byte 0 comes first in the file.
using SectorBuffer = std::array<uint8_t, kSectorSize>;
// One error code per sector, in sector index order.
using ErrorBlock = std::array<uint8_t, kSectorCount>;

enum class ImageKind { Plain, WithErrorBlock, Unsupported };

// Lengths and 1-based byte positions in an image file.
constexpr int32_t kPlainImageLength = 174848;      // 683 x 256
constexpr int32_t kErrorBlockImageLength = 175531; // the sectors and the error block
constexpr int32_t kErrorBlockPosition = 174849;
constexpr int32_t kHeaderPosition = 91393;         // track 18, sector 0

// 21, 19, 18 or 17 by the track's zone; tracks above 35 count as zone 4,
// tracks below 1 as zone 1.
int sectorsInTrack(int track);
// The 0-based linear number of a sector. A sector number above the track's
// highest counts on into the following tracks (track 1, sector 21 is track
// 2, sector 0).
int16_t sectorIndex(int track, int sector);
// 1-based byte position of the sector in the image: 256 x index + 1.
int32_t sectorPosition(int track, int sector);
ImageKind imageKindOf(int32_t length);

// One read of an image, opened read-only and closed again; bytes behind the
// end of the file read as 0, and so does a sector whose index is 683 or more
// (on a track above 35, or counted on past track 35's last), which is on no
// disk: the error block behind the sectors is never read as one. Failures
// are RunErrors of the file layer. That the image is a regular file is
// checked once, when a run begins (BinaryFile::openForCheck), not at each
// read.
SectorBuffer readSector(const std::string& imagePath, int track, int sector);
ErrorBlock readErrorBlock(const std::string& imagePath);
