// The sector view: its layout, the chain of a file, the sector moves, the
// goto prompt, and the error texts of an image with an error block.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image_builder.h"
#include "screens/screens.h"
#include "console/scripted_host.h"
#include "in_temp_dir.h"
#include "test_image.h"
#include "viewer.h"
#include "viewer_run.h"

namespace {

// Dump row `line` (0..15) of a sector as the view shows it: each byte in hex
// with the end-of-data marker behind it, then the bytes as characters.
std::string dumpRow(const SectorBuffer& s, int line) {
    std::string hex, chars;
    for (int k = 0; k < 16; ++k) {
        const size_t i = static_cast<size_t>(16 * line + k);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", s[i]);
        hex += digits;
        hex += s[0] == 0 && i + 1 == s[1] ? '\\' : ' ';
        // Unlike in names, 160 stays 160 here; only bytes below 32 become dots.
        chars += s[i] < 32 ? '.' : static_cast<char>(s[i]);
    }
    return padded(hex + "  " + chars);
}

std::string trackSector(int track, int sector) {
    // formatNumber puts a blank on both sides of a number such as 18. The one behind the sector
    // matters when just the start of a row is compared: sector 1 doesn't pass for 10.
    return "Track/Sector: " + formatNumber(track) + "/" + formatNumber(sector);
}

// The goto prompt's answers.
Script go(int track, int sector) { return {"G", std::to_string(track) + "\r", std::to_string(sector) + "\r"}; }

// Starts with one file, HELLO, as the first catalogue line, so a script beginning with Enter opens
// its chain of three sectors and one beginning with g opens the header 18/0 in free-roaming mode.
// run writes img afresh, so sectors and error codes can be changed between runs.
class ViewerSectorView : public InTempDir {
protected:
    void SetUp() override {
        // HELLO: a BASIC program of 600 bytes in 1/0, 1/1, 1/2.
        std::string hello(600, '\0');
        // Bytes 0 and 1 are the load address, low byte first: 0 and 8 make 2048. The counting
        // pattern therefore starts at index 2.
        for (size_t i = 2; i < hello.size(); ++i) hello[i] = static_cast<char>(i);
        hello[1] = 8;
        img.addFile({"HELLO", 130, hello, std::nullopt, std::nullopt});
    }

    // Writes img under the name and runs the viewer on it.
    std::unique_ptr<ViewerRun> run(const Script& keys, bool stopAtWait = true,
                                   const std::string& name = "game") {
        img.write(name + ".d64");
        return std::make_unique<ViewerRun>(name, keys, nullptr, 0, stopAtWait);
    }
    std::string trackSectorShown(const ViewerRun& r, int track, int sector) {
        return r.row(2).substr(0, trackSector(track, sector).size());
    }

