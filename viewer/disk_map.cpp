// tavik --map: the walks of every chain read by the map's rule, the cells
// of each sector, and the problem lines.
#include "disk_map.h"

#include "console/ansi.h"
#include "disk/bam.h"
#include "chain_problems.h"
#include "disk/directory.h"
#include "disk/errorcodes.h"
#include "disk/records.h"
#include "texts.h"

namespace {

enum class ChainKind { Header, Directory, File };

struct WalkedChain {
    ChainKind kind;
    std::vector<TrackSector> sectors;  // in chain order, each once
};

// A listed file's count of blocks beside the sectors its chains hold.
struct BlockTally {
    size_t chain;  // the file's own chain
    int listed;
    int held;
};

class DiskWalk {
public:
    DiskWalk(std::span<const uint8_t> image, const DiskFormat& format, Charset charset,
             std::span<const Chain* const> walked = {})
        : disk_(image, format), format_(format), charset_(charset), errorCodes_(disk_.errorCodes()), walked_(walked) {}

    DiskMap run() {
        const SectorBuffer header = disk_.sector(kHeaderSector);
        // The header is a chain of its one sector: its link is the
        // directory's start, not a next sector of its own.
        add(ChainKind::Header, PlainLine().add("the header"), {{kHeaderSector}, ChainEnd::LastSector, {}});
        const Directory directory = readDirectory(disk_, linkOf(header), LinkRule::OffDisk);
        add(ChainKind::Directory, PlainLine().add("the directory"), directory.chain);
        for (size_t i = 0; i < directory.entries.size(); ++i) addFile(directory.entries[i].entry, static_cast<int>(i));
        addBlockCounts();
        DiskMap map;
        map.blocks.assign(static_cast<size_t>(format_.sectorCount()), '.');
        const Bam bam(header, format_);
        placeSectors(bam, map);
        countTracks(bam);
        if (errorCodes_) {
            map.errors.emplace();
            for (int i = 0; i < format_.sectorCount(); ++i) {
                const std::optional<int> error = driveErrorOf(errorCodes_[i]);
                map.errors->push_back(errorCodes_[i] == 0 || error == 0 ? '.'
                                      : error                          ? static_cast<char>('0' + *error % 10)
                                                                       : '?');
            }
        }
        map.chains = std::move(names_);
        map.problems = std::move(problems_);
        return map;
    }

    // One file's chains and their problems, outside any map.
    FileProblems fileAlone(const DirectoryEntry& entry) {
        addFile(entry, 0);
        addBlockCounts();
        return {std::move(names_), std::move(problems_)};
    }

private:
    // A chain of the map, with its own problems: the stored errors it
    // crosses, then how it ends where that is wrong. A start on track 0 is
    // no chain: a file's own is still named (its block count names it),
    // any other adds nothing.
    size_t add(ChainKind kind, const PlainLine& name, const Chain& chain, int entry = -1, bool named = false) {
        if (chain.end == ChainEnd::None && !named) return 0;
        const size_t index = chains_.size();
        chains_.push_back({kind, chain.sectors});
        names_.push_back({name, entry});
        for (const ChainProblem& problem : chainProblems(chain, format_, errorCodes_))
            problems_.push_back({.kind = DiskProblemKind::Chain, .chains = {index}, .chain = problem});
        return index;
    }

    void addFile(const DirectoryEntry& entry, int index) {
        const PlainLine name = quotedName(entry, charset_);
        const auto i = static_cast<size_t>(index);
        const Chain data = i < walked_.size() ? *walked_[i] : walkChain(disk_, entry.first, LinkRule::OffDisk);
        const Chain side = sideSectorChain(disk_, entry, LinkRule::OffDisk);
        const size_t own = add(ChainKind::File, name, data, index, true);
        add(ChainKind::File, PlainLine(name).add(" (side sectors)"), side, index);
        tallies_.push_back({own, entry.blocks, static_cast<int>(data.sectors.size() + side.sectors.size())});
    }

    // After every chain's own problems: each file whose directory entry
    // lists another number of blocks than its chains hold.
    void addBlockCounts() {
        for (const BlockTally& tally : tallies_) {
            if (tally.listed == tally.held) continue;
            problems_.push_back({.kind = DiskProblemKind::BlockCount,
                                 .chains = {tally.chain},
                                 .listed = tally.listed,
                                 .held = tally.held});
        }
        tallies_.clear();
    }

