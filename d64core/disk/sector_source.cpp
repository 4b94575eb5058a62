// Sectors read from an image file or from an image's bytes in memory.
#include "disk/sector_source.h"

#include <algorithm>

#include "host/binary_file.h"

SectorBuffer ImageFile::sector(int track, int sector) const {
    SectorBuffer out{};
    BinaryFile file;
    file.openForReading(path_);
    // Past the disk's last sector (any sector of a track above the last):
    // no sector of the disk, and never the error block stored behind them.
    if (format_->sectorIndex(track, sector) < format_->sectorCount())
        file.readInto(format_->sectorPosition(track, sector), out.data(), out.size());
    file.close();
    return out;
}

ErrorBlock ImageFile::errorBlock() const {
    ErrorBlock out(static_cast<size_t>(format_->sectorCount()));
    BinaryFile file;
    file.openForReading(path_);
    file.readInto(format_->errorBlockPosition(), out.data(), out.size());
    file.close();
    return out;
}

SectorBuffer ImageBytes::sector(int track, int sector) const {
    SectorBuffer out;
    const int index = format_->sectorIndex(track, sector);
    const size_t from = static_cast<size_t>(kSectorSize) * static_cast<size_t>(std::max(index, 0));
    const size_t n = index < 0 || index >= format_->sectorCount() || from >= bytes_.size()
                         ? 0
                         : std::min<size_t>(kSectorSize, bytes_.size() - from);
    if (n > 0) std::copy_n(bytes_.begin() + static_cast<long>(from), n, out.begin());
    std::fill(out.begin() + static_cast<long>(n), out.end(), 0);
    return out;
}

const uint8_t* ImageBytes::errorCodes() const {
    return bytes_.size() >= static_cast<size_t>(format_->errorBlockLength()) ? bytes_.data() + format_->plainLength()
                                                                             : nullptr;
}
