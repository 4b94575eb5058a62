// The checks of a disk as values: the places, kinds, roles and entry
// indices the walk of the map finds on the tricky directories of the file
// system, the raw name bytes it carries, and the lines they render as.
#include "disk/disk_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "image_builder.h"
#include "modes/problem_lines.h"
#include "tricky_directories.h"

namespace {

// The span only points into the string and copies nothing, so the string must outlive it and stay
// unchanged. The tests therefore keep the image in a named variable; a temporary would leave the
// span dangling once its statement ended.
std::span<const uint8_t> spanOf(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// Keeps the order in which the walk reports the problems, which the comparison with the lines of
// the map's text relies on.
std::vector<DiskProblem> problemsOf(const DiskMap& map) {
    std::vector<DiskProblem> problems;
    forEachProblem(map, [&](const DiskProblem& problem) { problems.push_back(problem); });
    return problems;
}

// Entry is the file's index in the directory, counted from 0.
std::vector<DiskProblem> fileProblemsOf(const DiskMap& map, size_t entry) {
    std::vector<DiskProblem> problems;
    forEachFileProblem(map, entry, [&](const DiskProblem& problem) { problems.push_back(problem); });
    return problems;
}

// Compares field by field so that a failure says which one differs, and goes on after a mismatch
// to show the others too.
void expectSameChainProblem(const ChainProblem& got, const ChainProblem& want) {
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.at, want.at);
    EXPECT_EQ(got.to, want.to);
    EXPECT_EQ(got.driveError, want.driveError);
}

// A newline at the very end adds no empty last line, which matters to the test that counts lines
// from the end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What the map finds wrong with the file F (entry 0) and with the
// directory, by row.
struct Expected {
    // An empty optional means that no chain problem may be reported at all, not that it goes
    // unchecked. The file's line is not kept here, since the row brings its own in mapLine.
    std::optional<ChainProblem> file;
    std::optional<ChainProblem> directory;
    std::string directoryLine;
};

const std::map<std::string, Expected>& expected() {
    using K = ChainProblemKind;
    // The keys must match the rows' what texts letter by letter: a row not found here is taken to
    // have no chain problems. In the values, the first place is the sector where the problem lies
    // and the second, for a link off the disk, where it leads: 1/1 to 40/0.
    static const std::map<std::string, Expected> table = {
        {"a directory that loops", {{}, ChainProblem{K::Loop, {18, 4}, {}}, "the directory: chain loops at 18/4"}},
        {"a file that loops", {ChainProblem{K::Loop, {1, 2}, {}}, {}, ""}},
        {"a link off the disk", {ChainProblem{K::LeadsOffDisk, {1, 1}, {40, 0}}, {}, ""}},
        {"a link above its track's highest sector", {ChainProblem{K::LeadsOffDisk, {1, 1}, {1, 21}}, {}, ""}},
        {"a chain through 36/0 on an image with an error block",
         {ChainProblem{K::LeadsOffDisk, {1, 1}, {36, 0}}, {}, ""}},
        {"a chain crossing a stored error", {ChainProblem{K::CrossesError, {1, 1}, {}, 23}, {}, ""}},
        {"a start off the disk", {ChainProblem{K::StartsOffDisk, {36, 1}, {}}, {}, ""}},
    };
    return table;
}

TEST(DiskCheck, TrickyDirectoriesGiveProblemsOfPlacesRolesAndEntries) {
    for (const TrickyDirectory& row : trickyDirectories()) {
        SCOPED_TRACE(row.what);
        ImageBuilder img("WALKS", "WK");
        row.build(img);
        const std::string bytes = img.bytes();
        const ImageBytes disk(spanOf(bytes), kStandardDisk);
        // Read with the same rule for bad links as the expectations are written for, so that the
        // index of an entry here is also its index in the map.
        const Directory directory = readDirectory(disk, {18, 1}, LinkRule::OffDisk);
        const DiskMap map = mapDisk(spanOf(bytes));
        EXPECT_EQ(map.mappedEntries, directory.entries.size());
        const auto found = expected().find(row.what);
        const Expected want = found == expected().end() ? Expected{{}, {}, ""} : found->second;

        // Every chain a problem names is the header, the directory, or a
        // listed entry with that entry's name field.
        const std::vector<DiskProblem> problems = problemsOf(map);
        // These point into problems, which is const and lives to the end of the round, so they
        // stay valid.
        std::vector<const DiskProblem*> ofFile;
        std::vector<const DiskProblem*> ofDirectory;
        for (const DiskProblem& problem : problems) {
            std::vector<MapChain> named(problem.chains.begin(), problem.chains.end());
            // For these kinds the chain in about is checked like the listed ones; for the rest,
            // such as Shared, only the list is.
            if (problem.kind == DiskProblemKind::Chain || problem.kind == DiskProblemKind::FreeInBam ||
                problem.kind == DiskProblemKind::BlockCount || problem.kind == DiskProblemKind::SharesSectors)
                named.push_back(problem.about);
            for (const MapChain& chain : named) {
                if (chain.role == ChainRole::Header || chain.role == ChainRole::Directory) {
                    // The header and the directory are no files, so they have no index, and the
                    // lookup of an entry below must be skipped for them.
                    EXPECT_EQ(chain.entry, -1);
                    continue;
                }
                // Both bounds are asserted before the index is used, since -1 cast to size_t would
                // reach far outside the entries. A failed ASSERT leaves the whole test, so the
                // rows after it are not run.
                ASSERT_GE(chain.entry, 0);
                ASSERT_LT(static_cast<size_t>(chain.entry), map.mappedEntries);
                EXPECT_EQ(chain.name, directory.entries[static_cast<size_t>(chain.entry)].entry.name);
            }
            if (problem.kind != DiskProblemKind::Chain) continue;
            if (problem.about.role == ChainRole::File && problem.about.entry == 0) ofFile.push_back(&problem);
            if (problem.about.role == ChainRole::Directory) ofDirectory.push_back(&problem);
        }

        // One problem at most for each chain, and none where none is expected. It is asserted
        // because the checks below take element 0.
        ASSERT_EQ(ofFile.size(), want.file ? 1u : 0u);
        ASSERT_EQ(ofDirectory.size(), want.directory ? 1u : 0u);
        if (want.file) {
            expectSameChainProblem(ofFile[0]->chain, *want.file);
            EXPECT_EQ(diskProblemLine(*ofFile[0], Charset::Cp437).text, row.mapLine);
        }
        if (want.directory) {
            expectSameChainProblem(ofDirectory[0]->chain, *want.directory);
            EXPECT_EQ(diskProblemLine(*ofDirectory[0], Charset::Cp437).text, want.directoryLine);
        }

        // The file's own problems, from the map and from its entry alone,
        // are the same values and lines.
        const std::vector<DiskProblem> mapped = fileProblemsOf(map, 0);
        // Works from the image and the entry's own fields, with no map given. The index in
        // about.entry is not compared; the kind, role, name and rendered line are.
        const std::vector<DiskProblem> alone = unmappedFileProblems(spanOf(bytes), directory.entries[0].entry);
        ASSERT_EQ(alone.size(), mapped.size());
        for (size_t k = 0; k < alone.size(); ++k) {
            EXPECT_EQ(alone[k].kind, mapped[k].kind);
            EXPECT_EQ(alone[k].about.role, mapped[k].about.role);
            EXPECT_EQ(alone[k].about.name, mapped[k].about.name);
            EXPECT_EQ(diskProblemLine(alone[k], Charset::Cp437).text, diskProblemLine(mapped[k], Charset::Cp437).text);
        }

        // The map's text prints each problem's line, in order, behind the
        // cells, and counts them.
        const std::vector<std::string> lines =
            linesOf(mapText(map, Glyphs::of(TextEncoding::Utf8), Charset::Cp437, false));
        ASSERT_EQ(problems.size(), map.problemCount);
        // Guards the unsigned subtraction that follows, which would wrap to a huge index if the
        // text were too short.
        ASSERT_GE(lines.size(), problems.size() + 1);
        // The problem lines stand directly before one closing line. With 40 lines and 3 problems
        // they begin at index 36 and end at 38, and 39 is the closing line.
        const size_t first = lines.size() - 1 - problems.size();
        for (size_t k = 0; k < problems.size(); ++k)
            EXPECT_EQ(lines[first + k], diskProblemLine(problems[k], Charset::Cp437).text);
        if (!row.mapLine.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), row.mapLine), lines.end());
        }
    }
}