    ImageBuilder img{"TEST DISK", "AB"};
};

TEST_F(ViewerSectorView, FirstSectorOfAProgram) {
    auto r = run({"\r"});
    ASSERT_EQ(r->status, kStillWaiting);
    const SectorBuffer& first = img.sector(1, 0);
    // The other dump checks rely on dumpRow, so it is itself held against a row written out by
    // hand. The first two bytes are the link to 1/1, then comes the load address.
    EXPECT_EQ(dumpRow(first, 0), padded("01 01 00 08 02 03 04 05 06 07 08 09 0A 0B 0C 0D   ................"));

    // Links are counted from 0, so a file of three sectors goes from 0 of 2 to 2 of 2. The size is
    // the one in the directory entry, not a count of the chain.
    std::vector<std::string> expected = {
        rowOf({{1, "Disk: " + shownName("TEST DISK")}, {29, "File: " + shownName("HELLO")}, {57, "Image: GAME.D64"}}),
        rowOf({{1, "Track/Sector:  1 / 0 "}, {29, "Size: 003"}, {57, "Link:  0  of  2 "}}),
        rowOf({{1, "Next Link in Chain is Track:  1 "}, {43, "Sector:  1 "}}),
        kRule,
    };
    for (int line = 0; line < 16; ++line) expected.push_back(dumpRow(first, line));
    expected.push_back(kBlankRow);
    expected.push_back(rowOf({{1, "Starting Address is 2048 "}, {29, "BASIC PROGRAM"}}));
    expected.push_back(kBlankRow);
    expected.push_back(padded(kMenu));
    expected.push_back(kBlankRow);
    for (int row = 1; row <= kRows; ++row) EXPECT_EQ(r->row(row), expected[static_cast<size_t>(row - 1)]) << "row " << row;
    EXPECT_EQ(r->console.cursorRow(), 24);
    EXPECT_EQ(r->console.cursorColumn(), static_cast<int>(kMenu.size()) + 1);
}

// A member of an archive: its sectors from the bytes held, its whole name
// shown, without ".D64" behind an archive's ending.
TEST_F(ViewerSectorView, AMemberOfAnArchive) {
    img.write("longname.d64");
    // gzip replaces its input files and leaves only the .gz ones, so afterwards neither
    // longname.d64 nor game.d64 exists and the viewer must read from the archives. The zip is made
    // first, while longname.d64 is still there.
    ASSERT_EQ(std::system("zip -q set.zip longname.d64 && cp longname.d64 game.d64 && gzip longname.d64 game.d64"), 0);
    // The window of the display name opens 8 characters before ".D64".
    const std::pair<const char*, const char*> cases[] = {{"set.zip/longname", "Image: SET.ZIP/LONGNAME.D64"},
                                                         {"game.d64.gz", "Image: GAME.D64.GZ"},
                                                         {"longname.d64.gz", "Image: LONGNAME.D64.GZ"}};
    for (const auto& [operand, shown] : cases) {
        ViewerRun r(operand, {"g"}, nullptr, 0, true);
        ASSERT_EQ(r.status, kStillWaiting) << operand;
        EXPECT_EQ(r.row(1), rowOf({{1, "Disk: " + shownName("TEST DISK")}, {29, "File: "}, {43, shown}}));
        EXPECT_EQ(r.row(5), dumpRow(img.sector(18, 0), 0)) << operand;
    }
}

TEST_F(ViewerSectorView, FreeRoamingAtTheHeader) {
    auto r = run({"g"});
    ASSERT_EQ(r->status, kStillWaiting);
    EXPECT_EQ(r->row(1), rowOf({{1, "Disk: " + shownName("TEST DISK")}, {29, "File: "}, {43, "Image: GAME.D64"}}));
    // Without a file the size is empty and the chain has 0 links; row 3 shows the link stored in
    // the header, 18/1, which leads to the directory.
    EXPECT_EQ(r->row(2), rowOf({{1, "Track/Sector:  18 / 0 "}, {29, "Size: "}, {57, "Link:  0  of  0 "}}));
    EXPECT_EQ(r->row(3), rowOf({{1, "Next Link in Chain is Track:  18 "}, {43, "Sector:  1 "}}));
    EXPECT_EQ(r->row(4), kRule);
    for (int line = 0; line < 16; ++line) EXPECT_EQ(r->row(5 + line), dumpRow(img.sector(18, 0), line)) << line;
    EXPECT_EQ(r->row(21), kBlankRow);
    EXPECT_EQ(r->row(22), padded("Free-Roaming Mode"));
    EXPECT_EQ(r->row(23), kBlankRow);
    EXPECT_EQ(r->row(24), padded(kMenu));
}

TEST_F(ViewerSectorView, LastSectorOfAChain) {
    auto r = run({"\r", "N", "N"});
    // 600 bytes: 254 + 254 + 92, so byte 1 of 1/2 is 93.
    const SectorBuffer& last = img.sector(1, 2);
    ASSERT_EQ(last[1], 93);
    EXPECT_EQ(r->row(2), rowOf({{1, "Track/Sector:  1 / 2 "}, {29, "Size: 003"}, {57, "Link:  2  of  2 "}}));
    // A sector that ends a chain has no next link to show, so row 3 gives its count of used bytes
    // instead.
    EXPECT_EQ(r->row(3), padded("Active Bytes in Sector:  93 "));
    for (int line = 0; line < 16; ++line) EXPECT_EQ(r->row(5 + line), dumpRow(last, line)) << line;
    // The marker stands behind byte 93: row 10, column 39; no other one.
    EXPECT_EQ(r->console.cell(10, 39), '\\');
    int markers = 0;
    for (int row = 5; row <= 20; ++row)
        for (int column = 3; column <= 48; column += 3) markers += r->console.cell(row, column) == '\\';
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(r->row(22), kBlankRow);
}

TEST_F(ViewerSectorView, NextAndPreviousLinkStayInsideTheChain) {
    struct {
        Script keys;
        int sector;
        int link;
    } cases[] = {
        {{"N"}, 1, 1}, {{"n"}, 1, 1},           {{"N", "N"}, 2, 2}, {{"N", "N", "N", "N"}, 2, 2},
        {{"P"}, 0, 0}, {{"N", "P"}, 0, 0},      {{"N", "N", "p"}, 1, 1},
    };
    for (const auto& c : cases) {
        // Enter opens the chain at link 0. N at link 2 and P at link 0 have nowhere to go, so four
        // N end where two do.
        auto r = run(Script{"\r"} + c.keys);
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys to link " << c.link);
        EXPECT_EQ(r->row(2), rowOf({{1, trackSector(1, c.sector)}, {29, "Size: 003"},
                                    {57, "Link: " + formatNumber(c.link) + " of  2 "}}));
        EXPECT_EQ(r->row(5), dumpRow(img.sector(1, c.sector), 0));
        // Only the first link tells the start address.
        EXPECT_EQ(r->row(22), c.link == 0 ? rowOf({{1, "Starting Address is 2048 "}, {29, "BASIC PROGRAM"}}) : kBlankRow);
    }
}

TEST_F(ViewerSectorView, StartAddressOfProgramFiles) {
    // Both a closed program file (130, or 194 with the lock) and a load address other than 0 are
    // needed for the line; types 2 and 162 are programs too but show none. Of the addresses just
    // 2048 and 2049 count as BASIC, with 2047 and 2050 as the neighbours that don't.
    struct {
        uint8_t type;
        uint16_t address;
        std::optional<uint16_t> blocks;
        std::string line22;
    } cases[] = {
        {130, 2048, std::nullopt, rowOf({{1, "Starting Address is 2048 "}, {29, "BASIC PROGRAM"}})},
        {130, 2049, std::nullopt, rowOf({{1, "Starting Address is 2049 "}, {29, "BASIC PROGRAM"}})},
        {130, 2047, std::nullopt, rowOf({{1, "Starting Address is 2047 "}, {29, "MACHINE CODE OR GRAPHICS"}})},
        {130, 2050, std::nullopt, rowOf({{1, "Starting Address is 2050 "}, {29, "MACHINE CODE OR GRAPHICS"}})},
        {130, 49152, std::nullopt, rowOf({{1, "Starting Address is 49152 "}, {29, "MACHINE CODE OR GRAPHICS"}})},
        {194, 4096, std::nullopt, rowOf({{1, "Starting Address is 4096 "}, {29, "MACHINE CODE OR GRAPHICS"}})},
        {130, 0, std::nullopt, kBlankRow},
        {2, 2048, std::nullopt, kBlankRow},
        {162, 2048, std::nullopt, kBlankRow},
        {129, 2048, std::nullopt, kBlankRow},
        {131, 2048, std::nullopt, kBlankRow},
        // Four digits of size push the type out of place.
        {130, 2048, 1234, kBlankRow},
    };
    for (const auto& c : cases) {
        img = ImageBuilder("TEST DISK", "AB");
        // The address is stored low byte first: 2049 becomes 1 and 8. The list of characters keeps
        // a zero byte that a literal would end at.
        const std::string data = {static_cast<char>(c.address & 0xFF), static_cast<char>(c.address >> 8), 'x'};
        img.addFile({"FILE", c.type, data, c.blocks, std::nullopt});
        auto r = run({"\r"});
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", address " << c.address);
        EXPECT_EQ(r->row(22), c.line22);
        EXPECT_EQ(r->row(2).substr(28, 9), c.blocks ? "Size: 123" : "Size: 001");
    }
}

