// The directory edited in place: a free slot found, or a new directory
// sector linked in at the end of the chain, as the 1541 DOS does it.
#pragma once

#include <optional>

#include "disk/directory.h"
#include "disk/allocation.h"
#include "disk/disk_image.h"

// A slot of the directory: the sector that holds it, and its number 1..8.
struct SlotPlace {
    TrackSector sector;
    int slot = 0;
    bool operator==(const SlotPlace&) const = default;
};

// The directory of the image's header, walked by the map's rule.
Directory readDirectory(const DiskImage& image);

// The first slot of the directory chain whose type byte is 0; where every
// slot is taken, the first slot of a new directory sector (its link 0/255,
// every other byte 0) that the chain's last sector is linked to, its own
// link 0/255 once the new one follows it. None where the directory is
// full: no sector for a new one, or a chain that ends anywhere but in a
// last sector (a loop, a link off the disk), or none at all.
std::optional<SlotPlace> freeSlot(DiskImage& image, BlockAllocator& allocator);

DirectoryEntry entryAt(const DiskImage& image, SlotPlace place);
void putEntryAt(DiskImage& image, SlotPlace place, const DirectoryEntry& entry);
