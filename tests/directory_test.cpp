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
#include "modes/problem_lines.h"
#include "image_builder.h"
#include "tricky_directories.h"
#include "modes/disk_listing.h"
#include "screens/screens.h"
#include "console/scripted_host.h"
#include "test_image.h"

namespace {

using Row = TrickyDirectory;
const std::vector<Row>& rows() { return trickyDirectories(); }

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
