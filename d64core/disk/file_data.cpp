// A file's data gathered along its chain.
#include "disk/file_data.h"

Chain walkFileData(const SectorSource& disk, TrackSector start, LinkRule rule,
                   const std::function<void(std::string_view bytes)>& data) {
    Chain chain;
    walkFileData(disk, start, rule, chain, data);
    return chain;
}

void walkFileData(const SectorSource& disk, TrackSector start, LinkRule rule, Chain& chain,
                  const std::function<void(std::string_view bytes)>& data) {
    walkChain(disk, start, rule, chain, [&](TrackSector, const SectorBuffer& sector) {
        constexpr size_t kDataStart = 2;
        const TrackSector link = linkOf(sector);
        const size_t end = link.track != 0 ? sector.size() : link.sector < kDataStart ? kDataStart : link.sector + size_t{1};
        data({reinterpret_cast<const char*>(sector.data()) + kDataStart, end - kDataStart});
    });
}

FileData readFileData(const SectorSource& disk, TrackSector start, LinkRule rule) {
    FileData file;
    file.chain = walkFileData(disk, start, rule, [&](std::string_view bytes) { file.bytes += bytes; });
    return file;
}
