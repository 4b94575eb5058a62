// The zones of the 1541's tracks, and the image lengths of each format.
#include "disk/disk_format.h"

#include <array>

namespace {

struct Zone {
    int firstTrack;
    int sectorsPerTrack;
    // Sectors in the zones before this one: 17 x 21 = 357, plus 7 x 19 = 490, plus 6 x 18 = 598.
    int firstIndex;
};

// Tracks 1..17 hold 21 sectors, 18..24 19, 25..30 18, and from 31 on 17.
constexpr Zone kZones[] = {{1, 21, 0}, {18, 19, 357}, {25, 18, 490}, {31, 17, 598}};

const Zone& zoneOf(int track) {
    const Zone* zone = &kZones[0];
    // The last match wins, so kZones must stay in ascending order of firstTrack.
    for (const Zone& z : kZones)
        if (track >= z.firstTrack) zone = &z;
    return *zone;
}

// These totals come from sectorsBefore in the header, which repeats the zone limits; change it and
// kZones together.
static_assert(kStandardDisk.sectorCount() == 683 && kFortyTrackDisk.sectorCount() == 768);

constexpr std::array<const DiskFormat*, 2> kFormats = {&kStandardDisk, &kFortyTrackDisk};

}  // namespace

int DiskFormat::sectorsInTrack(int track) { return zoneOf(track).sectorsPerTrack; }

int16_t DiskFormat::sectorIndex(int track, int sector) const {
    const Zone& z = zoneOf(track);
    // Track 19, sector 5 gives 1 x 19 + 357 + 5 = 381.
    return static_cast<int16_t>((track - z.firstTrack) * z.sectorsPerTrack + z.firstIndex + sector);
}

int32_t DiskFormat::sectorPosition(int track, int sector) const {
    return static_cast<int32_t>(kSectorSize) * sectorIndex(track, sector) + 1;
}

bool DiskFormat::onDisk(TrackSector at) const {
    // The track is tested by itself because zoneOf gives track 0 a zone too.
    return at.track >= 1 && at.track <= trackCount_ && at.sector < sectorsInTrack(at.track);
}

std::optional<ImageLayout> imageLayoutOf(int32_t length) {
    for (const DiskFormat* format : kFormats) {
        // The four lengths differ (174848, 175531, 196608, 197376), so at most one test matches.
        if (length == format->plainLength()) return ImageLayout{format, false};
        if (length == format->errorBlockLength()) return ImageLayout{format, true};
    }
    return std::nullopt;
}

ImageKind imageKindOf(int32_t length) {
    const std::optional<ImageLayout> layout = imageLayoutOf(length);
    if (!layout) return ImageKind::Unsupported;
    return layout->errorBlock ? ImageKind::WithErrorBlock : ImageKind::Plain;
}
