// tavik --map: the walks of every chain read by the map's rule, the cells
// of each sector, and the problem lines.
#include "disk_map.h"

#include <cstdlib>
#include <deque>
#include <unistd.h>

#include "ansi.h"
#include "bam.h"
#include "chain_problems.h"
#include "directory.h"
#include "errorcodes.h"
#include "records.h"
#include "texts.h"

namespace {

enum class ChainKind { Header, Directory, File };

struct MapChain {
    ChainKind kind;
    PlainLine name;
    std::vector<TrackSector> sectors;  // in chain order, each once
};

class DiskWalk {
public:
    DiskWalk(std::span<const uint8_t> image, const DiskFormat& format, Charset charset)
        : disk_(image, format), format_(format), charset_(charset), errorCodes_(disk_.errorCodes()) {}

    DiskMap run() {
        const SectorBuffer header = disk_.sector(kHeaderSector);
        chains_.push_back({ChainKind::Header, PlainLine().add("the header"), {kHeaderSector}});
        const Directory directory = readDirectory(disk_, linkOf(header), LinkRule::OffDisk);
        add(ChainKind::Directory, PlainLine().add("the directory"), directory.chain);
        for (const ListedEntry& listed : directory.entries) {
            const PlainLine name = quotedName(listed.entry, charset_);
            add(ChainKind::File, name, walkChain(disk_, listed.entry.first, LinkRule::OffDisk));
            add(ChainKind::File, PlainLine(name).add(" (side sectors)"),
                sideSectorChain(disk_, listed.entry, LinkRule::OffDisk));
        }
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
        problems_.swap(map.problems);
        return map;
    }

private:
    // A chain of the map, with its own problem lines: the stored errors it
    // crosses, then how it ends where that is wrong. No chain (a start on
    // track 0) adds nothing.
    void add(ChainKind kind, const PlainLine& name, const Chain& chain) {
        if (chain.end == ChainEnd::None) return;
        chains_.push_back({kind, name, chain.sectors});
        for (const ChainProblem& problem : chainProblems(chain, format_, errorCodes_))
            problems_.push_back(problemLine(name, problem));
    }

    // A track the BAM does not cover (36 to 40 without an extension that
    // holds them) has cells of the chains alone, and no BAM problem.
    void placeSectors(const Bam& bam, DiskMap& map) {
        std::vector<std::vector<size_t>> chainsOf(static_cast<size_t>(format_.sectorCount()));
        for (size_t c = 0; c < chains_.size(); ++c)
            for (TrackSector at : chains_[c].sectors)
                chainsOf[static_cast<size_t>(format_.sectorIndex(at.track, at.sector))].push_back(c);
        for (int t = 1; t <= format_.trackCount(); ++t) {
            for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) {
                const TrackSector at{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
                const std::vector<size_t>& in = chainsOf[static_cast<size_t>(format_.sectorIndex(t, s))];
                const bool known = bam.covers(t);
                const bool free = known && bam.marksFree(t, s);
                char& cell = map.blocks[static_cast<size_t>(format_.sectorIndex(t, s))];
                if (in.size() >= 2) {
                    cell = 'X';
                    PlainLine& line = problems_.emplace_back().add(placeText(at) + " in the chains of ");
                    for (size_t k = 0; k < in.size(); ++k) {
                        if (k > 0) line.add(k + 1 == in.size() ? " and " : ", ");
                        line.add(chains_[in[k]].name);
                    }
                } else if (in.size() == 1 && known && free) {
                    cell = '!';
                    problems_.emplace_back()
                        .add(placeText(at) + " in the chain of ")
                        .add(chains_[in[0]].name)
                        .add(", free in the BAM");
                } else if (in.size() == 1) {
                    const ChainKind kind = chains_[in[0]].kind;
                    cell = kind == ChainKind::Header ? 'H' : kind == ChainKind::Directory ? 'D' : '#';
                } else if (known && !free) {
                    cell = 'u';
                    problems_.emplace_back().add(placeText(at) + " marked used, in no chain");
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
            if (count != bits)
                problems_.emplace_back().add("track " + std::to_string(t) + ": BAM counts " + std::to_string(count) +
                                             " free, its bitmap " + std::to_string(bits));
        }
    }

    ImageBytes disk_;
    const DiskFormat& format_;
    Charset charset_;
    const uint8_t* errorCodes_;
    std::deque<MapChain> chains_;  // a chain stays where it is while later ones are added
    std::vector<PlainLine> problems_;
};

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

DiskMap mapDisk(std::span<const uint8_t> image, Charset charset) {
    const std::optional<ImageLayout> layout = imageLayoutOf(static_cast<int32_t>(image.size()));
    DiskMap map = DiskWalk(image, layout ? *layout->format : kStandardDisk, charset).run();
    map.format = layout ? layout->format : &kStandardDisk;
    return map;
}

std::string mapText(const DiskMap& map, const Glyphs& glyphs, bool colour) {
    std::string out;
    appendMapLines(out, map.blocks, *map.format, colour);
    if (map.errors) {
        out += "\nErrors:\n";
        appendMapLines(out, *map.errors, *map.format, colour);
    }
    out += '\n';
    for (const PlainLine& line : map.problems) appendPlainLine(out, glyphs, line);
    const size_t n = map.problems.size();
    out += n == 0 ? std::string("No problems found.") : std::to_string(n) + (n == 1 ? " problem." : " problems.");
    out += '\n';
    return out;
}

int mapImages(const Invocation& invocation, const Glyphs& glyphs) {
    const Charset charset = charsetOf(invocation);
    const std::string when = invocation.has("color") ? invocation.value("color") : "auto";
    const char* noColor = std::getenv("NO_COLOR");
    const bool colour = when == "always" ||
                        (when == "auto" && ::isatty(STDOUT_FILENO) == 1 && (noColor == nullptr || *noColor == '\0'));
    return reportImages(invocation.operands(), glyphs, [&](NamedImage& image) {
        // The whole image in one read: the map is of one state of the file.
        std::vector<uint8_t> bytes(static_cast<size_t>(image.length));
        image.file.readInto(1, bytes.data(), bytes.size());
        const DiskMap map = mapDisk(bytes, charset);
        return ImageReport{mapText(map, glyphs, colour), !map.problems.empty()};
    });
}
