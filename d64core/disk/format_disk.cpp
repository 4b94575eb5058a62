// A formatted disk's header, BAM and empty directory.
#include "disk/format_disk.h"

#include "disk/bam_edit.h"

namespace {

constexpr TrackSector kFirstDirectorySector{18, 1};
constexpr std::array<uint8_t, 2> kDosType{'2', 'A'};
// The bytes of padding around the ID and DOS type: 160..161, 164, 167..170.
constexpr size_t kPadding[] = {160, 161, 164, 167, 168, 169, 170};

}  // namespace

DiskImage formatDisk(const DiskFormat& format, const std::array<uint8_t, kNameLength>& name,
                     const std::array<uint8_t, 2>& id, bool errorBlock) {
    // Starts as zeros throughout, so only bytes that differ from 0 are written below.
    DiskImage image(format, errorBlock);
    SectorBuffer& header = image.sector(kHeaderSector);
    putHeader(header, {kFirstDirectorySector, k1541Format, name, id, kDosType});
    for (size_t at : kPadding) header[at] = kNamePadding;
    putLink(image.sector(kFirstDirectorySector), {0, 255});
    // writableExtension looks at the header sector, so the header has to be filled in first.
    BamEdit bam(image, writableExtension(header, format));
    for (int t = 1; t <= bam.lastTrack(); ++t) {
        // Count and bitmap are built together from the track's sectors, so that they agree.
        BamEntry entry{static_cast<uint8_t>(DiskFormat::sectorsInTrack(t)), {}};
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) entry.setFree(s, true);
        bam.setEntry(t, entry);
    }
    // Taken only after the loop, as setting track 18's entry would mark them free again. They
    // leave 17 of its 19 sectors free.
    bam.take(kHeaderSector);
    bam.take(kFirstDirectorySector);
    return image;
}