    // A track the BAM does not cover (36 to 40 without an extension that
    // holds them) has cells of the chains alone, and no BAM problem.
    void placeSectors(const Bam& bam, DiskMap& map) {
        const size_t sectors = static_cast<size_t>(format_.sectorCount());
        // For each sector: how many chains hold it and the first of them;
        // only where two or more do, all of them.
        std::vector<uint32_t> holders(sectors, 0);
        std::vector<uint32_t> firstHolder(sectors, 0);
        bool shared = false;
        for (size_t c = 0; c < chains_.size(); ++c) {
            for (TrackSector at : chains_[c].sectors) {
                const auto i = static_cast<size_t>(format_.sectorIndex(at.track, at.sector));
                if (holders[i]++ == 0) firstHolder[i] = static_cast<uint32_t>(c);
                else shared = true;
            }
        }
        std::vector<std::vector<size_t>> sharers(shared ? sectors : 0);
        if (shared) {
            for (size_t c = 0; c < chains_.size(); ++c) {
                for (TrackSector at : chains_[c].sectors) {
                    const auto i = static_cast<size_t>(format_.sectorIndex(at.track, at.sector));
                    if (holders[i] >= 2) sharers[i].push_back(c);
                }
            }
        }
        for (int t = 1; t <= format_.trackCount(); ++t) {
            for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) {
                const TrackSector at{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
                const auto i = static_cast<size_t>(format_.sectorIndex(t, s));
                const bool known = bam.covers(t);
                const bool free = known && bam.marksFree(t, s);
                char& cell = map.blocks[i];
                if (holders[i] >= 2) {
                    cell = 'X';
                    problems_.push_back({.kind = DiskProblemKind::Shared, .chains = std::move(sharers[i]), .at = at});
                } else if (holders[i] == 1 && known && free) {
                    cell = '!';
                    problems_.push_back({.kind = DiskProblemKind::FreeInBam, .chains = {firstHolder[i]}, .at = at});
                } else if (holders[i] == 1) {
                    const ChainKind kind = chains_[firstHolder[i]].kind;
                    cell = kind == ChainKind::Header ? 'H' : kind == ChainKind::Directory ? 'D' : '#';
                } else if (known && !free) {
                    cell = 'u';
                    problems_.push_back({.kind = DiskProblemKind::UsedUnowned, .at = at});
                } else {
                    cell = '.';
                }
            }
        }
    }

    void countTracks(const Bam& bam) {
        for (int t = 1; t <= format_.trackCount() && bam.covers(t); ++t) {
            const int bits = bam.freeByBitmap(t);
            const int count = bam.freeCount(t);
            if (count == bits) continue;
            problems_.push_back({.kind = DiskProblemKind::BamCount, .track = t, .count = count, .bitmap = bits});
        }
    }

    ImageBytes disk_;
    const DiskFormat& format_;
    Charset charset_;
    const uint8_t* errorCodes_;
    std::span<const Chain* const> walked_;
    std::vector<WalkedChain> chains_;
    std::vector<MapChain> names_;  // beside chains_
    std::vector<BlockTally> tallies_;
    std::vector<DiskProblem> problems_;
};

const DiskFormat& formatOf(std::span<const uint8_t> image) {
    const std::optional<ImageLayout> layout = imageLayoutOf(static_cast<int32_t>(image.size()));
    return layout ? *layout->format : kStandardDisk;
}

// The colour of a cell: the N of ESC [ 3 N m, 0 for none.
int colourOf(char cell) {
    switch (cell) {
    case '#': return 2;
    case 'D':
    case 'H': return 6;
    case 'u': return 3;
    case '.': return 0;
    default: return 1;  // 'X', '!', an error's digit, '?'
    }
}

void appendMapLines(std::string& out, const std::vector<char>& cells, const DiskFormat& format, bool colour) {
    out += "    0         1         2\n";
    out += "    012345678901234567890\n";
    for (int t = 1; t <= format.trackCount(); ++t) {
        out += t < 10 ? " " : "";
        out += std::to_string(t) + "  ";
        const int n = DiskFormat::sectorsInTrack(t);
        const char* row = cells.data() + format.sectorIndex(t, 0);
        for (int s = 0; s < n;) {
            int e = s + 1;
            const int c = colour ? colourOf(row[s]) : 0;
            while (e < n && (colour ? colourOf(row[e]) : 0) == c) ++e;
            if (c != 0) out += ansi::foreground(c);
            out.append(row + s, static_cast<size_t>(e - s));
            if (c != 0) out += ansi::kResetAttributes;
            s = e;
        }
        out += '\n';
    }
}

}  // namespace

DiskMap mapDisk(std::span<const uint8_t> image, Charset charset, std::span<const Chain* const> fileChains) {
    const DiskFormat& format = formatOf(image);
    DiskMap map = DiskWalk(image, format, charset, fileChains).run();
    map.format = &format;
    return map;
}

FileProblems unmappedFileProblems(std::span<const uint8_t> image, const DirectoryEntry& entry, Charset charset) {
    return DiskWalk(image, formatOf(image), charset).fileAlone(entry);
}

std::vector<PlainLine> problemLines(const DiskMap& map) {
    std::vector<PlainLine> lines;
    for (const DiskProblem& problem : map.problems) lines.push_back(diskProblemLine(problem, map.chains));
    return lines;
}

std::string mapText(const DiskMap& map, const Glyphs& glyphs, bool colour) {
    std::string out;
    appendMapLines(out, map.blocks, *map.format, colour);
    if (map.errors) {
        out += "\nErrors:\n";
        appendMapLines(out, *map.errors, *map.format, colour);
    }
    out += '\n';
    for (const PlainLine& line : problemLines(map)) appendPlainLine(out, glyphs, line);
    const size_t n = map.problems.size();
    out += n == 0 ? std::string("No problems found.") : std::to_string(n) + (n == 1 ? " problem." : " problems.");
    out += '\n';
    return out;
}
