// The BAM's entries and the extension that covers tracks 36 to 40.
#include "disk/bam.h"

namespace {

// The tracks of the standard entries: those of the 1541's own disk.
constexpr int kStandardTracks = kStandardDisk.trackCount();

}  // namespace

// Keeps a reference to the header, which must outlive the map. Coverage starts with the standard
// tracks and is widened only when an extension passes both tests.
Bam::Bam(const SectorBuffer& header, const DiskFormat& format)
    : header_(header), coveredTracks_(std::min(format.trackCount(), kStandardTracks)) {
    if (format.trackCount() <= kStandardTracks) return;
    const int extra = format.trackCount() - kStandardTracks;
    for (size_t at : headerField::kBamExtensions) {
        bool agrees = true, anything = false;
        for (int i = 0; i < extra; ++i) {
            const BamEntry e = bamEntryAt(header, at + headerField::kBamEntries * static_cast<size_t>(i));
            int bits = 0;
            for (int s = 0; s < DiskFormat::sectorsInTrack(kStandardTracks + 1 + i); ++s) bits += e.marksFree(s) ? 1 : 0;
            agrees = agrees && e.freeCount == bits;
            // An all-zero area agrees with itself, 0 free and 0 bits, so agreement alone would
            // take unused bytes for a map.
            anything = anything || e.freeCount != 0 || e.bits != std::array<uint8_t, 3>{};
        }
        if (agrees && anything) {
            extension_ = at;
            coveredTracks_ = format.trackCount();
            return;
        }
    }
}

BamEntry Bam::entry(int track) const {
    const size_t k = headerField::kBamEntries;
    // One constant serves as both the entry size and the offset of track 1's entry, so track 18 is
    // at 4 * 18 = 72.
    if (track <= kStandardTracks) return bamEntryAt(header_, k * static_cast<size_t>(track));
    // Needs an extension, so callers check covers() first. With one at 192, track 38 is at 192 + 4
    // * 2 = 200.
    return bamEntryAt(header_, *extension_ + k * static_cast<size_t>(track - kStandardTracks - 1));
}

int Bam::freeByBitmap(int track) const {
    const BamEntry e = entry(track);
    int bits = 0;
    for (int s = 0; s < DiskFormat::sectorsInTrack(track); ++s) bits += e.marksFree(s) ? 1 : 0;
    return bits;
}

int Bam::blocksFree() const {
    int free = 0;
    // Adds up the stored counts, not the bits, so it can differ from a sum of freeByBitmap.
    for (int t = 1; t <= coveredTracks_; ++t)
        if (t != DiskFormat::header().track) free += freeCount(t);
    return free;
}
