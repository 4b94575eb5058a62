// The chain, directory and side-sector walks.
#include "disk/directory.h"

#include <bitset>

namespace {

// The sectors a walk has met, by sector index. Links reach index 4661
// (track 255, sector 255); a place without an index counts as never met.
class VisitedSectors {
public:
    VisitedSectors(const DiskFormat& format) : format_(format) {}
    // True the first time a place is visited, false every time after.
    bool visit(TrackSector at) {
        const int index = format_.sectorIndex(at.track, at.sector);
        if (index < 0 || index >= static_cast<int>(seen_.size())) return true;
        if (seen_.test(static_cast<size_t>(index))) return false;
        seen_.set(static_cast<size_t>(index));
        return true;
    }

private:
    const DiskFormat& format_;
    std::bitset<8192> seen_;
};

}  // namespace

Chain walkChain(const SectorSource& disk, TrackSector start, LinkRule rule,
                const std::function<void(TrackSector, const SectorBuffer&)>& read) {
    Chain chain;
    walkChain(disk, start, rule, chain, read);
    return chain;
}

void walkChain(const SectorSource& disk, TrackSector start, LinkRule rule, Chain& chain,
               const std::function<void(TrackSector, const SectorBuffer&)>& read) {
    chain.sectors.clear();
    chain.end = ChainEnd::None;
    chain.offDisk = {};
    if (start.track == 0) return;
    const DiskFormat& format = disk.format();
    if (rule == LinkRule::OffDisk && !format.onDisk(start)) {
        chain.end = ChainEnd::StartsOffDisk;
        chain.offDisk = start;
        return;
    }
    VisitedSectors visited(format);
    visited.visit(start);
    for (TrackSector at = start;;) {
        chain.sectors.push_back(at);
        TrackSector link;
        if (read) {
            const SectorBuffer sector = disk.sector(at);
            read(at, sector);
            link = linkOf(sector);
        } else {
            link = disk.link(at);
        }
        if (link.track == 0) {
            chain.end = ChainEnd::LastSector;
            break;
        }
        if (rule == LinkRule::OffDisk && !format.onDisk(link)) {
            chain.end = ChainEnd::LeadsOffDisk;
            chain.offDisk = link;
            break;
        }
        // A chain that comes back to a sector it has walked would go round
        // for ever: it ends there.
        if (!visited.visit(link)) {
            chain.end = ChainEnd::Loop;
            break;
        }
        at = link;
    }
}

Directory readDirectory(const SectorSource& disk, TrackSector start, LinkRule rule) {
    Directory directory;
    readDirectory(disk, start, rule, directory);
    return directory;
}

void readDirectory(const SectorSource& disk, TrackSector start, LinkRule rule, Directory& directory) {
    directory.entries.clear();
    walkChain(disk, start, rule, directory.chain, [&](TrackSector at, const SectorBuffer& sector) {
        for (int slot = 1; slot <= kSlotsPerSector; ++slot) {
            const DirectoryEntry entry = entryOf(sector, slot);
            if (isListedFileType(entry.type)) directory.entries.push_back({entry, at, slot});
        }
    });
}

Chain sideSectorChain(const SectorSource& disk, const DirectoryEntry& entry, LinkRule rule) {
    if (!isRelativeFileType(entry.type)) return {};
    return walkChain(disk, entry.sideSectors, rule);
}