TEST_F(ViewerSectorView, SectorMovesWrapAcrossTracksAndTheDisk) {
    // Tracks 1 to 17 end at sector 20, 18 to 24 at 18, 25 to 30 at 17 and 31 to 35 at 16. The
    // cases step over each of these borders and over the end of the disk, where 35/16 and 1/0 are
    // neighbours.
    struct {
        int track, sector;
        std::string key;
        int toTrack, toSector;
    } cases[] = {
        {5, 3, "+", 5, 4},    {17, 20, "+", 18, 0}, {24, 18, "+", 25, 0}, {30, 17, "+", 31, 0}, {35, 16, "+", 1, 0},
        {5, 3, "-", 5, 2},    {1, 0, "-", 35, 16},  {18, 0, "-", 17, 20}, {25, 0, "-", 24, 18}, {31, 0, "-", 30, 17},
    };
    for (const auto& c : cases) {
        // go supplies three script entries, G and the two answers. The g before it leaves the
        // catalogue; there G would open the header itself.
        auto r = run(Script{"g"} + go(c.track, c.sector) + Script{c.key});
        EXPECT_EQ(trackSectorShown(*r, c.toTrack, c.toSector), trackSector(c.toTrack, c.toSector))
            << c.track << "/" << c.sector << " " << c.key;
        EXPECT_EQ(r->row(5), dumpRow(img.sector(c.toTrack, c.toSector), 0)) << c.track << "/" << c.sector << " " << c.key;
        EXPECT_EQ(r->row(22), padded("Free-Roaming Mode"));
    }
}

TEST_F(ViewerSectorView, LeavingAChainKeepsItsFileAndLinks) {
    // + and - end the chain mode even when they land on a sector of the same file: N and + reach
    // 1/2, yet the link stays at 1. In the last case P comes after the + and does nothing, so the
    // view stays on 1/3.
    struct {
        Script keys;
        int track, sector;
        int link;
    } cases[] = {{{"N", "+"}, 1, 2, 1}, {{"-"}, 35, 16, 0}, {{"N", "N", "+", "P"}, 1, 3, 2}};
    for (const auto& c : cases) {
        auto r = run(Script{"\r"} + c.keys);
        SCOPED_TRACE(testing::Message() << "to " << c.track << "/" << c.sector);
        EXPECT_EQ(r->row(1), rowOf({{1, "Disk: " + shownName("TEST DISK")}, {29, "File: " + shownName("HELLO")},
                                    {57, "Image: GAME.D64"}}));
        EXPECT_EQ(r->row(2), rowOf({{1, trackSector(c.track, c.sector)}, {29, "Size: 003"},
                                    {57, "Link: " + formatNumber(c.link) + " of  2 "}}));
        EXPECT_EQ(r->row(22), padded("Free-Roaming Mode"));
    }
}

