// The checks of a disk: the walks of every chain read by the map's rule, the cells
// of each sector, and the problems made from them.
#include "disk/disk_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "disk/bam.h"
#include "disk/chain_problems.h"
#include "disk/errorcodes.h"
#include "disk/records.h"

namespace {

// The sectors of the largest format (40 tracks).
constexpr size_t kMostSectors = 768;

// A set of sectors by sector index.
class SectorSet {
public:
    void add(size_t i) { words_[i / 64] |= uint64_t{1} << (i % 64); }
    bool has(size_t i) const { return (words_[i / 64] >> (i % 64) & 1) != 0; }
    size_t count() const {
        size_t n = 0;
        for (uint64_t w : words_) n += static_cast<size_t>(std::popcount(w));
        return n;
    }
    bool meets(const SectorSet& other) const {
        for (size_t k = 0; k < kWords; ++k)
            if ((words_[k] & other.words_[k]) != 0) return true;
        return false;
    }
    SectorSet operator|(const SectorSet& other) const {
        return combined(other, [](uint64_t a, uint64_t b) { return a | b; });
    }
    SectorSet operator&(const SectorSet& other) const {
        return combined(other, [](uint64_t a, uint64_t b) { return a & b; });
    }
    template <typename F> void forEach(F f) const {
        for (size_t k = 0; k < kWords; ++k)
            for (uint64_t w = words_[k]; w != 0; w &= w - 1) f(64 * k + static_cast<size_t>(std::countr_zero(w)));
    }

private:
    static constexpr size_t kWords = (kMostSectors + 63) / 64;
    template <typename Op> SectorSet combined(const SectorSet& other, Op op) const {
        SectorSet out;
        for (size_t k = 0; k < kWords; ++k) out.words_[k] = op(words_[k], other.words_[k]);
        return out;
    }
    std::array<uint64_t, kWords> words_{};
};

// The map's walk from one start, which every chain of the map that starts
// there shares (a chain is a function of its start).
struct MapWalk {
    bool header = false;  // the header's chain of its one sector, whose link is no next sector
    SectorSet held;
    uint32_t sectors = 0;
    size_t problemCount = 0;
    // Its problems, kept where it crosses no stored error (then only how it
    // ends, if that is wrong), as a range of the map's table of them; where
    // it does, they are walked again when they are shown.
    bool kept = true;
    uint32_t firstKept = 0;
    uint32_t keptCount = 0;
    // The chains that share it, and the first of them in the map's order
    // (one more than a problem names, for a file that leaves out its own).
    uint32_t users = 0;
    std::array<uint32_t, kNamedChains + 1> firstUsers{};
};

struct WalkedChain {
    MapChain what;
    TrackSector start;
    int32_t walk = -1;  // none: a start on track 0 or off the disk
};

struct MapFile {
    uint32_t chain;     // its own chain in the map's list
    int32_t side = -1;  // its side sectors', if any
};

// For each sector, how many chains hold it and the first of them.
struct SectorHolders {
    uint32_t count = 0;
    uint32_t first = 0;  // the first of them in the map's order
};

}  // namespace

struct MapChains {
    const DiskFormat* format = &kStandardDisk;
    // The image's bytes: a chain that crosses stored errors is walked again
    // from them when its problems are shown.
    std::span<const uint8_t> image;
    std::vector<DirectoryEntry> entries;
    std::vector<WalkedChain> chains;
    std::vector<MapWalk> walks;
    std::vector<ChainProblem> keptProblems;  // the walks' kept problems, a range each
    std::vector<MapFile> files;  // beside entries
    std::vector<SectorHolders> holders;  // by sector index
    SectorSet shared;  // the sectors in two or more chains
    size_t freeCells = 0;  // the sectors of one chain that the BAM has free ('!')
    std::vector<DiskProblem> bamCounts;
    // A chain and its problems as they are walked, one after another (and
    // again when the problems of one that crosses stored errors are shown).
    mutable Chain walked;
    mutable std::vector<ChainProblem> walkProblems;
    mutable std::vector<uint32_t> sharing;  // a file's sharing chains, as they are gathered
    Directory directory;  // as the map's walk reads it

    // Emptied for the next image, the room of every table kept.
    void clear() {
        entries.clear();
        chains.clear();
        walks.clear();
        keptProblems.clear();
        files.clear();
        holders.clear();
        shared = {};
        freeCells = 0;
        bamCounts.clear();
    }
};

