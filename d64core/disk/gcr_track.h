// The blocks of one GCR track as a 1541 reads them: the syncs, the header
// blocks after them, and each sector's data block with the drive error a
// read of it reports.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "disk/gcr.h"
#include "disk/disk_format.h"

// The drive errors a read of a sector from its GCR reports; the values are
// the error block's codes (code = drive error number - 18, 1 for none).
enum class DriveError : uint8_t {
    Ok = 1,
    NoHeader = 2,        // 20
    NoSync = 3,          // 21
    NoData = 4,          // 22
    DataChecksum = 5,    // 23
    ByteDecoding = 6,    // 24
    HeaderChecksum = 9,  // 27
    IdMismatch = 11,     // 29
};

// The two ID bytes of a header in the order the drive writes them: the
// disk ID's second character first.
using HeaderId = std::array<uint8_t, 2>;

class GcrTrack {
public:
    // Reads the blocks of a track whose headers of track number ownTrack
    // are its sectors (for a half-track, the whole track below it): a
    // header block (mark 08) after a sync is 08, checksum, sector, track,
    // the ID, 0F 0F (the drive reads no further than the ID); the data
    // block after the next sync is 07, 256 bytes, their checksum, 00 00.
    // The bytes of sector s (0-based) go to sectors[256 s ..] for as many
    // as sectors holds: those read with 20, 21, 22 or 27 as zeros. The
    // track's bytes are read where they lie while it loads; the storage of
    // the object is kept for the next track.
    void load(std::span<const uint8_t> bytes, int ownTrack, std::span<uint8_t> sectors);

    int syncs() const { return syncs_; }
    // Header blocks with a right checksum (the exclusive or of the sector,
    // the track and the ID), of any track number.
    int goodHeaders() const { return goodHeaders_; }
    // The ID of the first header with a right checksum, whatever its track.
    const std::optional<HeaderId>& firstGoodId() const { return firstGoodId_; }
    // Whether a header of the track's own number has a right checksum.
    bool holdsSectors() const { return holdsSectors_; }
    // The sector numbers of the track's own number that read Ok.
    int goodSectors() const { return goodSectors_; }

    // Sector 0..255 of the track's own number, as a drive reads it: no
    // sync on the track (21), no header of the sector (20), none of them
    // with a right checksum (27), no data block (mark 07) after the next
    // sync behind the first good header, from the track's first bit on
    // (22), a byte of the data or its checksum not in GCR (24), the
    // checksum wrong (23); otherwise Ok. Before the sector's ID is held
    // against the disk's.
    DriveError error(int sector) const { return errors_[static_cast<size_t>(sector)]; }
    // The ID of the sector's first good header, where it has one.
    const HeaderId& id(int sector) const { return ids_[static_cast<size_t>(sector)]; }

private:
    // Reads the block whose sync ends at bit; returns how many bits from
    // there on are GCR codes (and so hold no sync end).
    size_t readBlock(size_t bit);
    // Reads the data block of the pending header's sector, whose sync ends
    // at bit; returns as readBlock does.
    size_t readData(size_t bit, bool badMark);
    uint8_t* sectorBytes(size_t sector);

    GcrRing ring_;
    std::span<uint8_t> sectors_;
    int ownTrack_ = 0;
    int syncs_ = 0;
    int goodHeaders_ = 0;
    int goodSectors_ = 0;
    bool holdsSectors_ = false;
    std::optional<HeaderId> firstGoodId_;
    // The sector whose first good header the last block was (-1 for none),
    // whose data block the next one is.
    int pending_ = -1;
    std::array<DriveError, 256> errors_{};
    std::array<HeaderId, 256> ids_{};  // meant only where a good header is
    // Where the bytes of a sector the caller keeps no room for go.
    std::array<uint8_t, kSectorSize> scratch_{};
};
