// The lines of the checks of a disk.
#include "modes/problem_lines.h"

#include <charconv>
#include <string>

#include "console/ansi.h"
#include "viewer_texts.h"

std::string placeText(TrackSector at) {
    PlainLine line;
    appendPlace(line, at);
    // A member of a local is not moved on return by itself, so the move saves a copy.
    return std::move(line.text);
}

namespace {

void appendNumber(PlainLine& line, long value) {
    // A 64-bit long needs at most 20 characters, 19 digits and a sign, so to_chars cannot run out
    // of room and its error code is not looked at.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.add(std::string_view(digits, static_cast<size_t>(end - digits)));
}

}  // namespace

void appendPlace(PlainLine& line, TrackSector at) {
    appendNumber(line, at.track);
    line.add("/");
    appendNumber(line, at.sector);
}

void appendQuotedName(PlainLine& line, const std::array<uint8_t, kNameLength>& name, Charset charset) {
    // The bytes up to the padding, as the catalogue shows them.
    std::array<char, kNameLength> shown;
    size_t n = 0;
    // A name that fills the field has no padding byte, so the length test has to come first to
    // keep the read inside the array. A field that starts with padding gives an empty pair of
    // quotes.
    while (n < kNameLength && name[n] != kNamePadding) {
        const uint8_t b = name[n];
        // Control codes below 32 become dots and so never reach the line as they are; higher bytes
        // go on unchanged and are left to charset.
        shown[n++] = b < 32 ? '.' : static_cast<char>(b);
    }
    line.add("\"").add(std::string_view(shown.data(), n), charset).add("\"");
}

PlainLine quotedName(const std::array<uint8_t, kNameLength>& name, Charset charset) {
    PlainLine line;
    appendQuotedName(line, name, charset);
    return line;
}

PlainLine quotedName(const DirectoryEntry& entry, Charset charset) { return quotedName(entry.name, charset); }

void appendChainName(PlainLine& line, const MapChain& chain, Charset charset) {
    // The name field is read just for files and side sectors; the header and the directory have
    // fixed words.
    switch (chain.role) {
    case ChainRole::Header: line.add("the header"); return;
    case ChainRole::Directory: line.add("the directory"); return;
    case ChainRole::File: appendQuotedName(line, chain.name, charset); return;
    case ChainRole::SideSectors: appendQuotedName(line, chain.name, charset); line.add(" (side sectors)"); return;
    }
}

PlainLine chainName(const MapChain& chain, Charset charset) {
    PlainLine line;
    appendChainName(line, chain, charset);
    return line;
}

void appendProblemText(PlainLine& line, const ChainProblem& problem) {
    // Each text brings its own ": ", so it has to follow the chain's name directly, with nothing
    // added between.
    switch (problem.kind) {
    case ChainProblemKind::StartsOffDisk:
        line.add(": starts off the disk at ");
        appendPlace(line, problem.at);
        return;
    case ChainProblemKind::CrossesError:
        line.add(": crosses stored error ");
        appendNumber(line, problem.driveError);
        line.add(" at ");
        appendPlace(line, problem.at);
        return;
    case ChainProblemKind::LeadsOffDisk:
        line.add(": link at ");
        appendPlace(line, problem.at);
        line.add(" leads off the disk to ");
        appendPlace(line, problem.to);
        return;
    case ChainProblemKind::Loop:
        line.add(": chain loops at ");
        appendPlace(line, problem.at);
        return;
    }
}

PlainLine problemLine(const PlainLine& name, const ChainProblem& problem) {
    // Works on a copy, so a caller can use one name for several problems, as showPrograms does.
    PlainLine line(name);
    appendProblemText(line, problem);
    return line;
}

