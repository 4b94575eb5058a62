#include "disk_map.h"

#include <cstdlib>
#include <deque>
#include <unistd.h>

#include "ansi.h"
#include "binary_file.h"
#include "records.h"
#include "screens.h"
#include "viewer.h"

namespace {

bool onDisk(TrackSector at) { return at.track >= 1 && at.track <= kTrackCount && at.sector < sectorsInTrack(at.track); }

std::string placeText(TrackSector at) { return std::to_string(at.track) + "/" + std::to_string(at.sector); }

enum class ChainKind { Header, Directory, File };

struct Chain {
    ChainKind kind;
    PlainLine name;
    std::vector<TrackSector> sectors;  // in chain order, each once
};

// A slot's name as the problem lines show it: its bytes up to the padding,
// as the catalogue shows them, in quotes.
PlainLine fileNameOf(const uint8_t* name, Charset charset) {
    size_t n = 0;
    while (n < kNameLength && name[n] != kNamePadding) ++n;
    PlainLine line;
    line.add("\"").add(convertName(name, n), charset).add("\"");
    return line;
}

class DiskWalk {
public:
    DiskWalk(std::span<const uint8_t> image, Charset charset) : image_(image), charset_(charset) {
        if (image.size() >= static_cast<size_t>(kErrorBlockImageLength)) errorCodes_ = image.data() + kPlainImageLength;
    }

    DiskMap run() {
        const SectorBuffer header = sectorAt(kHeaderSector);
        chains_.push_back({ChainKind::Header, PlainLine().add("the header"), {kHeaderSector}});
        const Chain* directory = walk(ChainKind::Directory, PlainLine().add("the directory"), linkOf(header));
        for (TrackSector at : directory ? directory->sectors : std::vector<TrackSector>{}) {
            const SectorBuffer sector = sectorAt(at);
            for (int slot = 1; slot <= kSlotsPerSector; ++slot) {
                const uint8_t* entry = sector.data() + slotOffset(slot);
                const uint8_t type = entry[entryField::kType];
                if (!isListedFileType(type)) continue;
                const PlainLine name = fileNameOf(entry + entryField::kName, charset_);
                walk(ChainKind::File, name, {entry[entryField::kFirstTrack], entry[entryField::kFirstSector]});
                if (isRelativeFileType(type))
                    walk(ChainKind::File, PlainLine(name).add(" (side sectors)"),
                         {entry[entryField::kSideSectorTrack], entry[entryField::kSideSectorSector]});
            }
        }
        DiskMap map;
        placeSectors(header, map);
        countTracks(header);
        if (errorCodes_) {
            map.errors.emplace();
            for (int i = 0; i < kSectorCount; ++i) {
                const uint8_t code = errorCodes_[i];
                (*map.errors)[static_cast<size_t>(i)] = code <= 1 ? '.' : code <= 11 ? static_cast<char>('0' + code - 2) : '?';
            }
        }
        problems_.swap(map.problems);
        return map;
    }

private:
    SectorBuffer sectorAt(TrackSector at) const {
        SectorBuffer out;
        const size_t from = static_cast<size_t>(kSectorSize) * static_cast<size_t>(sectorIndex(at.track, at.sector));
        std::copy_n(image_.data() + from, kSectorSize, out.begin());
        return out;
    }

    PlainLine& problem(const PlainLine& name, const std::string& what) {
        return problems_.emplace_back(name).add(what);
    }

    // The chain from start, with its own problem lines: the stored errors
    // it crosses, then how it ends where that is wrong. A start on track 0
    // gives no chain (nullptr).
    const Chain* walk(ChainKind kind, const PlainLine& name, TrackSector start) {
        if (start.track == 0) return nullptr;
        Chain& chain = chains_.emplace_back(Chain{kind, name, {}});
        if (!onDisk(start)) {
            problem(name, ": starts off the disk at " + placeText(start));
            return &chain;
        }
        std::vector<bool> seen(kSectorCount, false);
        std::string end;
        for (TrackSector at = start;;) {
            seen[static_cast<size_t>(sectorIndex(at.track, at.sector))] = true;
            chain.sectors.push_back(at);
            const TrackSector link = linkOf(sectorAt(at));
            if (link.track == 0) break;
            if (!onDisk(link)) {
                end = ": link at " + placeText(at) + " leads off the disk to " + placeText(link);
                break;
            }
            if (seen[static_cast<size_t>(sectorIndex(link.track, link.sector))]) {
                end = ": chain loops at " + placeText(at);
                break;
            }
            at = link;
        }
        if (errorCodes_) {
            for (TrackSector at : chain.sectors) {
                const uint8_t code = errorCodes_[sectorIndex(at.track, at.sector)];
                if (code >= 2 && code <= 11)
                    problem(name, ": crosses stored error " + std::to_string(code + 18) + " at " + placeText(at));
            }
        }
        if (!end.empty()) problem(name, end);
        return &chain;
    }