namespace {

const uint8_t* errorCodesOf(const MapChains& m) {
    return ImageBytes(m.image, *m.format).errorCodes();
}

const MapChain& nameOf(const MapChains& m, size_t chain) { return m.chains[chain].what; }

uint32_t sectorsOf(const MapChains& m, int32_t chain) {
    if (chain < 0) return 0;
    const int32_t walk = m.chains[static_cast<size_t>(chain)].walk;
    return walk < 0 ? 0 : m.walks[static_cast<size_t>(walk)].sectors;
}

const SectorSet& heldBy(const MapChains& m, int32_t chain) {
    static const SectorSet kNone;
    if (chain < 0) return kNone;
    const int32_t walk = m.chains[static_cast<size_t>(chain)].walk;
    return walk < 0 ? kNone : m.walks[static_cast<size_t>(walk)].held;
}

void headerChain(Chain& chain) {
    chain.sectors.assign(1, kHeaderSector);
    chain.end = ChainEnd::LastSector;
    chain.offDisk = {};
}

// Fills a map's chains: each start walked once, however many chains start
// there.
class ChainWalker {
public:
    explicit ChainWalker(MapChains& m) : m_(m), disk_(m.image, *m.format) { walkAt_.fill(-1); }

    // The header is a chain of its one sector: its link is the directory's
    // start, not a next sector of its own.
    void addHeader() {
        headerChain(m_.walked);
        m_.chains.push_back({{ChainRole::Header}, kHeaderSector, addWalk(m_.walked, true)});
    }

    // A chain that starts on track 0 is no chain: a file's own is still
    // named (its block count names it), any other adds nothing. walked:
    // the chain from start, where it was walked already.
    int32_t add(ChainRole role, TrackSector start, int32_t entry, const Chain* walked = nullptr) {
        if (start.track == 0 && role != ChainRole::File) return -1;
        MapChain what{role, entry};
        if (entry >= 0) what.name = m_.entries[static_cast<size_t>(entry)].name;
        m_.chains.push_back({what, start, walkFrom(start, walked)});
        return static_cast<int32_t>(m_.chains.size() - 1);
    }

    void addFile(const DirectoryEntry& entry) {
        const auto index = static_cast<int32_t>(m_.entries.size());
        m_.entries.push_back(entry);
        const int32_t own = add(ChainRole::File, entry.first, index);
        const int32_t side =
            isRelativeFileType(entry.type) ? add(ChainRole::SideSectors, entry.sideSectors, index) : -1;
        m_.files.push_back({static_cast<uint32_t>(own), side});
    }

private:
    int32_t walkFrom(TrackSector start, const Chain* walked) {
        if (!m_.format->onDisk(start)) return -1;
        int32_t& at = walkAt_[static_cast<size_t>(m_.format->sectorIndex(start.track, start.sector))];
        if (at >= 0) return at;
        if (!walked) walkChain(disk_, start, LinkRule::OffDisk, m_.walked);
        at = addWalk(walked ? *walked : m_.walked, false);
        return at;
    }

    int32_t addWalk(const Chain& chain, bool header) {
        MapWalk& walk = m_.walks.emplace_back();
        walk.header = header;
        for (TrackSector at : chain.sectors)
            walk.held.add(static_cast<size_t>(m_.format->sectorIndex(at.track, at.sector)));
        walk.sectors = static_cast<uint32_t>(chain.sectors.size());
        std::vector<ChainProblem>& problems = m_.walkProblems;
        problems.clear();
        appendChainProblems(problems, chain, *m_.format, disk_.errorCodes());
        walk.problemCount = problems.size();
        walk.kept = std::none_of(problems.begin(), problems.end(), [](const ChainProblem& p) {
            return p.kind == ChainProblemKind::CrossesError;
        });
        if (walk.kept) {
            walk.firstKept = static_cast<uint32_t>(m_.keptProblems.size());
            walk.keptCount = static_cast<uint32_t>(problems.size());
            m_.keptProblems.insert(m_.keptProblems.end(), problems.begin(), problems.end());
        }
        return static_cast<int32_t>(m_.walks.size() - 1);
    }

