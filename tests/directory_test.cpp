// The walks of the file system on tricky directories and chains: what each
// walk finds under each rule, and what the catalogue, the chain collection,
// --list and --map make of it.
#include "disk/directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "disk/disk_check.h"
#include "problem_lines.h"
#include "image_builder.h"
#include "listing.h"
#include "screens.h"
#include "console/scripted_host.h"
#include "test_image.h"

namespace {

std::string numbered(int n) { return "F" + std::to_string(1000 + n).substr(1); }

// An image and the file of it that the row is about (the first listed file
// named "F"), with what each walk and client is expected to give.
struct Row {
    const char* what;
    std::function<void(ImageBuilder&)> build;
    // The directory walk: its sectors, how it ends (the same under both
    // rules here), and the entries it lists.
    size_t directorySectors;
    ChainEnd directoryEnd;
    size_t entries;
    // The file's chain under each rule: its sectors and how it ends.
    size_t readOnSectors;
    ChainEnd readOnEnd;
    size_t offDiskSectors;
    ChainEnd offDiskEnd;
    // What the map says of the file, or "" for nothing.
    std::string mapLine;
};

// F: a program of three sectors at 1/0, 1/1, 1/2.
TrackSector addF(ImageBuilder& b, int sectors = 3) {
    return b.addFile({"F", 130, std::string(254 * static_cast<size_t>(sectors), 'f'), {}, {}});
}

void link(ImageBuilder& b, TrackSector from, TrackSector to) {
    b.sector(from.track, from.sector)[0] = to.track;
    b.sector(from.track, from.sector)[1] = to.sector;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> rows = {
        {"a clean file", [](ImageBuilder& b) { addF(b); }, 1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 3,
         ChainEnd::LastSector, ""},
        {"a directory that loops",
         [](ImageBuilder& b) {
             addF(b);
             for (int i = 1; i < 10; ++i) b.addEntry(130, numbered(i), {2, 0}, 1);
             link(b, {18, 4}, {18, 1});
         },
         2, ChainEnd::Loop, 10, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector, ""},
        {"a file that loops",
         [](ImageBuilder& b) {
             addF(b);
             link(b, {1, 2}, {1, 1});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::Loop, 3, ChainEnd::Loop, "\"F\": chain loops at 1/2"},
        {"a link off the disk",
         [](ImageBuilder& b) {
             addF(b);
             link(b, {1, 1}, {40, 0});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 2, ChainEnd::LeadsOffDisk,
         "\"F\": link at 1/1 leads off the disk to 40/0"},
        // 1/21 reads on as 2/0, a sector of its own with a link of 0.
        {"a link above its track's highest sector",
         [](ImageBuilder& b) {
             addF(b);
             link(b, {1, 1}, {1, 21});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 2, ChainEnd::LeadsOffDisk,
         "\"F\": link at 1/1 leads off the disk to 1/21"},
        // 36/0 is behind the disk: zeros, never the error block behind it.
        {"a chain through 36/0 on an image with an error block",
         [](ImageBuilder& b) {
             addF(b);
             b.setErrorCode(1, 0, 1);
             link(b, {1, 1}, {36, 0});
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 2, ChainEnd::LeadsOffDisk,
         "\"F\": link at 1/1 leads off the disk to 36/0"},
        {"a chain crossing a stored error",
         [](ImageBuilder& b) {
             addF(b);
             b.setErrorCode(1, 1, 5);
         },
         1, ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector,
         "\"F\": crosses stored error 23 at 1/1"},
        {"a start on track 0", [](ImageBuilder& b) { b.addEntry(130, "F", {0, 7}, 1); }, 1, ChainEnd::LastSector, 1, 0,
         ChainEnd::None, 0, ChainEnd::None, ""},
        {"a start off the disk", [](ImageBuilder& b) { b.addEntry(130, "F", {36, 1}, 1); }, 1, ChainEnd::LastSector,
         1, 1, ChainEnd::LastSector, 0, ChainEnd::StartsOffDisk, "\"F\": starts off the disk at 36/1"},
        {"a relative file with side sectors",
         [](ImageBuilder& b) { b.addFile({"F", 132, std::string(254 * 3, 'r'), {}, {}, 1}); }, 1,
         ChainEnd::LastSector, 1, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector, ""},
        // 145 listed files: the directory goes on from its 18th sector on
        // track 18 to one on track 19.
        {"145 entries",
         [](ImageBuilder& b) {
             addF(b);
             for (int i = 2; i <= 144; ++i) b.addEntry(130, numbered(i), {2, 0}, 1);
             TrackSector last{18, 1};
             while (b.sector(last.track, last.sector)[0] != 0) last = linkOf(b.sector(last.track, last.sector));
             link(b, last, {19, 0});
             b.setFree({19, 0}, false);
             SectorBuffer& more = b.sector(19, 0);
             more = SectorBuffer{};
             more[1] = 255;
             more[2] = 130;
             more[3] = 2;
             for (size_t i = 0; i < 16; ++i) more[5 + i] = i < 4 ? static_cast<uint8_t>(numbered(145)[i]) : 160;
         },
         19, ChainEnd::LastSector, 145, 3, ChainEnd::LastSector, 3, ChainEnd::LastSector, ""},
    };
    return rows;
}

class DirectoryWalks : public ::testing::TestWithParam<size_t> {};

TEST_P(DirectoryWalks, EachWalkAndEachClient) {
    const Row& row = rows()[GetParam()];
    SCOPED_TRACE(row.what);
    ImageBuilder img("WALKS", "WK");
    row.build(img);
    TempDir dir;
    const std::string path = dir.file("walks.d64");
    img.write(path);
    const std::string bytes = img.bytes();
    const ImageBytes inMemory({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, kStandardDisk);
    const ImageFile file(path, {&kStandardDisk, false});

    // The walks themselves, from the file and from memory alike.
    for (const SectorSource* disk : {static_cast<const SectorSource*>(&file), static_cast<const SectorSource*>(&inMemory)}) {
        for (LinkRule rule : {LinkRule::ReadOn, LinkRule::OffDisk}) {
            const Directory directory = readDirectory(*disk, {18, 1}, rule);
            EXPECT_EQ(directory.chain.sectors.size(), row.directorySectors);
            EXPECT_EQ(directory.chain.end, row.directoryEnd);
            ASSERT_EQ(directory.entries.size(), row.entries);
            EXPECT_EQ(directory.entries.front().sector, (TrackSector{18, 1}));
            EXPECT_EQ(directory.entries.front().slot, 1);
            const DirectoryEntry& f = directory.entries.front().entry;
            const Chain chain = walkChain(*disk, f.first, rule);
            EXPECT_EQ(chain.sectors.size(), rule == LinkRule::ReadOn ? row.readOnSectors : row.offDiskSectors);
            EXPECT_EQ(chain.end, rule == LinkRule::ReadOn ? row.readOnEnd : row.offDiskEnd);
            const Chain side = sideSectorChain(*disk, f, rule);
            EXPECT_EQ(side.sectors.size(), isRelativeFileType(f.type) ? 1u : 0u);
        }
    }

    // The catalogue keeps 144 of them; the chain collection takes the
    // read-on chain, or goes back to the information screen for a first
    // sector off the disk.
    auto state = std::make_unique<ViewerState>();
    state->fileTypes = makeFileTypeTable();
    state->imagePath = path;
    state->linkTrack = 18;
    state->linkSector = 1;
    buildCatalogue(*state);
    EXPECT_EQ(state->fileCount, static_cast<int16_t>(std::min<size_t>(row.entries, 144)));
    ScriptedHost host;
    Console console(host);
    state->selectedItem = 1;
    const Step next = collectChain(console, *state);
    if (row.readOnEnd == ChainEnd::None || row.offDiskEnd == ChainEnd::StartsOffDisk) {
        EXPECT_EQ(next, Step::DiskInfo);
    } else {
        EXPECT_EQ(next, Step::SectorView);
        EXPECT_EQ(state->linkCount, static_cast<int16_t>(row.readOnSectors - 1));
        EXPECT_EQ(state->chainTable.front(), state->records[1].first);
    }

    // --list lists every entry; --map names the file's problem.
    const std::vector<PlainLine> listing = listingOf(file, Charset::Cp437);
    EXPECT_EQ(listing.size(), 3 + row.entries);
    const DiskMap map = mapDisk({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    std::vector<std::string> fileLines;
    forEachProblem(map, [&](const DiskProblem& problem) {
        if (problem.kind == DiskProblemKind::Chain && chainName(problem.about, Charset::Cp437).text == "\"F\"")
            fileLines.push_back(diskProblemLine(problem, Charset::Cp437).text);
    });
    EXPECT_EQ(fileLines, row.mapLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.mapLine});
}

INSTANTIATE_TEST_SUITE_P(Rows, DirectoryWalks, ::testing::Range<size_t>(0, rows().size()));

}  // namespace
