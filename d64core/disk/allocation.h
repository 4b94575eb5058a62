// Where new blocks go, as the 1541 DOS puts them: a file's first block on
// the track nearest the directory track, each later one ten sectors on, a
// new directory sector three sectors on along track 18.
#pragma once

#include <optional>
#include <vector>

#include "disk/bam_edit.h"
#include "disk/disk_image.h"

// Sectors on between a file's blocks, and between directory sectors.
constexpr int kFileInterleave = 10;
constexpr int kDirectoryInterleave = 3;

// The sector `interleave` on from `sector` on a track of `sectors`
// sectors, as the DOS counts on: past the track's last sector it wraps
// round to one sector less than a plain wrap would give (0 stays 0), so
// that track 17 fills in the order 0, 10, 20, 8, 18, 6, ...
int sectorsOn(int sector, int interleave, int sectors);

// The 1541 DOS's rule (its routines that find a file's first block and the
// next one, as "Inside Commodore DOS" by Immers and Neufeld describes them
// and VICE's virtual drive, src/vdrive/vdrive-bam.c, reproduces them):
// - a file's first block: the first track in the order 17, 19, 16, 20, ...,
//   1, 35 (then 36 to 40 where the BAM holds them) with a sector that can
//   be taken, and its first such sector from sector 0;
// - each later block: sectorsOn(last, 10) on the same track, or the first
//   sector after it (wrapping round) that can be taken; on a full track,
//   the next track further out on the same side, from sectorsOn(the last
//   block's sector, 10); then the other side from its track next to 18,
//   from sectorsOn(0, 10); then the first side again from its track next
//   to 18;
// - a new directory sector: sectorsOn(the last one, 3) on track 18, or the
//   first after it that can be taken.
// A sector can be taken where the BAM marks it free, its stored error code
// (if any) is 0 or 1, and no chain of the disk holds it; a file's blocks
// are never on track 18, a directory's always.
class BlockAllocator {
public:
    // The chains are walked once, here; a chain freed later is told with
    // forget.
    BlockAllocator(DiskImage& image, BamEdit& bam);

    // The blocks a file could still take.
    int room() const;
    // Whether a file could take count blocks (counted only that far).
    bool hasRoom(int count) const;
    // count blocks (at least 1) for a new file, in the order of its chain,
    // taken in the BAM; none, with nothing taken, where fewer can be.
    std::optional<std::vector<TrackSector>> fileBlocks(int count);
    // A new directory sector after `last`, taken; none where track 18 has
    // no sector that can be.
    std::optional<TrackSector> directoryBlock(TrackSector last);
    // Sectors that no chain holds any more (a chain scratched or replaced).
    void forget(const std::vector<TrackSector>& sectors);

private:
    // The blocks a file could take, counted up to most.
    int roomUpTo(int most) const;
    bool canTake(TrackSector at) const;
    // The first sector from `from` on (wrapping round) that can be taken.
    std::optional<TrackSector> onTrack(int track, int from) const;
    std::optional<TrackSector> firstBlock() const;
    std::optional<TrackSector> nextBlock(TrackSector last) const;
    // The tracks outward from `track` on its side of track 18.
    std::optional<TrackSector> outward(int track, int lastSector) const;

    DiskImage& image_;
    BamEdit& bam_;
    std::vector<bool> held_;
};
