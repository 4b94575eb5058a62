// Writes G64 files from a D64 image's sectors, as a 1541 formats a disk:
// on each track, sector after sector, a sync, the header block, a gap, a
// sync, the data block, a gap; the track as long as the drive's speed zone
// makes it. Faults of a sector or a track can be planted, so that each
// drive error is read from GCR. Its own five-to-four code, so that the
// tests hold the decoder against a writer that shares nothing with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "disk/disk_format.h"

enum class SectorFault {
    NoHeader,        // no sync and header block before the data block
    HeaderChecksum,  // the header's checksum wrong
    NoData,          // no sync and data block after the header
    DataByte,        // a byte of the data changed, the checksum kept
    BadCode,         // a five-bit code of the data that is none of GCR's
    OtherId,         // the header names another disk ID
};

class G64Writer {
public:
    // d64: the sectors of `format`'s disk (a longer string's rest, such as
    // an error block, is not written). The headers carry the ID of the
    // header sector (bytes 162 and 163), the second character first.
    explicit G64Writer(std::string d64, const DiskFormat& format = kStandardDisk);

    // Faults add up: a sector may have several.
    G64Writer& plant(TrackSector at, SectorFault fault);
    // Every sync of the track shortened to nine 1 bits: no sync at all.
    G64Writer& withoutSyncs(int track);
    // The track's bits turned by `bits`: the bit at that position first.
    G64Writer& rotate(int track, size_t bits);
    // The 1 bits of every sync (40 as a 1541 writes them; an odd number
    // puts what follows at odd bit offsets).
    G64Writer& syncBits(int bits);
    // A table entry's track (0-based entry: track entry / 2 + 1) as given,
    // in place of what the sectors make.
    G64Writer& rawTrack(int entry, std::string bytes);
    // A table entry without a track (offset 0).
    G64Writer& absent(int entry);
    // Half-track entries in the table (84, or 70 as some writers make it).
    G64Writer& entries(int count);
    G64Writer& zone(int entry, uint32_t value);

    std::string bytes() const;

private:
    std::string trackBits(int track) const;

    std::string d64_;
    const DiskFormat* format_;
    std::map<std::pair<int, int>, std::set<SectorFault>> faults_;
    std::map<int, size_t> rotations_;
    std::map<int, bool> withoutSyncs_;
    std::map<int, std::optional<std::string>> rawTracks_;
    std::map<int, uint32_t> zones_;
    int syncBits_ = 40;
    int entries_ = 84;
};

// Bytes in GCR (four to five), for tracks made by hand: its length must be
// a multiple of 4.
std::string gcrBytes(const std::string& bytes);
