// Sectors read from an image file or from an image's bytes in memory.
#include "disk/sector_source.h"

#include <algorithm>

#include "host/binary_file.h"

namespace {

// Past the disk's last sector (any sector of a track above the last) lies
// no sector of the disk, and never the error block stored behind them.
SectorBuffer sectorOf(BinaryFile& file, const DiskFormat& format, int track, int sector) {
    // Zeroed at the start because a place behind the disk returns it untouched.
    SectorBuffer out{};
    if (format.sectorIndex(track, sector) < format.sectorCount())
        file.readInto(format.sectorPosition(track, sector), out.data(), out.size());
    return out;
}

int32_t lengthOf(ImageLayout layout) {
    // The expected length includes the error block where the layout has one.
    return layout.errorBlock ? layout.format->errorBlockLength() : layout.format->plainLength();
}

}  // namespace

SectorBuffer ImageFile::sector(int track, int sector) const {
    // The temporary ImageBytes only views the held bytes; the sector is returned by value, so
    // nothing refers to the view afterwards.
    if (held_) return ImageBytes(*held_, *layout_.format).sector(track, sector);
    BinaryFile file;
    file.openForReading(path_);
    file.setCheckedLength(lengthOf(layout_));
    return sectorOf(file, *layout_.format, track, sector);
}

ErrorBlock ImageFile::errorBlock() const {
    ErrorBlock out(static_cast<size_t>(layout_.format->sectorCount()));
    if (held_) {
        // Held bytes too short for a whole error block give nullptr, and out then stays as it was
        // constructed.
        if (const uint8_t* codes = ImageBytes(*held_, *layout_.format).errorCodes())
            std::copy_n(codes, out.size(), out.begin());
        return out;
    }
    BinaryFile file;
    file.openForReading(path_);
    file.setCheckedLength(lengthOf(layout_));
    file.readInto(layout_.format->errorBlockPosition(), out.data(), out.size());
    return out;
}

SectorBuffer HeldImageFile::sector(int track, int sector) const { return sectorOf(*file_, *format_, track, sector); }

// This general way fetches a whole sector for two bytes; ImageBytes overrides it to read just
// those two.
TrackSector SectorSource::link(TrackSector at) const {
    const SectorBuffer bytes = sector(at);
    return {bytes[0], bytes[1]};
}

TrackSector ImageBytes::link(TrackSector at) const {
    const int index = format_->sectorIndex(at.track, at.sector);
    // A negative index is clamped before the conversion, which would otherwise turn it into a huge
    // offset; the test on the next line still sees the real index and rejects it.
    const size_t from = static_cast<size_t>(kSectorSize) * static_cast<size_t>(std::max(index, 0));
    if (index < 0 || index >= format_->sectorCount()) return {};
    // Each byte is checked on its own, so bytes that end between the two give the first one and a
    // 0.
    const auto byte = [&](size_t i) { return i < bytes_.size() ? bytes_[i] : uint8_t{0}; };
    return {byte(from), byte(from + 1)};
}

const uint8_t* ImageBytes::bytesInMemory(TrackSector at) const {
    const int index = format_->sectorIndex(at.track, at.sector);
    const size_t from = static_cast<size_t>(kSectorSize) * static_cast<size_t>(std::max(index, 0));
    // A sector only partly inside the bytes gives nullptr as well, since a caller would read past
    // the end; sector() returns such a sector padded with zeros.
    if (index < 0 || index >= format_->sectorCount() || from + kSectorSize > bytes_.size()) return nullptr;
    return bytes_.data() + from;
}

SectorBuffer ImageBytes::sector(int track, int sector) const {
    SectorBuffer out;
    const int index = format_->sectorIndex(track, sector);
    const size_t from = static_cast<size_t>(kSectorSize) * static_cast<size_t>(std::max(index, 0));
    // The count of bytes really present: with 1000 bytes held, index 3 starts at 768 and has 232,
    // leaving 24 to fill. Testing from against the size first keeps the subtraction from wrapping.
    const size_t n = index < 0 || index >= format_->sectorCount() || from >= bytes_.size()
                         ? 0
                         : std::min<size_t>(kSectorSize, bytes_.size() - from);
    if (n > 0) std::copy_n(bytes_.begin() + static_cast<long>(from), n, out.begin());
    // out starts uninitialised, so this fill also supplies the whole sector when n is 0.
    std::fill(out.begin() + static_cast<long>(n), out.end(), 0);
    return out;
}

const uint8_t* ImageBytes::errorCodes() const {
    // The size must cover sectors and codes together, so a block cut short counts as none. The
    // codes start right behind the sectors, at plainLength().
    return bytes_.size() >= static_cast<size_t>(format_->errorBlockLength()) ? bytes_.data() + format_->plainLength()
                                                                             : nullptr;
}
