// A disk image held in memory as one value that a writer edits: its format,
// its sectors and its error block, read from an image's bytes and written
// back to them whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "disk/disk_format.h"
#include "disk/sector_source.h"

class DiskImage {
public:
    // A disk of the format whose every byte is 0; with an error block, every
    // code 1 (read without error).
    DiskImage(const DiskFormat& format, bool errorBlock);
    // The image that bytes hold; none for a length that no format has.
    static std::optional<DiskImage> fromBytes(std::span<const uint8_t> bytes);
    // The image file's bytes: the sectors in index order, then the error
    // block where there is one (valid while the image lives).
    std::span<const uint8_t> bytes() const;

    const DiskFormat& format() const { return *format_; }
    // A sector of the disk (DiskFormat::onDisk).
    SectorBuffer& sector(TrackSector at);
    const SectorBuffer& sector(TrackSector at) const;
    // The sector of a 0-based index below the format's sector count.
    const SectorBuffer& sectorAt(int index) const { return storage_.at(static_cast<size_t>(index)); }
    bool hasErrorBlock() const { return errorBlock_; }
    // The stored code of a sector of the disk; none without an error block.
    std::optional<uint8_t> errorCode(TrackSector at) const;
    // Whether a drive reads the sector without a stored error: no error
    // block, or code 0 or 1 (a code of no drive error).
    bool readsClean(TrackSector at) const;

    bool operator==(const DiskImage&) const = default;

private:
    size_t indexOf(TrackSector at) const;
    uint8_t* errorCodes() { return reinterpret_cast<uint8_t*>(storage_.data()) + format_->plainLength(); }
    const uint8_t* errorCodes() const {
        return reinterpret_cast<const uint8_t*>(storage_.data()) + format_->plainLength();
    }

    const DiskFormat* format_;
    bool errorBlock_;
    // The image's bytes in one piece: the sectors, then (where there is
    // one) the error block in the sectors' room after them.
    std::vector<SectorBuffer> storage_;
};

// The sectors of an image in memory for the walks, read as ImageBytes
// reads them (a place behind the disk is 256 zero bytes). It reads the image
// as it is at each read: edits show at once.
class DiskImageSectors : public SectorSource {
public:
    explicit DiskImageSectors(const DiskImage& image) : image_(image) {}
    const DiskFormat& format() const override { return image_.format(); }
    SectorBuffer sector(int track, int sector) const override;
    using SectorSource::sector;

private:
    const DiskImage& image_;
};

// The sectors whose bytes differ between two images of one format, in disk
// order (by sector index).
std::vector<TrackSector> changedSectors(const DiskImage& before, const DiskImage& after);

// Every sector of a format, in disk order.
std::vector<TrackSector> sectorsInOrder(const DiskFormat& format);