    MapChains& m_;
    ImageBytes disk_;
    std::array<int32_t, kMostSectors> walkAt_;  // by the start's sector index
};

// The sectors' holders and cells, and the BAM's own problems. A track the
// BAM does not cover (36 to 40 without an extension that holds them) has
// cells of the chains alone, and no BAM problem.
void placeSectors(MapChains& m, const Bam& bam, DiskMap& map) {
    const size_t sectors = static_cast<size_t>(m.format->sectorCount());
    m.holders.assign(sectors, {});
    for (size_t c = 0; c < m.chains.size(); ++c) {
        if (m.chains[c].walk < 0) continue;
        MapWalk& walk = m.walks[static_cast<size_t>(m.chains[c].walk)];
        if (walk.users < walk.firstUsers.size()) walk.firstUsers[walk.users] = static_cast<uint32_t>(c);
        ++walk.users;
        walk.held.forEach([&](size_t i) {
            SectorHolders& h = m.holders[i];
            if (h.count++ == 0) h.first = static_cast<uint32_t>(c);
        });
    }
    map.blocks.assign(sectors, '.');
    for (int t = 1; t <= m.format->trackCount(); ++t) {
        const bool known = bam.covers(t);
        const uint32_t freeMask = known ? bam.entry(t).freeMask() : 0;
        const auto first = static_cast<size_t>(m.format->sectorIndex(t, 0));
        const int count = DiskFormat::sectorsInTrack(t);
        const SectorHolders* holders = m.holders.data() + first;
        char* cells = map.blocks.data() + first;
        for (int s = 0; s < count; ++s) {
            const bool free = (freeMask >> s & 1) != 0;
            const SectorHolders& h = holders[s];
            char& cell = cells[s];
            if (h.count == 0) {
                if (known && !free) {
                    cell = 'u';
                    ++map.problemCount;
                }
            } else if (h.count >= 2) {
                cell = 'X';
                m.shared.add(first + static_cast<size_t>(s));
                ++map.problemCount;
            } else if (known && free) {
                cell = '!';
                ++m.freeCells;
                ++map.problemCount;
            } else {
                const ChainRole role = m.chains[h.first].what.role;
                cell = role == ChainRole::Header ? 'H' : role == ChainRole::Directory ? 'D' : '#';
            }
        }
    }
    for (int t = 1; t <= m.format->trackCount() && bam.covers(t); ++t) {
        const int bits = bam.freeByBitmap(t);
        const int count = bam.freeCount(t);
        if (count == bits) continue;
        m.bamCounts.push_back({.kind = DiskProblemKind::BamCount, .track = t, .count = count, .bitmap = bits});
    }
}

size_t chainProblemCount(const MapChains& m, const WalkedChain& chain) {
    if (chain.walk >= 0) return m.walks[static_cast<size_t>(chain.walk)].problemCount;
    return chain.start.track == 0 ? 0 : 1;
}

bool blockCountDiffers(const MapChains& m, size_t file) {
    const MapFile& f = m.files[file];
    return m.entries[file].blocks != sectorsOf(m, static_cast<int32_t>(f.chain)) + sectorsOf(m, f.side);
}

void chainProblemsOf(const MapChains& m, int32_t chain, const ProblemVisitor& each) {
    if (chain < 0) return;
    const WalkedChain& c = m.chains[static_cast<size_t>(chain)];
    if (c.walk < 0 && c.start.track == 0) return;
    const auto show = [&](const ChainProblem& problem) {
        each({.kind = DiskProblemKind::Chain, .about = c.what, .chain = problem});
    };
    if (c.walk < 0) return show({ChainProblemKind::StartsOffDisk, c.start, {}});
    const MapWalk& walk = m.walks[static_cast<size_t>(c.walk)];
    if (walk.kept) {
        for (uint32_t k = 0; k < walk.keptCount; ++k) show(m.keptProblems[walk.firstKept + k]);
        return;
    }
    const ImageBytes disk(m.image, *m.format);
    if (walk.header)
        headerChain(m.walked);
    else
        walkChain(disk, c.start, LinkRule::OffDisk, m.walked);
    m.walkProblems.clear();
    appendChainProblems(m.walkProblems, m.walked, *m.format, disk.errorCodes());
    for (const ChainProblem& problem : m.walkProblems) show(problem);
}

void blockCountOf(const MapChains& m, size_t file, const ProblemVisitor& each) {
    if (!blockCountDiffers(m, file)) return;
    const MapFile& f = m.files[file];
    each({.kind = DiskProblemKind::BlockCount,
          .about = nameOf(m, f.chain),
          .listed = m.entries[file].blocks,
          .held = static_cast<int>(sectorsOf(m, static_cast<int32_t>(f.chain)) + sectorsOf(m, f.side))});
}

TrackSector placeOf(const DiskFormat& format, size_t index) {
    int t = 1;
    int first = 0;
    while (t < format.trackCount() && first + DiskFormat::sectorsInTrack(t) <= static_cast<int>(index))
        first += DiskFormat::sectorsInTrack(t++);
    return {static_cast<uint8_t>(t), static_cast<uint8_t>(static_cast<int>(index) - first)};
}

DiskProblem sharedSector(const MapChains& m, size_t index) {
    const SectorHolders& h = m.holders[index];
    DiskProblem problem{.kind = DiskProblemKind::Shared, .at = placeOf(*m.format, index)};
    const size_t named = std::min<size_t>(h.count, kNamedChains);
    // The first holders in the map's order, found again (a shared sector is rare).
    for (size_t c = h.first; c < m.chains.size() && problem.chains.size() < named; ++c)
        if (heldBy(m, static_cast<int32_t>(c)).has(index)) problem.chains.push_back(nameOf(m, c));
    problem.others = h.count - named;
    return problem;
}

DiskProblem freeInBam(const MapChains& m, size_t index) {
    return {.kind = DiskProblemKind::FreeInBam, .about = nameOf(m, m.holders[index].first),
            .at = placeOf(*m.format, index)};
}

// The one problem of a file's sectors that other chains hold too: how many
// there are, and the chains but the file's own that hold them.
DiskProblem sharesSectors(const MapChains& m, size_t file, const SectorSet& sharedSectors) {
    const uint32_t own = m.files[file].chain;
    size_t holding = 0;
    std::vector<uint32_t>& first = m.sharing;
    first.clear();
    for (const MapWalk& walk : m.walks) {
        if (walk.users == 0 || !walk.held.meets(sharedSectors)) continue;
        holding += walk.users;
        first.insert(first.end(), walk.firstUsers.begin(),
                     walk.firstUsers.begin() + std::min<size_t>(walk.users, walk.firstUsers.size()));
    }
    if (heldBy(m, static_cast<int32_t>(own)).meets(sharedSectors)) --holding;
    std::sort(first.begin(), first.end());
    std::erase(first, own);
    first.resize(std::min(first.size(), kNamedChains));
    DiskProblem problem{.kind = DiskProblemKind::SharesSectors,
                        .about = nameOf(m, own),
                        .others = holding - first.size(),
                        .count = static_cast<int>(sharedSectors.count())};
    for (uint32_t chain : first) problem.chains.push_back(nameOf(m, chain));
    return problem;
}

// Whether one of the eight cells from `cells` is a problem's: 'X', '!'
// or 'u'. A byte equal to c leaves a zero byte in the word xor c in every
// byte, whose high bit the subtraction sets (others may be set only above
// a zero byte, so none is set where there is none).
bool problemCellIn(const char* cells) {
    constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    uint64_t eight;
    std::memcpy(&eight, cells, sizeof eight);
    const auto zeroByte = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    return (zeroByte(eight ^ (kOnes * 'X')) | zeroByte(eight ^ (kOnes * '!')) | zeroByte(eight ^ (kOnes * 'u'))) != 0;
}

const DiskFormat& formatOf(std::span<const uint8_t> image) {
    const std::optional<ImageLayout> layout = imageLayoutOf(static_cast<int32_t>(image.size()));
    return layout ? *layout->format : kStandardDisk;
}

// reuse: the tables of an earlier map that nothing else holds, emptied.
std::shared_ptr<MapChains> chainsOf(std::span<const uint8_t> image, const DiskFormat& format,
                                    std::shared_ptr<MapChains> reuse = nullptr) {
    std::shared_ptr<MapChains> m = reuse && reuse.use_count() == 1 ? std::move(reuse) : std::make_shared<MapChains>();
    m->clear();
    m->format = &format;
    if (static_cast<size_t>(m->format->sectorCount()) > kMostSectors)
        throw std::logic_error("a format with more sectors than a map holds");
    m->image = image;
    return m;
}

}  // namespace

