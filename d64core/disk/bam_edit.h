// The block availability map edited in place, in an image's header sector:
// sectors taken and freed with the track's free count kept beside its bits,
// and where a 40-track disk keeps tracks 36 to 40.
#pragma once

#include <cstddef>
#include <optional>

#include "disk/disk_image.h"
#include "disk/records.h"

// Where a writer keeps the BAM of a 40-track disk's tracks 36 to 40: the
// extension that the map reads (bytes 192..211, else 172..191, each where
// every entry agrees with its bits and one is not zero); else bytes 192..211
// when they are all zero, which is an extension whose tracks are full (what
// one becomes once its last free sector is taken); else none, and tracks 1
// to 35 alone. A 35-track disk has none.
std::optional<size_t> writableExtension(const SectorBuffer& header, const DiskFormat& format);

class BamEdit {
public:
    // The BAM in image's header, its extension where there is one.
    BamEdit(DiskImage& image, std::optional<size_t> extension);

    // The last track the BAM holds: 35, or the format's last with an
    // extension.
    int lastTrack() const { return lastTrack_; }
    bool covers(int track) const { return track >= 1 && track <= lastTrack_; }
    // A sector of a covered track whose bit says free.
    bool isFree(TrackSector at) const;
    // Marks a free sector used (its bit cleared, the count one less); a
    // sector already used or on a track not covered is left alone.
    void take(TrackSector at);
    // Marks a used sector free (its bit set, the count one more); likewise.
    void release(TrackSector at);
    BamEntry entry(int track) const;
    void setEntry(int track, const BamEntry& entry);

private:
    size_t offsetOf(int track) const;
    DiskImage& image_;
    std::optional<size_t> extension_;
    int lastTrack_;
};
