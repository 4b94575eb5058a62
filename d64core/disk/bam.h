// The block availability map of a disk, read-only from its header sector:
// for each track it covers, a count of free sectors and a bit per sector.
#pragma once

#include <optional>

#include "disk/disk_format.h"
#include "disk/records.h"

class Bam {
public:
    // Tracks 1 to 35 come from the standard entries; on a disk of more
    // tracks, tracks 36 on come from the first extension that holds a map
    // of them (bytes 192..211, then 172..191): one whose every entry's count
    // is the number of its set bits (of sectors 0..16) and where one entry
    // is not all zero. Where neither does, those tracks have no map.
    Bam(const SectorBuffer& header, const DiskFormat& format);

    bool covers(int track) const { return track >= 1 && track <= coveredTracks_; }
    // A track the map covers.
    uint8_t freeCount(int track) const { return entry(track).freeCount; }
    bool marksFree(int track, int sector) const { return entry(track).marksFree(sector); }
    // The entry of a track the map covers: its count and its bits, read
    // once for a walk over its sectors.
    BamEntry entry(int track) const;
    // Its free sectors by the bitmap.
    int freeByBitmap(int track) const;
    // The free counts of every covered track but the directory's.
    int blocksFree() const;
    // The header offset of the extension that covers tracks 36 on; none
    // where the map covers tracks 1 to 35 alone.
    std::optional<size_t> extension() const { return extension_; }

private:
    const SectorBuffer& header_;
    int coveredTracks_;
    std::optional<size_t> extension_;
};
