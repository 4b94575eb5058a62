// The 1541's order of blocks for files and directory sectors.
#include "disk/allocation.h"

#include <climits>

#include "disk/chain_sectors.h"

namespace {

// Picks blocks for files and directory sectors and marks them in the BAM. The constructor records
// in held_ which sectors the disk's chains use; canTake combines that with the BAM and the stored
// error codes, and onTrack applies it round one track. firstBlock, outward and nextBlock only
// search, so fileBlocks has to take each block before it asks for the next. Taken blocks are not
// added to held_: the BAM mark alone keeps them from being chosen again.
constexpr int kDirectoryTrack = DiskFormat::header().track;

TrackSector place(int track, int sector) { return {static_cast<uint8_t>(track), static_cast<uint8_t>(sector)}; }

}  // namespace

int sectorsOn(int sector, int interleave, int sectors) {
    int s = sector + interleave;
    if (s >= sectors) {
        s -= sectors;
        // Of 21 sectors, 20 goes on to 30, wraps to 9 and ends at 8; 11 wraps to 0 and stays
        // there, as one less would be negative.
        if (s != 0) --s;
    }
    return s;
}

BlockAllocator::BlockAllocator(DiskImage& image, BamEdit& bam)
    : image_(image), bam_(bam), held_(chainSectors(DiskImageSectors(image), FileChains::Listed)) {}

bool BlockAllocator::canTake(TrackSector at) const {
    return bam_.isFree(at) && image_.readsClean(at) &&
           !held_[static_cast<size_t>(image_.format().sectorIndex(at.track, at.sector))];
}

int BlockAllocator::room() const { return roomUpTo(INT_MAX); }

bool BlockAllocator::hasRoom(int count) const { return roomUpTo(count) >= count; }

int BlockAllocator::roomUpTo(int most) const {
    int n = 0;
    // The limit is tested between tracks, so the count can end above most; hasRoom needs only to
    // know that it was reached. A sector passes on the same terms as in canTake, with the track's
    // BAM entry and first index fetched once.
    for (int t = 1; t <= bam_.lastTrack() && n < most; ++t) {
        if (t == kDirectoryTrack) continue;
        const BamEntry entry = bam_.entry(t);
        const int first = image_.format().sectorIndex(t, 0);
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s)
            n += entry.marksFree(s) && !held_[static_cast<size_t>(first + s)] && image_.readsClean(place(t, s)) ? 1 : 0;
    }
    return n;
}

void BlockAllocator::forget(const std::vector<TrackSector>& sectors) {
    // The BAM is left as it is: a forgotten sector can be taken only if it is marked free there
    // too.
    for (TrackSector at : sectors) held_[static_cast<size_t>(image_.format().sectorIndex(at.track, at.sector))] = false;
}

std::optional<TrackSector> BlockAllocator::onTrack(int track, int from) const {
    const int sectors = DiskFormat::sectorsInTrack(track);
    // A sector number carried over from a longer track starts the count
    // where the track's own numbers do not reach.
    int s = from % sectors;
    for (int i = 0; i < sectors; ++i, s = (s + 1) % sectors)
        if (canTake(place(track, s))) return place(track, s);
    return std::nullopt;
}

std::optional<TrackSector> BlockAllocator::firstBlock() const {
    // With 35 tracks both sides end together at d = 17, tracks 1 and 35; with 40, d runs on to 22
    // for the upper side alone.
    for (int d = 1; kDirectoryTrack - d >= 1 || kDirectoryTrack + d <= bam_.lastTrack(); ++d) {
        if (kDirectoryTrack - d >= 1)
            if (auto at = onTrack(kDirectoryTrack - d, 0)) return at;
        if (kDirectoryTrack + d <= bam_.lastTrack())
            if (auto at = onTrack(kDirectoryTrack + d, 0)) return at;
    }
    return std::nullopt;
}

std::optional<TrackSector> BlockAllocator::outward(int track, int lastSector) const {
    const int step = track < kDirectoryTrack ? -1 : 1;
    // The start is worked out anew for each track from the same lastSector, because the sector
    // count differs between tracks.
    for (int t = track; t >= 1 && t <= bam_.lastTrack(); t += step)
        if (auto at = onTrack(t, sectorsOn(lastSector, kFileInterleave, DiskFormat::sectorsInTrack(t)))) return at;
    return std::nullopt;
}

std::optional<TrackSector> BlockAllocator::nextBlock(TrackSector last) const {
    const int sectors = DiskFormat::sectorsInTrack(last.track);
    if (auto at = onTrack(last.track, sectorsOn(last.sector, kFileInterleave, sectors))) return at;
    if (auto at = outward(last.track, last.sector)) return at;
    // The other side, then this side again, each from its track next to
    // the directory track.
    const bool below = last.track < kDirectoryTrack;
    if (auto at = outward(below ? kDirectoryTrack + 1 : kDirectoryTrack - 1, 0)) return at;
    // Reaches the tracks between the directory and last.track, which the first outward search left
    // behind it.
    return outward(below ? kDirectoryTrack - 1 : kDirectoryTrack + 1, 0);
}

std::optional<std::vector<TrackSector>> BlockAllocator::fileBlocks(int count) {
    if (count < 1 || room() < count) return std::nullopt;
    std::vector<TrackSector> blocks;
    std::optional<TrackSector> at = firstBlock();
    while (at) {
        bam_.take(*at);
        blocks.push_back(*at);
        if (static_cast<int>(blocks.size()) == count) return blocks;
        at = nextBlock(*at);
    }
    // room() counts every sector the rule reaches, so this is not met.
    for (TrackSector taken : blocks) bam_.release(taken);
    return std::nullopt;
}

std::optional<TrackSector> BlockAllocator::directoryBlock(TrackSector last) {
    const int sectors = DiskFormat::sectorsInTrack(kDirectoryTrack);
    const std::optional<TrackSector> at =
        onTrack(kDirectoryTrack, sectorsOn(last.sector, kDirectoryInterleave, sectors));
    if (at) bam_.take(*at);
    return at;
}