DiskMap mapDisk(std::span<const uint8_t> image) { return mapDisk(image, formatOf(image)); }

DiskMap mapDisk(std::span<const uint8_t> image, const DiskFormat& format) {
    DiskMap map;
    mapDisk(image, format, map);
    return map;
}

void mapDisk(std::span<const uint8_t> image, const DiskFormat& format, DiskMap& map) {
    const std::shared_ptr<MapChains> m = chainsOf(image, format, std::move(map.chains));
    ChainWalker walker(*m);
    const ImageBytes disk(m->image, *m->format);
    const SectorBuffer header = disk.sector(kHeaderSector);
    walker.addHeader();
    readDirectory(disk, directoryStart(header), LinkRule::OffDisk, m->directory);
    walker.add(ChainRole::Directory, directoryStart(header), -1, &m->directory.chain);
    for (const ListedEntry& listed : m->directory.entries) walker.addFile(listed.entry);

    map.format = m->format;
    map.problemCount = 0;
    map.mappedEntries = m->entries.size();
    placeSectors(*m, Bam(header, *m->format), map);
    for (const WalkedChain& chain : m->chains) map.problemCount += chainProblemCount(*m, chain);
    for (size_t f = 0; f < m->files.size(); ++f) map.problemCount += blockCountDiffers(*m, f) ? 1 : 0;
    map.problemCount += m->bamCounts.size();
    if (const uint8_t* codes = errorCodesOf(*m)) {
        if (!map.errors) map.errors.emplace();
        map.errors->clear();
        for (int i = 0; i < m->format->sectorCount(); ++i) {
            const std::optional<int> error = driveErrorOf(codes[i]);
            map.errors->push_back(codes[i] == 0 || error == 0 ? '.'
                                  : error                   ? static_cast<char>('0' + *error % 10)
                                                            : '?');
        }
    } else {
        map.errors.reset();
    }
    map.chains = m;
}