namespace {

// "A, B and C"; behind kNamedChains names, "A, ..., H and N others".
void addChainNames(PlainLine& line, const DiskProblem& problem, Charset charset) {
    const size_t n = problem.chains.size();
    for (size_t k = 0; k < n; ++k) {
        // " and " stands before the last name only if no count follows. Three names give "A, B and
        // C"; with others at 2 they give "A, B, C and 2 others".
        if (k > 0) line.add(k + 1 == n && problem.others == 0 ? " and " : ", ");
        appendChainName(line, problem.chains[k], charset);
    }
    if (problem.others > 0) {
        line.add(" and ");
        appendNumber(line, static_cast<long>(problem.others));
        line.add(problem.others == 1 ? " other" : " others");
    }
}

// The cells of a map's sectors: a line per track behind the heading.
int colourOf(char cell) {
    // The result is the digit of an ANSI foreground colour, except that 0 stands for no colour:
    // appendMapLines then writes the cells without escapes.
    switch (cell) {
    case '#': return 2;
    case 'D':
    case 'H': return 6;
    case 'u': return 3;
    case '.': return 0;
    default: return 1;  // 'X', '!', an error's digit, '?'
    }
}

// Cells must hold one character for each sector of the format, with a track's sectors next to each
// other in the order of sectorIndex. The heading gives the tens and the units of the sector
// number.
void appendMapLines(std::string& out, const std::vector<char>& cells, const DiskFormat& format, bool colour) {
    out += "    0         1         2\n";
    out += "    012345678901234567890\n";
    for (int t = 1; t <= format.trackCount(); ++t) {
        // Pads tracks 1 to 9 to two columns. With the two blanks behind the number, sector 0 then
        // stands in the fifth column, under the heading's first 0.
        out += t < 10 ? " " : "";
        out += std::to_string(t) + "  ";
        const int n = DiskFormat::sectorsInTrack(t);
        const char* row = cells.data() + format.sectorIndex(t, 0);
        // Each pass writes one run of cells of equal colour, from s up to e, and s = e moves on by
        // at least one cell. "##D.." gives "##" in colour 2, "D" in colour 6 and ".." bare.
        // Without colour every cell counts as 0, so the whole row is a single run with no escapes.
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
    // Entries with an index below mappedEntries were walked by the map, so their problems are
    // looked up there; for the rest the chains are checked now from the image's bytes.
    if (i < map.mappedEntries) {
        forEachFileProblem(map, i, each);
        return;
    }
    // Each problem is a copy, because its entry index is set to i before the visitor sees it.
    for (DiskProblem problem : unmappedFileProblems(bytes, entry)) {
        problem.about.entry = static_cast<int32_t>(i);
        each(problem);
    }
}

PlainLine diskProblemLine(const DiskProblem& problem, Charset charset) {
    PlainLine line;
    appendDiskProblemLine(line, problem, charset);
    return line;
}

void appendDiskProblemLine(PlainLine& line, const DiskProblem& problem, Charset charset) {
    // Picks the singular for exactly 1, so 0 gives " blocks" as 2 does.
    const auto counted = [&](long n, const char* one, const char* many) {
        appendNumber(line, n);
        line.add(n == 1 ? one : many);
    };
    switch (problem.kind) {
    case DiskProblemKind::Chain:
        appendChainName(line, problem.about, charset);
        appendProblemText(line, problem.chain);
        return;
    case DiskProblemKind::Shared:
        appendPlace(line, problem.at);
        line.add(" in the chains of ");
        addChainNames(line, problem, charset);
        return;
    case DiskProblemKind::FreeInBam:
        appendPlace(line, problem.at);
        line.add(" in the chain of ");
        appendChainName(line, problem.about, charset);
        line.add(", free in the BAM");
        return;
    case DiskProblemKind::UsedUnowned:
        appendPlace(line, problem.at);
        line.add(" marked used, in no chain");
        return;
    case DiskProblemKind::BamCount:
        // With a count of 5 and a bitmap of 4 on track 18 the line reads "track 18: BAM counts 5
        // free, its bitmap 4".
        line.add("track ");
        appendNumber(line, problem.track);
        line.add(": BAM counts ");
        appendNumber(line, problem.count);
        line.add(" free, its bitmap ");
        appendNumber(line, problem.bitmap);
        return;
    case DiskProblemKind::BlockCount:
        // A file "GAME" listed with 1 block whose chains hold 3 gives "GAME", in its quotes, then
        // ": listed as 1 block, its chains hold 3".
        appendChainName(line, problem.about, charset);
        line.add(": listed as ");
        counted(problem.listed, " block", " blocks");
        line.add(", its chains hold ");
        appendNumber(line, problem.held);
        return;
    case DiskProblemKind::SharesSectors:
        appendChainName(line, problem.about, charset);
        line.add(": ");
        counted(problem.count, " sector", " sectors");
        line.add(" shared with other chains");
        return;
    }
}

std::string gcrTrackLine(const G64TrackFacts& facts) {
    std::string track = gcrTrackNumber(facts);
    // One blank brings a single character to two columns; longer track numbers stay as they are.
    if (track.size() < 2) track.insert(0, 1, ' ');
    std::string line = track + " " + std::to_string(facts.length) + " zone " + std::to_string(facts.zone) +
                       " (1541 " + std::to_string(facts.standardZone) + ") " + std::to_string(facts.syncs) +
                       " syncs " + std::to_string(facts.headers) + " headers " + std::to_string(facts.goodSectors) +
                       " good";
    // Each mark brings the blank before it, so a track without marks ends at "good" with no
    // trailing blank.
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
    // The maps and the track lines go out as one piece. From here on text is the buffer for one
    // problem line at a time.
    out(text);
    PlainLine line;  // one line's room for every problem's
    forEachProblem(map, [&](const DiskProblem& problem) {
        // The append functions add to what is already there, so text and both parts of line have
        // to be emptied for each problem, or earlier lines would be written again. Clearing a
        // string keeps its room for the next line.
        text.clear();
        line.text.clear();
        line.sets.clear();
        appendDiskProblemLine(line, problem, charset);
        appendPlainLine(text, glyphs, line);
        out(text);
    });
    // The total is the map's own count, not a tally of the lines written above.
    const size_t n = map.problemCount;
    out((n == 0 ? std::string("No problems found.") : std::to_string(n) + (n == 1 ? " problem." : " problems.")) +
        "\n");
}

std::string mapText(const DiskMap& map, const Glyphs& glyphs, Charset charset, bool colour) {
    std::string text;
    // The parts arrive in output order, so joining them gives the same text that a direct writer
    // gets.
    writeMapText(map, glyphs, charset, colour, [&](std::string_view part) { text += part; });
    return text;
}
