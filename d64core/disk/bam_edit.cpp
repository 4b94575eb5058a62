// The BAM's entries taken and freed in the header sector of an image.
#include "disk/bam_edit.h"

#include <algorithm>

#include "disk/bam.h"

namespace {

// Finds where a disk's extra tracks have their BAM entries, and changes entries directly in the
// image's header sector. The offset from writableExtension goes into the BamEdit constructor and
// fixes which tracks it covers. take and release each read an entry, change its bit and count
// together, and write it back.
constexpr int kStandardTracks = kStandardDisk.trackCount();
constexpr size_t kEntrySize = headerField::kBamEntries;

}  // namespace

std::optional<size_t> writableExtension(const SectorBuffer& header, const DiskFormat& format) {
    if (format.trackCount() <= kStandardTracks) return std::nullopt;
    if (const std::optional<size_t> read = Bam(header, format).extension()) return read;
    const size_t first = headerField::kBamExtensions[0];
    const size_t length = kEntrySize * static_cast<size_t>(format.trackCount() - kStandardTracks);
    const auto from = header.begin() + static_cast<long>(first);
    // Bam does not accept an all-zero area, so it is tested for here. For 40 tracks that is 5
    // entries of 4 bytes.
    if (std::all_of(from, from + static_cast<long>(length), [](uint8_t b) { return b == 0; })) return first;
    return std::nullopt;
}

BamEdit::BamEdit(DiskImage& image, std::optional<size_t> extension)
    : image_(image), extension_(extension),
      lastTrack_(extension ? image.format().trackCount() : std::min(image.format().trackCount(), kStandardTracks)) {}

// The track must be covered, since one above the standard tracks reads extension_ unchecked.
size_t BamEdit::offsetOf(int track) const {
    if (track <= kStandardTracks) return headerField::kBamEntries + kEntrySize * static_cast<size_t>(track - 1);
    return *extension_ + kEntrySize * static_cast<size_t>(track - kStandardTracks - 1);
}

BamEntry BamEdit::entry(int track) const { return bamEntryAt(image_.sector(kHeaderSector), offsetOf(track)); }

void BamEdit::setEntry(int track, const BamEntry& entry) {
    putBamEntry(image_.sector(kHeaderSector), offsetOf(track), entry);
}

bool BamEdit::isFree(TrackSector at) const { return covers(at.track) && entry(at.track).marksFree(at.sector); }

void BamEdit::take(TrackSector at) {
    // Taking a sector twice must not lower the count twice, or the count would no longer match the
    // bits.
    if (!isFree(at)) return;
    BamEntry e = entry(at.track);
    e.setFree(at.sector, false);
    e.freeCount = static_cast<uint8_t>(e.freeCount - 1);
    setEntry(at.track, e);
}

void BamEdit::release(TrackSector at) {
    // isFree is also false for a track that is not covered, so coverage needs its own test before
    // the entry is touched.
    if (!covers(at.track) || isFree(at)) return;
    BamEntry e = entry(at.track);
    e.setFree(at.sector, true);
    e.freeCount = static_cast<uint8_t>(e.freeCount + 1);
    setEntry(at.track, e);
}
