// A free directory slot, or a new directory sector on track 18.
#include "disk/directory_edit.h"

namespace {

// The link of a directory's last sector: no next sector, and all of this
// one in use.
constexpr TrackSector kLastDirectoryLink{0, 255};

}  // namespace

Directory readDirectory(const DiskImage& image) {
    const DiskImageSectors disk(image);
    return readDirectory(disk, linkOf(disk.sector(kHeaderSector)), LinkRule::OffDisk);
}

std::optional<SlotPlace> freeSlot(DiskImage& image, BlockAllocator& allocator) {
    const Directory directory = readDirectory(image);
    for (TrackSector at : directory.chain.sectors) {
        for (int slot = 1; slot <= kSlotsPerSector; ++slot)
            if (entryOf(image.sector(at), slot).type == 0) return SlotPlace{at, slot};
    }
    if (directory.chain.end != ChainEnd::LastSector) return std::nullopt;
    const TrackSector last = directory.chain.sectors.back();
    const std::optional<TrackSector> added = allocator.directoryBlock(last);
    if (!added) return std::nullopt;
    SectorBuffer& fresh = image.sector(*added);
    fresh.fill(0);
    putLink(fresh, kLastDirectoryLink);
    putLink(image.sector(last), *added);
    return SlotPlace{*added, 1};
}

DirectoryEntry entryAt(const DiskImage& image, SlotPlace place) {
    return entryOf(image.sector(place.sector), place.slot);
}

void putEntryAt(DiskImage& image, SlotPlace place, const DirectoryEntry& entry) {
    putEntry(image.sector(place.sector), place.slot, entry);
}
