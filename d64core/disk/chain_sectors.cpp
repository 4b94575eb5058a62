// The header's, the directory's and the files' chains laid over the disk.
#include "disk/chain_sectors.h"

// Marks the sectors reached from the header, the directory and its files in one flag list. Links
// off the disk end a walk, so each index fits the list. A sector shared by several chains is
// simply marked again, so cross-links do not show in the result.
std::vector<bool> chainSectors(const SectorSource& disk, FileChains files) {
    const DiskFormat& format = disk.format();
    std::vector<bool> held(static_cast<size_t>(format.sectorCount()), false);
    const auto hold = [&](const Chain& chain) {
        for (TrackSector at : chain.sectors) held[static_cast<size_t>(format.sectorIndex(at.track, at.sector))] = true;
    };
    held[static_cast<size_t>(format.sectorIndex(kHeaderSector.track, kHeaderSector.sector))] = true;
    const Directory directory = readDirectory(disk, linkOf(disk.sector(kHeaderSector)), LinkRule::OffDisk);
    hold(directory.chain);
    for (const ListedEntry& listed : directory.entries) {
        if (files == FileChains::Closed && !fileTypeFlagsOf(listed.entry.type).closed) continue;
        hold(walkChain(disk, listed.entry.first, LinkRule::OffDisk));
        hold(sideSectorChain(disk, listed.entry, LinkRule::OffDisk));
    }
    return held;
}