// A sector in ten chains: the problem names the first eight chains by
// entry, in the map's order, with their raw names, and counts two others;
// the first file's own problem names the eight after it and counts one.
TEST(DiskCheck, SharedSectorsNameEightChainsByEntryAndCountTheOthers) {
    // 300 bytes need two sectors, as one holds 254 of them, so "ONE" takes 1/0 and 1/1. The nine
    // entries E2 to E10 start at 1/0 as well and run through both, which gives ten chains in each
    // sector.
    ImageBuilder img("SHARED");
    img.addFile({"ONE", 130, std::string(300, 'a'), {}, {}});
    for (int i = 2; i <= 10; ++i) img.addEntry(130, "E" + std::to_string(i), {1, 0}, 2);
    const std::string bytes = img.bytes();
    const DiskMap map = mapDisk(spanOf(bytes));

    std::vector<DiskProblem> shared;
    for (const DiskProblem& problem : problemsOf(map))
        if (problem.kind == DiskProblemKind::Shared) shared.push_back(problem);
    // One problem for each shared sector, not one for each pair of chains.
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].at, (TrackSector{1, 0}));
    EXPECT_EQ(shared[1].at, (TrackSector{1, 1}));
    // Entries 0 to 7, "ONE" to "E8", are named; "E9" and "E10" are only counted, hence 2 others.
    ASSERT_EQ(shared[0].chains.size(), kNamedChains);
    EXPECT_EQ(shared[0].others, 2u);
    for (size_t k = 0; k < kNamedChains; ++k) {
        EXPECT_EQ(shared[0].chains[k].role, ChainRole::File);
        EXPECT_EQ(shared[0].chains[k].entry, static_cast<int32_t>(k));
    }
    EXPECT_EQ(shared[0].chains[1].name[0], 'E');
    EXPECT_EQ(shared[0].chains[1].name[1], '2');
    // The name is the raw field of the entry, so behind the two characters of "E2" comes padding
    // and not an end of text.
    EXPECT_EQ(shared[0].chains[1].name[2], kNamePadding);
    EXPECT_EQ(diskProblemLine(shared[0], Charset::Cp437).text,
              "1/0 in the chains of \"ONE\", \"E2\", \"E3\", \"E4\", \"E5\", \"E6\", \"E7\", \"E8\" and 2 others");

    const std::vector<DiskProblem> own = fileProblemsOf(map, 0);
    const auto shares = std::find_if(own.begin(), own.end(),
                                     [](const DiskProblem& p) { return p.kind == DiskProblemKind::SharesSectors; });
    // Asserted, because the lines below would otherwise read through the end iterator.
    ASSERT_NE(shares, own.end());
    EXPECT_EQ(shares->about.entry, 0);
    EXPECT_EQ(shares->count, 2);
    ASSERT_EQ(shares->chains.size(), kNamedChains);
    // The file itself is in about and left out of its own list, so the names begin at entry 1 and
    // reach entry 8. Of the nine other chains that leaves one, "E10", to be counted.
    for (size_t k = 0; k < kNamedChains; ++k) EXPECT_EQ(shares->chains[k].entry, static_cast<int32_t>(k + 1));
    EXPECT_EQ(shares->others, 1u);
    // The line gives the number of sectors, taken from count, and does not name the chains,
    // although the problem carries them.
    EXPECT_EQ(diskProblemLine(*shares, Charset::Cp437).text, "\"ONE\": 2 sectors shared with other chains");
}

}  // namespace
