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
    const auto share = [&](const uint8_t* sector) {
        constexpr size_t kDataStart = 2;
        const TrackSector link{sector[0], sector[1]};
        const size_t end = link.track != 0 ? kSectorSize : link.sector < kDataStart ? kDataStart : link.sector + size_t{1};
        data({reinterpret_cast<const char*>(sector) + kDataStart, end - kDataStart});
    };
    if (!disk.inMemory()) {
        walkChain(disk, start, rule, chain, [&](TrackSector, const SectorBuffer& sector) { share(sector.data()); });
        return;
    }
    // In memory: the chain by its links, then each sector's bytes where they
    // lie (a sector the bytes hold only part of, copied).
    walkChain(disk, start, rule, chain);
    for (TrackSector at : chain.sectors) {
        if (const uint8_t* bytes = disk.bytesInMemory(at)) {
            share(bytes);
        } else {
            const SectorBuffer copy = disk.sector(at);
            share(copy.data());
        }
    }
}

FileData readFileData(const SectorSource& disk, TrackSector start, LinkRule rule) {
    FileData file;
    file.chain = walkFileData(disk, start, rule, [&](std::string_view bytes) { file.bytes += bytes; });
    return file;
}
