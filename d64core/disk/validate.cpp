// The BAM recomputed from the chains, and what changes.
#include "disk/validate.h"

#include "disk/bam.h"
#include "disk/bam_edit.h"
#include "disk/chain_sectors.h"
#include "disk/directory_edit.h"

namespace {

// GEOS's VLIR files keep 1 in the byte that is a relative file's record
// length elsewhere.
constexpr uint8_t kGeosVlir = 1;

}  // namespace

// The header is tried first because its signature settles the answer. The directory is read only
// without it, and both bytes must agree in one entry.
bool isGeosDisk(const DiskImage& image) {
    if (hasGeosSignature(image.sector(kHeaderSector))) return true;
    for (const ListedEntry& listed : readDirectory(image).entries)
        if (listed.entry.recordLength == kGeosVlir && listed.entry.geosFileType != 0) return true;
    return false;
}

BamCorrection validateBam(DiskImage& image) {
    BamCorrection correction;
    for (const ListedEntry& listed : readDirectory(image).entries) {
        if (fileTypeFlagsOf(listed.entry.type).closed) continue;
        correction.scratched.push_back(listed);
        // The copy alone gets type 0, so the correction still lists the entry with the type it
        // had.
        DirectoryEntry scratched = listed.entry;
        scratched.type = 0;
        putEntryAt(image, {listed.sector, listed.slot}, scratched);
    }
    // Taken after the scratching, so the chains are those of the directory as it now stands. The
    // flags are indexed by sectorIndex.
    const std::vector<bool> held = chainSectors(DiskImageSectors(image), FileChains::Closed);
    const DiskFormat& format = image.format();
    BamEdit bam(image, Bam(image.sector(kHeaderSector), format).extension());
    for (int t = 1; t <= bam.lastTrack(); ++t) {
        const BamEntry was = bam.entry(t);
        BamEntry now{0, {}};
        int wasFree = 0;
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) {
            const TrackSector at{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
            const bool free = !held[static_cast<size_t>(format.sectorIndex(t, s))];
            wasFree += was.marksFree(s) ? 1 : 0;
            if (free && !was.marksFree(s)) correction.freed.push_back(at);
            if (!free && was.marksFree(s)) correction.taken.push_back(at);
            now.setFree(s, free);
            now.freeCount = static_cast<uint8_t>(now.freeCount + (free ? 1 : 0));
        }
        // Bits beyond the track's last sector are kept as they were.
        for (int s = DiskFormat::sectorsInTrack(t); s < 24; ++s) now.setFree(s, was.marksFree(s));
        // The old count is held against the old bits, not the new ones. A track with count 17 and
        // 17 free bits that loses 2 sectors appears in taken alone, though its count becomes 15;
        // with count 17 and 16 free bits it is listed here too.
        if (was.freeCount != wasFree) correction.counts.push_back({t, was.freeCount, now.freeCount});
        bam.setEntry(t, now);
    }
    return correction;
}