TEST_F(ViewerSectorView, GotoPromptsOnRowThree) {
    auto atTrack = run({"\r", "G"});
    EXPECT_EQ(atTrack->row(3), padded("Track: "));
    EXPECT_EQ(atTrack->console.cursorRow(), 3);
    EXPECT_EQ(atTrack->console.cursorColumn(), 8);

    auto atSector = run({"\r", "G", "17\r"});
    EXPECT_EQ(atSector->row(3), rowOf({{1, "Track: 17"}, {14, "Sector: "}}));
    EXPECT_EQ(atSector->console.cursorRow(), 3);
    // The second prompt is at column 14, and its eight characters bring the cursor to 22. Row 2
    // still names the old sector, since nothing moves before both answers are in.
    EXPECT_EQ(atSector->console.cursorColumn(), 22);
    EXPECT_EQ(atSector->row(2), rowOf({{1, "Track/Sector:  1 / 0 "}, {29, "Size: 003"}, {57, "Link:  0  of  2 "}}));
}

TEST_F(ViewerSectorView, GotoAnswers) {
    // The track is settled first, 18 standing in for one off the disk, and the sector is then
    // judged by that track: 40 and 19 give 18/0, as 18 has no sector 19, but 40 and 18 give 18/18.
    // Halves go to the even number, 2.5 to 2 and 3.5 to 4, and &H11 is read as hexadecimal 17.
    struct {
        std::string track, sector;
        int toTrack, toSector;
    } cases[] = {
        {"17", "20", 17, 20}, {"1", "0", 1, 0},    {"35", "16", 35, 16}, {"40", "5", 18, 5},  {"0", "3", 18, 3},
        {"36", "0", 18, 0},   {"-1", "-1", 18, 0}, {"1", "21", 1, 0},    {"24", "19", 24, 0}, {"31", "17", 31, 0},
        {"2.5", "3.5", 2, 4}, {"3.5", "2.5", 4, 2}, {"x", "y", 18, 0},   {"20", "18.5", 20, 18}, {"&H11", "&H2", 17, 2},
        {"40", "19", 18, 0},  {"40", "18", 18, 18},
    };
    for (const auto& c : cases) {
        auto r = run({"g", "G", c.track + "\r", c.sector + "\r"});
        EXPECT_EQ(r->status, kStillWaiting) << c.track << "/" << c.sector;
        EXPECT_EQ(trackSectorShown(*r, c.toTrack, c.toSector), trackSector(c.toTrack, c.toSector))
            << c.track << "/" << c.sector;
        EXPECT_EQ(r->row(5), dumpRow(img.sector(c.toTrack, c.toSector), 0)) << c.track << "/" << c.sector;
        EXPECT_EQ(r->row(22), padded("Free-Roaming Mode")) << c.track << "/" << c.sector;
    }
}

// A 40-track image: Goto takes tracks 1 to 40, + and - step through all
// 768 sectors, a file on track 36 has its chain; the same on 35 tracks
// stays inside them.
TEST_F(ViewerSectorView, FortyTracks) {
    for (bool errorBlock : {false, true}) {
        img = ImageBuilder("FORTY", "FT", kFortyTrackDisk);
        std::string far(600, 'f');
        far[0] = 1;
        far[1] = 8;
        // The file is made to start at 36/0, above the 35 tracks of the usual disk, so its chain
        // has to cross from there to the low tracks: its third sector is 1/1.
        img.addFile({"FAR", 130, far, std::nullopt, TrackSector{36, 0}});
        if (errorBlock) img.setErrorCode(40, 16, 5);
        SCOPED_TRACE(errorBlock ? "with an error block" : "without");
        // Both ends moved with the format: 35/16 goes on to 36/0, and the disk wraps between 40/16
        // and 1/0. Track 41 is now the first to be replaced by 18, and track 40 still ends at
        // sector 16, so 40/17 becomes 40/0.
        struct {
            Script keys;
            int track, sector;
        } cases[] = {
            {Script{"g"} + go(40, 16), 40, 16}, {Script{"g"} + go(36, 0), 36, 0}, {Script{"g"} + go(41, 3), 18, 3},
            {Script{"g"} + go(40, 17), 40, 0},  {Script{"g"} + go(35, 16) + Script{"+"}, 36, 0},
            {Script{"g"} + go(40, 16) + Script{"+"}, 1, 0}, {Script{"g"} + go(1, 0) + Script{"-"}, 40, 16},
        };
        for (const auto& c : cases) {
            auto r = run(c.keys);
            EXPECT_EQ(trackSectorShown(*r, c.track, c.sector), trackSector(c.track, c.sector)) << c.track << "/" << c.sector;
            EXPECT_EQ(r->row(5), dumpRow(img.sector(c.track, c.sector), 0)) << c.track << "/" << c.sector;
        }
        auto stored = run(Script{"g"} + go(40, 16));
        EXPECT_EQ(stored->row(3).find("23, DATA CHECKSUM") != std::string::npos, errorBlock);
        // The chain from 36/0 goes on where the builder put the rest.
        auto chain = run({"\r", "N", "N"});
        EXPECT_EQ(trackSectorShown(*chain, 1, 1), trackSector(1, 1));
        EXPECT_EQ(chain->row(2).substr(56, 16), "Link:  2  of  2 ");
    }
    img = ImageBuilder("THIRTY-FIVE", "TF");
    // The entry names a track that a disk of 35 tracks lacks. Goto falls back to 18/0 and Enter
    // stays on the information screen, though the directory says 36/0.
    img.addEntry(130, "FAR", {36, 0}, 1);
    EXPECT_EQ(trackSectorShown(*run(Script{"g"} + go(36, 0)), 18, 0), trackSector(18, 0));
    EXPECT_EQ(run({"\r"})->row(4), padded("Disk Image Information:"));
}