void forEachProblem(const DiskMap& map, const ProblemVisitor& each) {
    const MapChains& m = *map.chains;
    for (size_t c = 0; c < m.chains.size(); ++c) chainProblemsOf(m, static_cast<int32_t>(c), each);
    for (size_t f = 0; f < m.files.size(); ++f) blockCountOf(m, f, each);
    const size_t cells = map.blocks.size();
    for (size_t i = 0; i < cells; ++i) {
        // Eight cells at a time passed over where none of them is a
        // problem's, as most are not.
        if (i % 8 == 0 && cells - i >= 8 && !problemCellIn(map.blocks.data() + i)) {
            i += 7;
            continue;
        }
        switch (map.blocks[i]) {
        case 'X': each(sharedSector(m, i)); break;
        case '!': each(freeInBam(m, i)); break;
        case 'u': each({.kind = DiskProblemKind::UsedUnowned, .at = placeOf(*m.format, i)}); break;
        default: break;
        }
    }
    for (const DiskProblem& problem : m.bamCounts) each(problem);
}

void forEachFileProblem(const DiskMap& map, size_t entry, const ProblemVisitor& each) {
    const MapChains& m = *map.chains;
    const MapFile& file = m.files.at(entry);
    chainProblemsOf(m, static_cast<int32_t>(file.chain), each);
    chainProblemsOf(m, file.side, each);
    blockCountOf(m, entry, each);
    const SectorSet mine = heldBy(m, static_cast<int32_t>(file.chain)) | heldBy(m, file.side);
    // Where no sector is free in the BAM, only the shared ones are
    // problems, of which the first names them all: the file's sectors need
    // not be visited one by one.
    if (m.freeCells == 0) {
        if (mine.meets(m.shared)) each(sharesSectors(m, entry, mine & m.shared));
        return;
    }
    bool sharesShown = false;
    mine.forEach([&](size_t i) {
        if (map.blocks[i] == '!') each(freeInBam(m, i));
        if (map.blocks[i] != 'X' || sharesShown) return;
        each(sharesSectors(m, entry, mine & m.shared));
        sharesShown = true;
    });
}

std::vector<DiskProblem> unmappedFileProblems(std::span<const uint8_t> image, const DirectoryEntry& entry) {
    const std::shared_ptr<MapChains> m = chainsOf(image, formatOf(image));
    ChainWalker(*m).addFile(entry);
    std::vector<DiskProblem> problems;
    const ProblemVisitor keep = [&](const DiskProblem& problem) { problems.push_back(problem); };
    chainProblemsOf(*m, static_cast<int32_t>(m->files[0].chain), keep);
    chainProblemsOf(*m, m->files[0].side, keep);
    blockCountOf(*m, 0, keep);
    return problems;
}

