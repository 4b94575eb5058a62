// An image's sectors and error block in memory, from bytes and to bytes.
#include "disk/disk_image.h"

#include <algorithm>

DiskImage::DiskImage(const DiskFormat& format, bool errorBlock)
    : format_(&format), sectors_(static_cast<size_t>(format.sectorCount()), SectorBuffer{}) {
    if (errorBlock) errors_.assign(static_cast<size_t>(format.sectorCount()), 1);
}

std::optional<DiskImage> DiskImage::fromBytes(std::span<const uint8_t> bytes) {
    const std::optional<ImageLayout> layout = imageLayoutOf(static_cast<int32_t>(bytes.size()));
    if (!layout) return std::nullopt;
    DiskImage image(*layout->format, layout->errorBlock);
    for (size_t i = 0; i < image.sectors_.size(); ++i)
        std::copy_n(bytes.begin() + static_cast<long>(i * kSectorSize), kSectorSize, image.sectors_[i].begin());
    if (layout->errorBlock)
        std::copy_n(bytes.begin() + layout->format->plainLength(), image.errors_.size(), image.errors_.begin());
    return image;
}

std::vector<uint8_t> DiskImage::bytes() const {
    std::vector<uint8_t> out;
    out.reserve(sectors_.size() * kSectorSize + errors_.size());
    for (const SectorBuffer& s : sectors_) out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), errors_.begin(), errors_.end());
    return out;
}

size_t DiskImage::indexOf(TrackSector at) const {
    return static_cast<size_t>(format_->sectorIndex(at.track, at.sector));
}

SectorBuffer& DiskImage::sector(TrackSector at) { return sectors_.at(indexOf(at)); }

const SectorBuffer& DiskImage::sector(TrackSector at) const { return sectors_.at(indexOf(at)); }

std::optional<uint8_t> DiskImage::errorCode(TrackSector at) const {
    if (errors_.empty()) return std::nullopt;
    return errors_.at(indexOf(at));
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
    for (TrackSector at : sectorsInOrder(before.format()))
        if (before.sector(at) != after.sector(at)) changed.push_back(at);
    return changed;
}