TEST_F(ViewerSectorView, GotoWithoutAnAnswerKeepsTheChain) {
    auto before = run({"\r", "N"});
    // An empty track still brings the sector prompt, hence the two line ends. The screen must then
    // match the one before G, including row 3, which the prompt had overwritten.
    auto after = run({"\r", "N", "G", "\r", "\r"});
    EXPECT_EQ(after->screen(), before->screen());
    // Still the chain: P goes back to its first link.
    // A track with no sector is no answer either.
    auto trackOnly = run({"\r", "N", "G", "5\r", "\r"});
    EXPECT_EQ(trackOnly->screen(), before->screen());
    auto back = run({"\r", "N", "G", "\r", "\r", "P"});
    EXPECT_EQ(trackSectorShown(*back, 1, 0), trackSector(1, 0));
    EXPECT_EQ(back->row(22), rowOf({{1, "Starting Address is 2048 "}, {29, "BASIC PROGRAM"}}));
}

TEST_F(ViewerSectorView, GotoNumberTooLargeEndsTheRunWithItsErrorCode) {
    // 32768 is one more than a signed 16-bit number can hold. Either answer can be the one that
    // ends the run; its partner is a small number so that it can't be the cause.
    for (const Script& answers : {Script{"32768\r", "0\r"}, Script{"1\r", "32768\r"}}) {
        auto r = run(Script{"g", "G"} + answers, false);
        EXPECT_NE(r->status, kStillWaiting);
        // The answer's line end leaves the cursor on row 4; the report's own
        // line end passes over it.
        EXPECT_EQ(r->rowShowing("Program Terminated."), 5);
        EXPECT_EQ(r->row(5).substr(0, 35), "Program Terminated.   ErrorCode: 6 ");
        EXPECT_EQ(r->row(4), kRule);
    }
}

TEST_F(ViewerSectorView, FreeRoamingNextFollowsTheSectorsOwnLink) {
    // With no chain to follow, N goes by the first two bytes of the sector on screen; those of the
    // header are 18 and 1.
    auto r = run({"g", "N"});
    EXPECT_EQ(trackSectorShown(*r, 18, 1), trackSector(18, 1));
    EXPECT_EQ(r->row(5), dumpRow(img.sector(18, 1), 0));
    EXPECT_EQ(r->row(22), padded("Free-Roaming Mode"));
}

TEST_F(ViewerSectorView, KeysThatMeanNothingChangeNothing) {
    // 5/0 links to track 36: free-roaming N has nowhere to go.
    img.sector(5, 0)[0] = 36;
    // Each case compares a run with the start keys alone to one with the ignored keys added. P has
    // no chain to go back in, and N is tried where the link has track 0 and where it has track 36,
    // which a disk of 35 tracks lacks.
    struct {
        const char* what;
        Script start;
        Script ignored;
    } cases[] = {
        {"other keys, free-roaming", {"g"},
         {scanKey(scan::kUp), scanKey(scan::kDown), scanKey(scan::kLeft), scanKey(scan::kRight), scanKey(scan::kF1),
          scanKey(scan::kF10), scanKey(scan::kPageDown), "X", "z", "1", "\r", " "}},
        {"other keys, chain", {"\r", "N"}, {scanKey(scan::kUp), scanKey(scan::kF1), "X", "\t", "\r"}},
        {"P, free-roaming", {"g"}, {"P", "p"}},
        {"N at a sector ending a chain", {"g", "N"}, {"N", "n"}},
        {"N at a link to track 36", Script{"g"} + go(5, 0), {"N"}},
    };
    // A key that redraws does show in the transcript.
    ASSERT_NE(run({"g", "+"})->host.transcript(), run({"g"})->host.transcript());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto plain = run(c.start);
        auto pressed = run(c.start + c.ignored);
        EXPECT_EQ(pressed->status, kStillWaiting);
        EXPECT_EQ(pressed->screen(), plain->screen());
        // Nothing was written: no redraw.
        EXPECT_EQ(pressed->host.transcript(), plain->host.transcript());
    }
}

