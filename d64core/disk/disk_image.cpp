// An image's sectors and error block in memory, from bytes and to bytes.
#include "disk/disk_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The sectors that hold an image of the format: its own, and room for its
// error block behind them.
size_t storageSectors(const DiskFormat& format, bool errorBlock) {
    // One byte of the error block stands for one sector, so the block's length in sectors is
    // rounded up: 683 codes make (683 + 255) / 256 = 3 sectors, and the storage then has 686.
    const size_t sectors = static_cast<size_t>(format.sectorCount());
    return errorBlock ? sectors + (sectors + kSectorSize - 1) / kSectorSize : sectors;
}

}  // namespace

DiskImage::DiskImage(const DiskFormat& format, bool errorBlock)
    : format_(&format), errorBlock_(errorBlock), storage_(storageSectors(format, errorBlock), SectorBuffer{}) {
    // The storage starts as zeros, so the codes have to be set to 1 here. The rest of the last
    // sector behind them stays 0.
    if (errorBlock) std::fill_n(errorCodes(), format.sectorCount(), uint8_t{1});
}

std::optional<DiskImage> DiskImage::fromBytes(std::span<const uint8_t> bytes) {
    const std::optional<ImageLayout> layout = imageLayoutOf(static_cast<int32_t>(bytes.size()));
    if (!layout) return std::nullopt;
    DiskImage image(*layout->format, layout->errorBlock);
    // The layout was found from this very length, so the bytes fit the storage. They overwrite the
    // codes the constructor set but not the unused tail, which stays 0: operator== compares the
    // whole storage, tail included.
    std::memcpy(image.storage_.data(), bytes.data(), bytes.size());
    return image;
}

std::span<const uint8_t> DiskImage::bytes() const {
    // The storage can be longer than the image, as the error block is rounded up to whole sectors,
    // so the length comes from the format.
    const int32_t length = errorBlock_ ? format_->errorBlockLength() : format_->plainLength();
    return {reinterpret_cast<const uint8_t*>(storage_.data()), static_cast<size_t>(length)};
}

size_t DiskImage::indexOf(TrackSector at) const {
    const int index = format_->sectorIndex(at.track, at.sector);
    // Only the index is checked, not the sector against its track: a sector number too high for
    // its track reaches a sector of a later track, and it throws only when the index leaves the
    // disk.
    if (index < 0 || index >= format_->sectorCount()) throw std::out_of_range("a sector off the disk");
    return static_cast<size_t>(index);
}

SectorBuffer& DiskImage::sector(TrackSector at) { return storage_[indexOf(at)]; }

const SectorBuffer& DiskImage::sector(TrackSector at) const { return storage_[indexOf(at)]; }

std::optional<uint8_t> DiskImage::errorCode(TrackSector at) const {
    // Without an error block the place is not looked at, so even one off the disk gives none; with
    // a block, indexOf throws for it.
    if (!errorBlock_) return std::nullopt;
    return errorCodes()[indexOf(at)];
}

bool DiskImage::readsClean(TrackSector at) const {
    const std::optional<uint8_t> code = errorCode(at);
    return !code || *code <= 1;
}

SectorBuffer DiskImageSectors::sector(int track, int sector) const {
    const DiskFormat& format = image_.format();
    const int index = format.sectorIndex(track, sector);
    // A sector number beyond its track counts on into the next tracks, as
    // the index does.
    if (index < 0 || index >= format.sectorCount()) return SectorBuffer{};
    return image_.sectorAt(index);
}

std::vector<TrackSector> sectorsInOrder(const DiskFormat& format) {
    std::vector<TrackSector> out;
    for (int t = 1; t <= format.trackCount(); ++t)
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s)
            out.push_back({static_cast<uint8_t>(t), static_cast<uint8_t>(s)});
    return out;
}

std::vector<TrackSector> changedSectors(const DiskImage& before, const DiskImage& after) {
    std::vector<TrackSector> changed;
    // The places come from the format of before, so an after with fewer sectors would make
    // sector() throw. Differing error codes are not reported.
    for (TrackSector at : sectorsInOrder(before.format()))
        if (before.sector(at) != after.sector(at)) changed.push_back(at);
    return changed;
}
