// A file's data gathered along its chain.
#include "file_data.h"

FileData readFileData(const SectorSource& disk, TrackSector start, LinkRule rule) {
    FileData file;
    file.chain = walkChain(disk, start, rule, [&](TrackSector, const SectorBuffer& sector) {
        constexpr size_t kDataStart = 2;
        const TrackSector link = linkOf(sector);
        // Link track 0 marks the last sector, and its link sector is the index of the last data
        // byte: 5 yields bytes 2 to 5, 0 or 1 yields none.
        const size_t end = link.track != 0 ? sector.size() : link.sector < kDataStart ? kDataStart : link.sector + size_t{1};
        file.bytes.append(reinterpret_cast<const char*>(sector.data()) + kDataStart, end - kDataStart);
    });
    return file;
}