TEST_F(ViewerSectorView, SelectAndQuitKeys) {
    auto select = run({"\r", "N", "S"});
    EXPECT_EQ(select->row(1), padded("Tavik Disk Image v1.0"));
    EXPECT_EQ(select->row(4), padded("Disk Image Information:"));
    EXPECT_EQ(select->console.cell(8, 1), 16);
    EXPECT_EQ(select->row(8).substr(4, 5), "HELLO");

    for (const std::string& key : {std::string("Q"), std::string("q"), kEsc}) {
        auto quit = run({"\r", key}, false);
        EXPECT_EQ(quit->status, 0);
        EXPECT_EQ(quit->row(22), padded("Thank you for using TAVIK."));
        EXPECT_EQ(quit->console.cursorRow(), 24);
        EXPECT_EQ(quit->console.cursorColumn(), 1);
    }
}

TEST_F(ViewerSectorView, FirstSectorOffTheDiskStaysOnTheInformationScreen) {
    // The refused sectors lie just past the end of their track or off the disk; 1/20, 24/18, 30/17
    // and 35/16 are the last ones of their tracks and must open.
    struct {
        TrackSector first;
        bool opens;
    } cases[] = {
        {{0, 0}, false},  {{36, 0}, false},  {{1, 21}, false},  {{24, 19}, false}, {{25, 18}, false},
        {{31, 17}, false}, {{1, 20}, true},  {{24, 18}, true},  {{30, 17}, true},  {{35, 16}, true},
    };
    for (const auto& c : cases) {
        img = ImageBuilder("TEST DISK", "AB");
        // The entry in front puts ODD on the second line, so Down is needed to choose it and row 9
        // shows that the list is still there.
        img.addEntry(130, "OTHER", {3, 0}, 1);
        img.addEntry(130, "ODD", c.first, 1);
        auto r = run({scanKey(scan::kDown), "\r"});
        SCOPED_TRACE(testing::Message() << int(c.first.track) << "/" << int(c.first.sector));
        EXPECT_EQ(r->status, kStillWaiting);
        if (c.opens) {
            EXPECT_EQ(trackSectorShown(*r, c.first.track, c.first.sector), trackSector(c.first.track, c.first.sector));
            EXPECT_EQ(r->row(1).substr(28, 9), "File: ODD");
        } else {
            EXPECT_EQ(r->row(1), padded("Tavik Disk Image v1.0"));
            EXPECT_EQ(r->row(4), padded("Disk Image Information:"));
            EXPECT_EQ(r->row(9).substr(4, 3), "ODD");
        }
    }
}