    void placeSectors(const SectorBuffer& header, DiskMap& map) {
        std::vector<std::vector<size_t>> chainsOf(kSectorCount);
        for (size_t c = 0; c < chains_.size(); ++c)
            for (TrackSector at : chains_[c].sectors) chainsOf[static_cast<size_t>(sectorIndex(at.track, at.sector))].push_back(c);
        for (int t = 1; t <= kTrackCount; ++t) {
            for (int s = 0; s < sectorsInTrack(t); ++s) {
                const TrackSector at{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
                const std::vector<size_t>& in = chainsOf[static_cast<size_t>(sectorIndex(t, s))];
                const bool free = bamMarksFree(header, t, s);
                char& cell = map.blocks[static_cast<size_t>(sectorIndex(t, s))];
                if (in.size() >= 2) {
                    cell = 'X';
                    PlainLine& line = problems_.emplace_back().add(placeText(at) + " in the chains of ");
                    for (size_t k = 0; k < in.size(); ++k) {
                        if (k > 0) line.add(k + 1 == in.size() ? " and " : ", ");
                        line.add(chains_[in[k]].name);
                    }
                } else if (in.size() == 1 && free) {
                    cell = '!';
                    problems_.emplace_back()
                        .add(placeText(at) + " in the chain of ")
                        .add(chains_[in[0]].name)
                        .add(", free in the BAM");
                } else if (in.size() == 1) {
                    const ChainKind kind = chains_[in[0]].kind;
                    cell = kind == ChainKind::Header ? 'H' : kind == ChainKind::Directory ? 'D' : '#';
                } else if (!free) {
                    cell = 'u';
                    problems_.emplace_back().add(placeText(at) + " marked used, in no chain");
                } else {
                    cell = '.';
                }
            }
        }
    }

    void countTracks(const SectorBuffer& header) {
        for (int t = 1; t <= kTrackCount; ++t) {
            int bits = 0;
            for (int s = 0; s < sectorsInTrack(t); ++s) bits += bamMarksFree(header, t, s) ? 1 : 0;
            const int count = bamFreeCount(header, t);
            if (count != bits)
                problems_.emplace_back().add("track " + std::to_string(t) + ": BAM counts " + std::to_string(count) +
                                             " free, its bitmap " + std::to_string(bits));
        }
    }

    std::span<const uint8_t> image_;
    Charset charset_;
    const uint8_t* errorCodes_ = nullptr;
    std::deque<Chain> chains_;  // a chain stays where it is while later ones are added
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

void appendMapLines(std::string& out, const std::array<char, kSectorCount>& cells, bool colour) {
    out += "    0         1         2\n";
    out += "    012345678901234567890\n";
    for (int t = 1; t <= kTrackCount; ++t) {
        out += t < 10 ? " " : "";
        out += std::to_string(t) + "  ";
        const int n = sectorsInTrack(t);
        const char* row = cells.data() + sectorIndex(t, 0);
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

DiskMap mapDisk(std::span<const uint8_t> image, Charset charset) { return DiskWalk(image, charset).run(); }

std::string mapText(const DiskMap& map, const Glyphs& glyphs, bool colour) {
    std::string out;
    appendMapLines(out, map.blocks, colour);
    if (map.errors) {
        out += "\nErrors:\n";
        appendMapLines(out, *map.errors, colour);
    }
    out += '\n';
    for (const PlainLine& line : map.problems) appendPlainLine(out, glyphs, line);
    const size_t n = map.problems.size();
    out += n == 0 ? std::string("No problems found.") : std::to_string(n) + (n == 1 ? " problem." : " problems.");
    out += '\n';
    return out;
}

int mapImages(const Invocation& invocation, const Glyphs& glyphs) {
    if (!invocation.has("map")) return -1;
    const Charset charset = charsetOf(invocation);
    const std::string when = invocation.has("color") ? invocation.value("color") : "auto";
    const char* noColor = std::getenv("NO_COLOR");
    const bool colour = when == "always" ||
                        (when == "auto" && ::isatty(STDOUT_FILENO) == 1 && (noColor == nullptr || *noColor == '\0'));
    return reportImages(invocation, glyphs, [&](NamedImage& image) {
        // The whole image in one read: the map is of one state of the file.
        std::vector<uint8_t> bytes(static_cast<size_t>(image.length));
        image.file.readInto(1, bytes.data(), bytes.size());
        const DiskMap map = mapDisk(bytes, charset);
        return ImageReport{mapText(map, glyphs, colour), !map.problems.empty()};
    });
}
