// The crafted images: one chain under every entry, a directory over the
// whole disk.
#include "crafted_images.h"

#include <string>
#include <vector>

#include "disk/records.h"

// Builds two disks whose directories claim far more data than the disk holds. The first goes
// through the builder's own calls, which keep the BAM and the directory chain in step. The second
// writes links and slots straight into the sectors, so the builder's count of slots stays at zero
// and a later addEntry would begin again at the first slot of 18/1.
ImageBuilder crowdedChainImage() {
    ImageBuilder img("CROWDED", "CC");
    constexpr int kSectorsOffTrack18 = 664;
    constexpr int kEntries = 144;
    const TrackSector first = img.addFile({"FILE 1", 130, std::string(kSectorsOffTrack18 * 254, 'c'), {}, {}});
    for (int i = 2; i <= kEntries; ++i) img.addEntry(130, "FILE " + std::to_string(i), first, kSectorsOffTrack18);
    return img;
}

ImageBuilder wholeDiskDirectoryImage() {
    ImageBuilder img("EVERYWHERE", "EW");
    const DiskFormat& format = kStandardDisk;
    std::vector<TrackSector> order;
    for (int s = 1; s < DiskFormat::sectorsInTrack(18); ++s) order.push_back({18, static_cast<uint8_t>(s)});
    for (int t = 1; t <= format.trackCount(); ++t) {
        if (t == 18) continue;
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s)
            order.push_back({static_cast<uint8_t>(t), static_cast<uint8_t>(s)});
    }
    constexpr TrackSector kStart{18, 1};
    int entry = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        SectorBuffer& sector = img.sector(order[i].track, order[i].sector);
        // The last sector links to 18/1 instead of track 0, so following the links alone never
        // comes to an end.
        const TrackSector next = i + 1 < order.size() ? order[i + 1] : kStart;
        sector[0] = next.track;
        sector[1] = next.sector;
        for (int slot = 1; slot <= kSlotsPerSector; ++slot) {
            uint8_t* at = sector.data() + slotOffset(slot);
            at[entryField::kType] = 0x84;  // REL, closed
            at[entryField::kFirstTrack] = kStart.track;
            at[entryField::kFirstSector] = kStart.sector;
            // The count runs on across sectors: the first slot of the second sector is ENTRY 9.
            const std::string name = "ENTRY " + std::to_string(++entry);
            for (size_t k = 0; k < kNameLength; ++k)
                at[entryField::kName + k] = k < name.size() ? static_cast<uint8_t>(name[k]) : kNamePadding;
            at[entryField::kSideSectorTrack] = kStart.track;
            at[entryField::kSideSectorSector] = kStart.sector;
            at[entryField::kRecordLength] = 254;
        }
    }
    return img;
}