TEST_F(ViewerSectorView, ChainEndsAtALoopOrAtItsLongestLength) {
    struct {
        const char* what;
        std::function<void(ImageBuilder&)> build;
        int linkCount;
    } cases[] = {
        {"a sector linking to itself",
         [](ImageBuilder& b) {
             // The entry comes without data, so the link is written by hand to point at its own
             // sector. The chain stops before a sector it already has, which leaves no link after
             // the first.
             b.addEntry(130, "LOOP", {1, 0}, 1);
             b.sector(1, 0)[0] = 1;
             b.sector(1, 0)[1] = 0;
         },
         0},
        {"the second sector linking back",
         [](ImageBuilder& b) {
             // 300 bytes take two sectors, 254 and 46. The second would end the chain; pointed
             // back to 1/0, it must still be the last, at link 1.
             b.addFile({"LOOP", 130, std::string(300, 'x'), std::nullopt, std::nullopt});
             b.sector(1, 1)[0] = 1;
             b.sector(1, 1)[1] = 0;
         },
         1},
        {"a chain through every sector but 18/0 and 18/1",
         [](ImageBuilder& b) {
             // The 35 tracks have 683 sectors; leaving out 18/0 and 18/1 keeps the header and the
             // directory readable and gives a chain of 681.
             std::vector<TrackSector> all;
             for (int t = 1; t <= 35; ++t)
                 for (int s = 0; s <= highestSector(t); ++s)
                     if (t != 18 || s > 1) all.push_back({static_cast<uint8_t>(t), static_cast<uint8_t>(s)});
             for (size_t i = 0; i + 1 < all.size(); ++i) {
                 b.sector(all[i].track, all[i].sector)[0] = all[i + 1].track;
                 b.sector(all[i].track, all[i].sector)[1] = all[i + 1].sector;
             }
             // Byte 0 of the last sector is still 0, which ends the chain. The expected count is
             // 664 and not 680, the number the 681 sectors would give, so the viewer stops at its
             // own limit.
             b.sector(all.back().track, all.back().sector)[1] = 255;
             b.addEntry(130, "LONG", {1, 0}, 681);
         },
         664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        img = ImageBuilder("TEST DISK", "AB");
        c.build(img);
        auto r = run({"\r"});
        EXPECT_EQ(r->row(2).substr(56), padded("Link:  0  of " + formatNumber(c.linkCount)).substr(0, 24));
    }
    // Following the looping chain to its end.
    img = ImageBuilder("TEST DISK", "AB");
    // Case 1 is built again to walk it: the first N reaches link 1, the next two find no further
    // link and stay.
    cases[1].build(img);
    auto r = run({"\r", "N", "N", "N"});
    EXPECT_EQ(r->row(2), rowOf({{1, trackSector(1, 1)}, {29, "Size: 002"}, {57, "Link:  1  of  1 "}}));
}

TEST_F(ViewerSectorView, ChainIntoASectorBeyondTheDisk) {
    // Tracks above 35 are no tracks of the disk: their sectors read as
    // zeros, never as the error block stored behind the sectors (filled
    // here with code 1, which would read as links to 1/1), so the chain
    // ends there, with no error text.
    const TrackSector beyond[] = {{36, 0}, {36, 2}, {37, 0}, {40, 0}, {255, 255}};
    for (bool errorBlock : {false, true}) {
        for (TrackSector to : beyond) {
            SCOPED_TRACE(testing::Message() << int(to.track) << "/" << int(to.sector) << (errorBlock ? " with" : " without")
                                            << " an error block");
            img = ImageBuilder("TEST DISK", "AB");
            img.addFile({"WILD", 130, std::string(300, 'x'), std::nullopt, std::nullopt});
            img.sector(1, 0)[0] = to.track;
            img.sector(1, 0)[1] = to.sector;
            if (errorBlock) img.setErrorCode(1, 0, 1);
            auto r = run({"\r", "N"});
            ASSERT_EQ(r->status, kStillWaiting);
            // The address off the disk is itself shown, as the chain includes that sector. Byte 0
            // of the zeros then reads as the end, with 0 bytes in use.
            EXPECT_EQ(r->row(2), rowOf({{1, trackSector(to.track, to.sector)}, {29, "Size: 002"}, {57, "Link:  1  of  1 "}}));
            EXPECT_EQ(r->row(3), padded("Active Bytes in Sector:  0 "));
            const SectorBuffer zeros{};
            for (int line = 0; line < 16; ++line) EXPECT_EQ(r->row(5 + line), dumpRow(zeros, line)) << line;
            // N stays: the chain has no sector after it.
            EXPECT_EQ(run({"\r", "N", "N"})->screen(), r->screen());
        }
    }
    auto quit = run({"\r", "N", "Q"}, false);
    EXPECT_EQ(quit->status, 0);
    EXPECT_EQ(quit->row(22), padded("Thank you for using TAVIK."));
}

TEST_F(ViewerSectorView, TheImageFieldKeepsToRowOne) {
    // A long absolute path on every screen of the sector view: 17 places
    // behind "Image: " at column 57, 31 at column 43 (no file chosen).
    const std::string folder = std::filesystem::current_path().string() + "/a folder of disks";
    std::filesystem::create_directory(folder);
    std::string longPath = folder + "/internationalsoccer";
    std::string upperPath;
    for (char ch : longPath + ".D64") upperPath += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct {
        std::string name;
        // A cut name is a < and as much of its end as fits: 16 characters in the 17 places at
        // column 57, 30 in the 31 at column 43.
        std::string shownAt57;  // with HELLO chosen
        std::string shownAt43;  // in free-roaming mode from the catalogue's G
    } cases[] = {
        {"game", "GAME.D64", "GAME.D64"},
        {longPath, "<TIONALSOCCER.D64", "<" + upperPath.substr(upperPath.size() - 30)},
    };
    // The scripts cover chain and free-roaming mode; the last one leaves the view at the sector
    // prompt. Row 1 must hold the field and row 2 its own text after each, as a name running over
    // would spill onto the next row.
    const Script commands[] = {{}, {"N"}, {"N", "P"}, {"+"}, {"-"}, {"N", "N", "N"}, go(18, 1), {"G", "\r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Script& keys : commands) {
            auto r = run(Script{"\r"} + keys, true, c.name);
            ASSERT_EQ(r->status, kStillWaiting);
            EXPECT_EQ(r->row(1).substr(56), padded("Image: " + c.shownAt57).substr(0, 24));
            EXPECT_EQ(r->row(2).substr(0, 14), "Track/Sector: ");
        }
        auto roaming = run({"g"}, true, c.name);
        EXPECT_EQ(roaming->row(1).substr(42), padded("Image: " + c.shownAt43).substr(0, 38));
        EXPECT_EQ(roaming->row(2).substr(0, 14), "Track/Sector: ");
    }
}

TEST_F(ViewerSectorView, ErrorTextsOfTheErrorBlock) {
    // A count of 10 makes the text on row 3 28 characters long instead of 27, and the error text
    // moves from column 43 to 57. The columns are 14 apart.
    img.sector(6, 0)[1] = 10;
    // Code 1 shows OK, 2 to 9 and 11 an error text; 0, 10, 12 and 255 leave the place empty.
    struct {
        int track, sector;
        uint8_t code;
        std::string row3;
    } cases[] = {
        {5, 0, 1, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "OK"}})},
        {5, 0, 2, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "20, NO HEADER"}})},
        {5, 0, 3, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "21, NO SYNC"}})},
        {5, 0, 4, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "22, NO DATA"}})},
        {5, 0, 5, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "23, DATA CHECKSUM"}})},
        {5, 0, 6, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "24, BYTE DECODING"}})},
        {5, 0, 7, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "25, VERIFY ERROR"}})},
        {5, 0, 8, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "26, WRITE PROTECT"}})},
        {5, 0, 9, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "27, HDR CHECKSUM"}})},
        {5, 0, 11, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "29, ID MISMATCH"}})},
        {5, 0, 0, padded("Active Bytes in Sector:  0 ")},
        {5, 0, 10, padded("Active Bytes in Sector:  0 ")},
        {5, 0, 12, padded("Active Bytes in Sector:  0 ")},
        {5, 0, 255, padded("Active Bytes in Sector:  0 ")},
        {6, 0, 3, rowOf({{1, "Active Bytes in Sector:  10 "}, {57, "21, NO SYNC"}})},
        {18, 1, 9, rowOf({{1, "Active Bytes in Sector:  255 "}, {57, "27, HDR CHECKSUM"}})},
        {18, 0, 5, rowOf({{1, "Next Link in Chain is Track:  18 "}, {43, "Sector:  1 "}, {57, "23, DATA CHECKSUM"}})},
        {35, 16, 11, rowOf({{1, "Active Bytes in Sector:  0 "}, {43, "29, ID MISMATCH"}})},
    };
    for (const auto& c : cases) {
        img.setErrorCode(c.track, c.sector, c.code);
        auto r = run(Script{"g"} + go(c.track, c.sector));
        EXPECT_EQ(r->row(3), c.row3) << c.track << "/" << c.sector << " code " << int(c.code);
        img.setErrorCode(c.track, c.sector, 1);
    }
    // A plain image has no texts.
    ImageBuilder plain("TEST DISK", "AB");
    // The new builder has had no error code set, so it writes an image without the block; row 3 is
    // then expected to end behind the link.
    img = plain;
    auto r = run({"g"});
    EXPECT_EQ(r->row(3), rowOf({{1, "Next Link in Chain is Track:  18 "}, {43, "Sector:  1 "}}));
}

