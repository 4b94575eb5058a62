// The lines of the checks of a disk.
#include "modes/problem_lines.h"

#include <string>

#include "console/ansi.h"
#include "viewer_texts.h"

std::string placeText(TrackSector at) { return std::to_string(at.track) + "/" + std::to_string(at.sector); }

PlainLine quotedName(const std::array<uint8_t, kNameLength>& name, Charset charset) {
    const std::string bytes = nameBytes(name);
    PlainLine line;
    line.add("\"").add(convertName(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), charset).add("\"");
    return line;
}

PlainLine quotedName(const DirectoryEntry& entry, Charset charset) { return quotedName(entry.name, charset); }

PlainLine chainName(const MapChain& chain, Charset charset) {
    switch (chain.role) {
    case ChainRole::Header: return PlainLine().add("the header");
    case ChainRole::Directory: return PlainLine().add("the directory");
    case ChainRole::File: return quotedName(chain.name, charset);
    case ChainRole::SideSectors: return quotedName(chain.name, charset).add(" (side sectors)");
    }
    return {};
}

PlainLine problemLine(const PlainLine& name, const ChainProblem& problem) {
    PlainLine line(name);
    switch (problem.kind) {
    case ChainProblemKind::StartsOffDisk: return line.add(": starts off the disk at " + placeText(problem.at));
    case ChainProblemKind::CrossesError:
        return line.add(": crosses stored error " + std::to_string(problem.driveError) + " at " + placeText(problem.at));
    case ChainProblemKind::LeadsOffDisk:
        return line.add(": link at " + placeText(problem.at) + " leads off the disk to " + placeText(problem.to));
    case ChainProblemKind::Loop: return line.add(": chain loops at " + placeText(problem.at));
    }
    return line;
}

namespace {

// "A, B and C"; behind kNamedChains names, "A, ..., H and N others".
void addChainNames(PlainLine& line, const DiskProblem& problem, Charset charset) {
    const size_t n = problem.chains.size();
    for (size_t k = 0; k < n; ++k) {
        if (k > 0) line.add(k + 1 == n && problem.others == 0 ? " and " : ", ");
        line.add(chainName(problem.chains[k], charset));
    }
    if (problem.others > 0)
        line.add(" and " + std::to_string(problem.others) + (problem.others == 1 ? " other" : " others"));
}

// The cells of a map's sectors: a line per track behind the heading.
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

void forEachListedFileProblem(std::span<const uint8_t> bytes, const DiskMap& map, const DirectoryEntry& entry, size_t i,
                              const ProblemVisitor& each) {
    if (i < map.mappedEntries) {
        forEachFileProblem(map, i, each);
        return;
    }
    for (DiskProblem problem : unmappedFileProblems(bytes, entry)) {
        problem.about.entry = static_cast<int32_t>(i);
        each(problem);
    }
}

PlainLine diskProblemLine(const DiskProblem& problem, Charset charset) {
    PlainLine line;
    switch (problem.kind) {
    case DiskProblemKind::Chain: return problemLine(chainName(problem.about, charset), problem.chain);
    case DiskProblemKind::Shared:
        line.add(placeText(problem.at) + " in the chains of ");
        addChainNames(line, problem, charset);
        return line;
    case DiskProblemKind::FreeInBam:
        return line.add(placeText(problem.at) + " in the chain of ")
            .add(chainName(problem.about, charset))
            .add(", free in the BAM");
    case DiskProblemKind::UsedUnowned: return line.add(placeText(problem.at) + " marked used, in no chain");
    case DiskProblemKind::BamCount:
        return line.add("track " + std::to_string(problem.track) + ": BAM counts " + std::to_string(problem.count) +
                        " free, its bitmap " + std::to_string(problem.bitmap));
    case DiskProblemKind::BlockCount:
        return line.add(chainName(problem.about, charset))
            .add(": listed as " + std::to_string(problem.listed) + (problem.listed == 1 ? " block" : " blocks") +
                 ", its chains hold " + std::to_string(problem.held));
    case DiskProblemKind::SharesSectors:
        return line.add(chainName(problem.about, charset))
            .add(": " + std::to_string(problem.count) + (problem.count == 1 ? " sector" : " sectors") +
                 " shared with other chains");
    }
    return line;
}

std::string gcrTrackLine(const G64TrackFacts& facts) {
    std::string track = gcrTrackNumber(facts);
    if (track.size() < 2) track.insert(0, 1, ' ');
    std::string line = track + " " + std::to_string(facts.length) + " zone " + std::to_string(facts.zone) +
                       " (1541 " + std::to_string(facts.standardZone) + ") " + std::to_string(facts.syncs) +
                       " syncs " + std::to_string(facts.headers) + " headers " + std::to_string(facts.goodSectors) +
                       " good";
    for (std::string_view mark : gcrMarkNames(facts.marks)) (line += ' ') += mark;
    return line;
}

void writeMapText(const DiskMap& map, const Glyphs& glyphs, Charset charset, bool colour,
                  const std::function<void(std::string_view)>& out, const std::vector<G64TrackFacts>* gcrTracks) {
    std::string text;
    appendMapLines(text, map.blocks, *map.format, colour);
    if (map.errors) {
        text += "\nErrors:\n";
        appendMapLines(text, *map.errors, *map.format, colour);
    }
    if (gcrTracks) {
        text += "\nTracks:\n";
        for (const G64TrackFacts& facts : *gcrTracks) (text += gcrTrackLine(facts)) += '\n';
    }
    text += '\n';
    out(text);
    forEachProblem(map, [&](const DiskProblem& problem) {
        text.clear();
        appendPlainLine(text, glyphs, diskProblemLine(problem, charset));
        out(text);
    });
    const size_t n = map.problemCount;
    out((n == 0 ? std::string("No problems found.") : std::to_string(n) + (n == 1 ? " problem." : " problems.")) +
        "\n");
}

std::string mapText(const DiskMap& map, const Glyphs& glyphs, Charset charset, bool colour) {
    std::string text;
    writeMapText(map, glyphs, charset, colour, [&](std::string_view part) { text += part; });
    return text;
}
