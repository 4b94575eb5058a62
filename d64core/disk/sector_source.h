// Where the sectors of an image come from: the image file, opened, read
// and closed again for each sector (what the screens read, so that no file
// stays open while a person looks), the image file held open (read a
// sector at a time as the screens read it), or the image held in memory
// from one read (one state of the file).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/binary_file.h"
#include "disk/disk_format.h"

class SectorSource {
public:
    virtual ~SectorSource() = default;
    virtual const DiskFormat& format() const = 0;
    // The sector at track and sector (tracks from 1, sectors from 0, a
    // sector number above the track's highest counting on into the next
    // track). A place whose index lies behind the disk's last sector is on
    // no disk: 256 zero bytes, never the error block stored behind them.
    // Failures of the file are RunErrors of the file layer.
    virtual SectorBuffer sector(int track, int sector) const = 0;
    SectorBuffer sector(TrackSector at) const { return sector(at.track, at.sector); }
    // The sector's first two bytes, its link: what a walk that keeps no
    // bytes reads (a source in memory reads them where they lie).
    virtual TrackSector link(TrackSector at) const;
    // The sector's 256 bytes where they lie whole in memory, for a walk that
    // reads them in place; nullptr where the source reads them from a file
    // (or holds only part of them).
    virtual const uint8_t* bytesInMemory(TrackSector) const { return nullptr; }
    // Whether bytesInMemory finds every sector of the disk that the source holds.
    virtual bool inMemory() const { return false; }
};

// An image's D64 bytes kept in memory for the whole run where the file
// opened is not itself the image and cannot be read again sector by sector
// (a member of an archive, a disk decoded from its GCR tracks): the
// sectors, then the error block where the layout has one.
using HeldBytes = std::shared_ptr<const std::vector<uint8_t>>;

// The image file at path, of the layout its length gave when the run
// began: each sector read on its own, the file opened read-only and closed
// again (also for a place behind the disk, so that a removed image fails at
// once). A sector or error block that the layout has and the file no longer
// holds is RunError InputPastEndOfFile; an image without error block reads
// its codes as 0. That the image is a regular file is checked once, when a
// run begins, not at each read. Given held bytes, it reads them instead and
// never opens path.
class ImageFile : public SectorSource {
public:
    ImageFile(std::string path, ImageLayout layout, HeldBytes held = {})
        : path_(std::move(path)), layout_(layout), held_(std::move(held)) {}
    const DiskFormat& format() const override { return *layout_.format; }
    SectorBuffer sector(int track, int sector) const override;
    using SectorSource::sector;
    // The error block behind the sectors, one code per sector, in one read.
    ErrorBlock errorBlock() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ImageLayout layout_;
    HeldBytes held_;
};

// An image file that its opener holds open with its checked length (see
// ImageLoader): each sector one read of it, as ImageFile reads them.
class HeldImageFile : public SectorSource {
public:
    HeldImageFile(BinaryFile& file, const DiskFormat& format) : file_(&file), format_(&format) {}
    const DiskFormat& format() const override { return *format_; }
    SectorBuffer sector(int track, int sector) const override;
    using SectorSource::sector;

private:
    BinaryFile* file_;
    const DiskFormat* format_;
};

// An image's bytes in memory (the sectors, and the error block where the
// image has one; bytes behind their end read as 0).
class ImageBytes : public SectorSource {
public:
    ImageBytes(std::span<const uint8_t> bytes, const DiskFormat& format) : bytes_(bytes), format_(&format) {}
    const DiskFormat& format() const override { return *format_; }
    SectorBuffer sector(int track, int sector) const override;
    using SectorSource::sector;
    TrackSector link(TrackSector at) const override;
    const uint8_t* bytesInMemory(TrackSector at) const override;
    bool inMemory() const override { return true; }
    // The stored codes, one per sector in index order; nullptr where the
    // bytes hold no error block.
    const uint8_t* errorCodes() const;

private:
    std::span<const uint8_t> bytes_;
    const DiskFormat* format_;
};