TEST_F(ViewerSectorView, ImageNameThatJustFits) {
    // Row 1 has 80 columns, which leaves 17 places behind the label at column 57 and 31 at column
    // 43. verylongname1.D64 has exactly 17 and fits; one more digit makes 18, and the field shows
    // < and the last 16.
    struct {
        std::string name;
        Script keys;  // Enter: behind column 57; g: behind column 43
        bool fits;
        std::string cut;  // what shows when it does not
    } cases[] = {
        {"verylongname1", {"\r"}, true, ""},
        {"verylongname12", {"\r"}, false, "<RYLONGNAME12.D64"},
        {"abcdefghijklmnopqrstuvwxyz0", {"g"}, true, ""},
        {"abcdefghijklmnopqrstuvwxyz01", {"g"}, false, "<CDEFGHIJKLMNOPQRSTUVWXYZ01.D64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shown = c.name + ".D64";
        for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        auto r = run(c.keys, true, c.name);
        const int column = c.keys[0] == "g" ? 43 : 57;
        // The row never wraps: a name too long shows its end.
        EXPECT_EQ(r->row(1).substr(static_cast<size_t>(column - 1)), "Image: " + (c.fits ? shown : c.cut));
        EXPECT_EQ(r->row(2).substr(0, 13), "Track/Sector:");
        EXPECT_EQ(r->row(4), kRule);
        EXPECT_EQ(r->row(24), padded(kMenu));
    }
}

TEST_F(ViewerSectorView, LongImageNameShowsItsEnd) {
    const std::string name = "verylongname12345";
    auto chain = run({"\r"}, true, name);
    ASSERT_EQ(chain->status, kStillWaiting);
    EXPECT_EQ(chain->row(1), rowOf({{1, "Disk: " + shownName("TEST DISK")},
                                    {29, "File: " + shownName("HELLO")},
                                    {57, "Image: <ONGNAME12345.D64"}}));
    EXPECT_EQ(chain->row(2), rowOf({{1, "Track/Sector:  1 / 0 "}, {29, "Size: 003"}, {57, "Link:  0  of  2 "}}));
    EXPECT_EQ(chain->row(4), kRule);
    EXPECT_EQ(chain->row(22), rowOf({{1, "Starting Address is 2048 "}, {29, "BASIC PROGRAM"}}));
    EXPECT_EQ(chain->row(24), padded(kMenu));

    // Behind column 43 it fits.
    auto roaming = run({"g"}, true, name);
    EXPECT_EQ(roaming->row(1),
              rowOf({{1, "Disk: " + shownName("TEST DISK")}, {29, "File: "}, {43, "Image: VERYLONGNAME12345.D64"}}));
}

TEST(ViewerGeometry, HighestSectorOfEachZone) {
    // The numbers are the highest sector, not a count: track 1 has 21 sectors, 0 to 20. The tracks
    // are the first and last of the four zones, where a wrong bound would show.
    struct {
        int track, highest;
    } cases[] = {{1, 20}, {17, 20}, {18, 18}, {24, 18}, {25, 17}, {30, 17}, {31, 16}, {35, 16}};
    for (const auto& c : cases) EXPECT_EQ(highestSector(c.track), c.highest) << c.track;
}

}  // namespace
