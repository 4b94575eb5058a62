// The chain, directory and side-sector walks.
#include "disk/directory.h"

#include <algorithm>
#include <typeinfo>
#include <array>
#include <cstdint>

namespace {

// The sectors a walk has met, by sector index. Links reach index 4661
// (track 255, sector 255); a place without an index counts as never met. A
// walk that stops at a place off the disk meets only the disk's sectors,
// and clears only their bits.
class VisitedSectors {
public:
    VisitedSectors(const DiskFormat& format, LinkRule rule)
        : format_(format),
          reach_(rule == LinkRule::OffDisk ? static_cast<size_t>(format.sectorCount()) : kReach) {
        std::fill_n(seen_.begin(), (reach_ + 63) / 64, uint64_t{0});
    }
    // True the first time a place is visited, false every time after.
    bool visit(TrackSector at) {
        const int index = format_.sectorIndex(at.track, at.sector);
        if (index < 0 || static_cast<size_t>(index) >= reach_) return true;
        uint64_t& word = seen_[static_cast<size_t>(index) / 64];
        const uint64_t bit = uint64_t{1} << (static_cast<size_t>(index) % 64);
        if ((word & bit) != 0) return false;
        word |= bit;
        return true;
    }

private:
    static constexpr size_t kReach = 8192;
    const DiskFormat& format_;
    size_t reach_;
    std::array<uint64_t, kReach / 64> seen_;  // the first (reach_ + 63) / 64 words in use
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
    VisitedSectors visited(format, rule);
    visited.visit(start);
    // Bytes in memory have their links read in place, without a call
    // through the source for each sector.
    const ImageBytes* bytes = typeid(disk) == typeid(ImageBytes) ? static_cast<const ImageBytes*>(&disk) : nullptr;
    for (TrackSector at = start;;) {
        chain.sectors.push_back(at);
        TrackSector link;
        if (read) {
            const SectorBuffer sector = disk.sector(at);
            read(at, sector);
            link = linkOf(sector);
        } else {
            link = bytes ? bytes->ImageBytes::link(at) : disk.link(at);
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
