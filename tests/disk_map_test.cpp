// tavik --map: the block map, the error map and the problem lines of small
// images with one kind of damage each, against maps worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crafted_images.h"
#include "disk/disk_check.h"
#include "modes/problem_lines.h"
#include "image_builder.h"

namespace {

// Two files on a fresh disk: ONE at 1/0-1/1, TWO at 1/2-1/4.
ImageBuilder twoFiles() {
    // A data block carries 254 bytes, so the 300 bytes of ONE take two blocks and the 600 of TWO
    // take three. Every expected cell and link on track 1 below counts on this layout, and files
    // added later start at 1/5.
    ImageBuilder img("CLEAN");
    img.addFile({"ONE", 130, std::string(300, 'a'), {}, {}});
    img.addFile({"TWO", 129, std::string(600, 'b'), {}, {}});
    return img;
}

// The first two lines are the sector ruler, so track t stands at index t + 1 of the split text and
// its sector 0 in column 4. Rows get shorter as tracks hold fewer sectors: 21, 19, 18, then 17.
// The tests below index by this layout: 37 is the blank line, and the problem lines start at 38
// when there is no error block.
constexpr char kCleanMap[] = R"(    0         1         2
    012345678901234567890
 1  #####................
 2  .....................
 3  .....................
 4  .....................
 5  .....................
 6  .....................
 7  .....................
 8  .....................
 9  .....................
10  .....................
11  .....................
12  .....................
13  .....................
14  .....................
15  .....................
16  .....................
17  .....................
18  HD.................
19  ...................
20  ...................
21  ...................
22  ...................
23  ...................
24  ...................
25  ..................
26  ..................
27  ..................
28  ..................
29  ..................
30  ..................
31  .................
32  .................
33  .................
34  .................
35  .................

No problems found.
)";

// Blank lines are kept as empty strings, while the newline that ends the text adds no extra one,
// so lines.back() is the line with the count of problems.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the whole path under test, from image bytes through mapDisk to mapText. The glyphs are
// always UTF-8; charset decides how the names in the problem lines are shown.
std::string mapOf(const ImageBuilder& img, Charset charset = Charset::Cp437, bool colour = false) {
    // mapDisk gets only a pointer and a length into this string, so the string has to be a named
    // local that outlives the call.
    const std::string bytes = img.bytes();
    const DiskMap map = mapDisk({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return mapText(map, Glyphs::of(TextEncoding::Utf8), charset, colour);
}

// The clean disk's 35 track lines, with the given ones put in their place.
std::vector<std::string> trackLines(const std::map<int, std::string>& changed, bool blank) {
    // The clean map serves as the template, which gives each row its right length. Indexes 2 to 36
    // are the 35 tracks, without the ruler before them and the summary after them.
    std::vector<std::string> clean = linesOf(kCleanMap);
    std::vector<std::string> out(clean.begin() + 2, clean.begin() + 37);
    // For an error map the clean disk's '#', 'H' and 'D' cells have to go, too. Only cells from
    // column 4 on are overwritten, so the track number and the row's length stay.
    if (blank)
        for (std::string& line : out)
            for (size_t i = 4; i < line.size(); ++i) line[i] = '.';
    // A changed line replaces the whole row, its track number included. The keys are tracks from 1
    // to 35, hence the index track - 1.
    for (const auto& [track, line] : changed) out[static_cast<size_t>(track - 1)] = line;
    return out;
}

// The one test that compares the complete text, so it also holds the ruler, the blank line before
// the summary and the final newline to their exact form.
TEST(DiskMap, ACleanDiskShowsItsFilesTheHeaderAndTheDirectory) {
    EXPECT_EQ(mapOf(twoFiles()), kCleanMap);
}

// One kind of damage done to a fresh twoFiles() disk, with the output expected from it. Cases
// share no state, so their order does not matter.
struct MapCase {
    const char* what;
    std::function<void(ImageBuilder&)> damage;
    std::map<int, std::string> blocks;  // the track lines that differ from the clean disk's
    std::vector<std::string> problems;  // every line after the map, the count last
    // Left empty, it also demands that no error block is printed, since the test then expects the
    // problems right after the first map.
    std::map<int, std::string> errors = {};  // with an error block: the lines that are not all '.'
};

// Overwrites the first two bytes of a sector, which link to the next block of its chain. The BAM
// and the directory entry stay as they were, so blocks cut off by a new link remain marked used
// and show as 'u'.
void linkTo(ImageBuilder& img, int track, int sector, int toTrack, int toSector) {
    img.sector(track, sector)[0] = static_cast<uint8_t>(toTrack);
    img.sector(track, sector)[1] = static_cast<uint8_t>(toSector);
}

// The problems are compared in order: first what each chain meets (the header, the directory, then
// the files in directory order), then wrong block counts, then lines about single sectors.
const MapCase kCases[] = {
    {"two files and a third sharing a block, a block left behind",
     [](ImageBuilder& img) {
         linkTo(img, 1, 3, 1, 1);  // TWO: 1/2, 1/3, then ONE's last sector
         // The two odd bytes in the name test how it is shown: 0x7f has a glyph in this character
         // set, while 0x01 comes out as '.'.
         img.addEntry(130, "SIX\x7f\x01", {1, 1}, 1);
     },
     {{1, " 1  #X##u................"}},
     {"1/1 in the chains of \"ONE\", \"TWO\" and \"SIX⌂.\"", "1/4 marked used, in no chain", "2 problems."}},
    {"two slots of the same name are two chains",
     [](ImageBuilder& img) { img.addEntry(130, "ONE", {1, 0}, 2); },
     {{1, " 1  XX###................"}},
     {"1/0 in the chains of \"ONE\" and \"ONE\"", "1/1 in the chains of \"ONE\" and \"ONE\"", "2 problems."}},
    {"a file in blocks the BAM marks free",
     [](ImageBuilder& img) {
         // Being free in the BAM wins over the cell's usual sign: both a file's '#' and the
         // header's 'H' turn into '!'.
         img.setFree({1, 2}, true);
         img.setFree({18, 0}, true);
     },
     {{1, " 1  ##!##................"}, {18, "18  !D................."}},
     {"1/2 in the chain of \"TWO\", free in the BAM", "18/0 in the chain of the header, free in the BAM",
      "2 problems."}},
    {"an allocated block in no chain",
     [](ImageBuilder& img) { img.setFree({20, 5}, false); },
     {{20, "20  .....u............."}},
     {"20/5 marked used, in no chain", "1 problem."}},
    {"a wrong free count",
     [](ImageBuilder& img) { img.sector(18, 0)[4 * 17] = 7; },
     {},
     {"track 17: BAM counts 7 free, its bitmap 21", "1 problem."}},
    {"chain loops: a file and the directory",
     [](ImageBuilder& img) {
         // The loop is reported at the block whose link leads back, here 1/4, not at the block it
         // returns to. TWO still holds three different blocks, so its count gives no line.
         linkTo(img, 1, 4, 1, 3);
         linkTo(img, 18, 1, 18, 1);
     },
     {},
     {"the directory: chain loops at 18/1", "\"TWO\": chain loops at 1/4", "2 problems."}},
    {"links and starts off the disk; a start on track 0 is no chain",
     [](ImageBuilder& img) {
         // Each of these is just past an edge: the disk ends at track 35, track 1 at sector 20 and
         // track 18 at sector 18. The block with the bad link still belongs to its chain, so ONE
         // holds 1 block and TWO holds 2.
         linkTo(img, 1, 3, 36, 0);
         linkTo(img, 1, 0, 1, 21);
         img.addEntry(130, "GONE", {40, 1}, 1);
         img.addEntry(130, "NONE", {0, 5}, 0);
         img.addEntry(130, "ZONE", {18, 19}, 1);
     },
     {{1, " 1  #u##u................"}},
     {"\"ONE\": link at 1/0 leads off the disk to 1/21", "\"TWO\": link at 1/3 leads off the disk to 36/0",
      "\"GONE\": starts off the disk at 40/1", "\"ZONE\": starts off the disk at 18/19",
      "\"ONE\": listed as 2 blocks, its chains hold 1", "\"TWO\": listed as 3 blocks, its chains hold 2",
      "\"GONE\": listed as 1 block, its chains hold 0", "\"ZONE\": listed as 1 block, its chains hold 0",
      "1/1 marked used, in no chain", "1/4 marked used, in no chain", "10 problems."}},
    {"a relative file and its side sectors",
     [](ImageBuilder& img) { img.addFile({"REL", 132, std::string(300, 'r'), {}, {}, 1}); },
     {{1, " 1  ########............."}},
     {"No problems found."}},
    {"a relative file whose side sectors run into another file",
     [](ImageBuilder& img) {
         // Type 196 is 132 with bit 64 set, and its side sectors are followed all the same. The
         // chains hold 5 blocks: two of data, the side sector, and ONE's two.
         img.addFile({"REL", 196, std::string(300, 'r'), {}, {}, 1});
         linkTo(img, 1, 7, 1, 0);  // the side sector, behind the data at 1/5-1/6
     },
     {{1, " 1  XX######............."}},
     {"\"REL\": listed as 3 blocks, its chains hold 5", "1/0 in the chains of \"ONE\" and \"REL\" (side sectors)",
      "1/1 in the chains of \"ONE\" and \"REL\" (side sectors)", "3 problems."}},
    {"files crossing stored errors",
     [](ImageBuilder& img) {
         // The error map shows the last digit of the DOS error: code 5 is error 23 and gives '3',
         // code 10 is error 28 and gives '8'. Code 200 has no such error and gives '?', code 0
         // gives '.'. The errors at 5/0 and 6/20 lie in no chain, so they have cells but no
         // problem lines.
         img.setErrorCode(1, 1, 5);
         img.setErrorCode(1, 3, 2);
         img.setErrorCode(1, 4, 10);
         img.setErrorCode(5, 0, 6);
         img.setErrorCode(6, 20, 200);
         img.setErrorCode(35, 16, 0);
         img.setErrorCode(18, 1, 11);
     },
     {},
     {"the directory: crosses stored error 29 at 18/1", "\"ONE\": crosses stored error 23 at 1/1",
      "\"TWO\": crosses stored error 20 at 1/3", "\"TWO\": crosses stored error 28 at 1/4", "4 problems."},
     {{1, " 1  .3.08................"},
      {5, " 5  4...................."},
      {6, " 6  ....................?"},
      {18, "18  .9................."}}},
    {"stored errors on the header and the directory come first",
     [](ImageBuilder& img) {
         // Set in the reverse of the expected order, so that the order of the lines must come from
         // the chains.
         img.setErrorCode(1, 1, 5);
         img.setErrorCode(18, 1, 11);
         img.setErrorCode(18, 0, 5);
     },
     {},
     {"the header: crosses stored error 23 at 18/0", "the directory: crosses stored error 29 at 18/1",
      "\"ONE\": crosses stored error 23 at 1/1", "3 problems."},
     {{1, " 1  .3..................."}, {18, "18  39................."}}},
    {"block counts that differ from the chains, after every chain's own problems",
     [](ImageBuilder& img) {
         // BIG needs 80 blocks but its entry says 1. It fills 1/5 to 1/20 (16 blocks), tracks 2 to
         // 4 (63) and 5/0; NONE follows at 5/1 and 5/2 with an entry that says 0.
         img.addFile({"BIG", 130, std::string(80 * 254, 'x'), 1, {}});
         img.addFile({"NONE", 129, std::string(300, 'n'), 0, {}});
         linkTo(img, 1, 4, 1, 3);
     },
     {{2, " 2  #####################"},
      {3, " 3  #####################"},
      {4, " 4  #####################"},
      {5, " 5  ###.................."},
      {1, " 1  #####################"}},
     {"\"TWO\": chain loops at 1/4", "\"BIG\": listed as 1 block, its chains hold 80",
      "\"NONE\": listed as 0 blocks, its chains hold 2", "3 problems."}},
};

TEST(DiskMap, EachKindOfDamageHasItsCellsAndItsLines) {
    for (const MapCase& c : kCases) {
        SCOPED_TRACE(c.what);
        ImageBuilder img = twoFiles();
        c.damage(img);
        const std::vector<std::string> lines = linesOf(mapOf(img));
        // An assertion, because the iterators and lines[37] below need these lines to exist. A
        // failure here ends the whole test, so the later cases do not run.
        ASSERT_GE(lines.size(), 38u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 37), trackLines(c.blocks, false));
        size_t next = 37;
        if (!c.errors.empty()) {
            ASSERT_GE(lines.size(), 76u);
            EXPECT_EQ(lines[37], "");
            EXPECT_EQ(lines[38], "Errors:");
            EXPECT_EQ(lines[39], lines[0]);
            EXPECT_EQ(lines[40], lines[1]);
            EXPECT_EQ(std::vector<std::string>(lines.begin() + 41, lines.begin() + 76), trackLines(c.errors, true));
            // The error block takes a blank line, its title, two ruler lines and 35 tracks, so the
            // blank line before the problems moves from index 37 to 76.
            next = 76;
        }
        EXPECT_EQ(lines[next], "");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(next) + 1, lines.end()), c.problems);
    }
}

TEST(DiskMap, NamesAreShownInTheChosenCharacterSet) {
    ImageBuilder img = twoFiles();
    // A second entry on ONE's chain makes 1/0 shared, which gives a problem line with both names;
    // capitals on the disk appear as small letters in this set.
    img.addEntry(130, "AB", {1, 0}, 2);
    const std::vector<std::string> lines = linesOf(mapOf(img, Charset::PetsciiLower));
    EXPECT_EQ(lines[38], "1/0 in the chains of \"one\" and \"ab\"");
}

TEST(DiskMap, ColourMarksEachRunOfCellsAndNothingElse) {
    ImageBuilder img = twoFiles();
    // Three kinds of damage give three colours and three problems: a block in use but free is red,
    // one marked used in no chain is yellow, and the stored error on 1/0 is red in the error map
    // at index 41.
    img.setFree({1, 2}, true);
    img.setFree({1, 10}, false);
    img.setErrorCode(1, 0, 5);
    const std::vector<std::string> lines = linesOf(mapOf(img, Charset::Cp437, true));
    EXPECT_EQ(lines[0], "    0         1         2");
    EXPECT_EQ(lines[2], " 1  \x1b[32m##\x1b[0m\x1b[31m!\x1b[0m\x1b[32m##\x1b[0m.....\x1b[33mu\x1b[0m..........");
    EXPECT_EQ(lines[19], "18  \x1b[36mHD\x1b[0m.................");
    EXPECT_EQ(lines[41], " 1  \x1b[31m3\x1b[0m....................");
    EXPECT_EQ(lines.back(), "3 problems.");
}

// A sector in more than eight chains: the first eight by the map's order
// of chains, then how many others.
TEST(DiskMap, ASharedSectorNamesTheFirstEightChainsAndCountsTheOthers) {
    // Holds seven names; each case adds E8 itself, because the word or comma before it depends on
    // whether others follow.
    const std::string named8 = "\"ONE\", \"E2\", \"E3\", \"E4\", \"E5\", \"E6\", \"E7\"";
    const struct {
        int chains;  // that hold 1/0
        std::string line;
    } cases[] = {
        {8, "1/0 in the chains of " + named8 + " and \"E8\""},
        {9, "1/0 in the chains of " + named8 + ", \"E8\" and 1 other"},
        {10, "1/0 in the chains of " + named8 + ", \"E8\" and 2 others"},
        {143, "1/0 in the chains of " + named8 + ", \"E8\" and 135 others"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chains);
        ImageBuilder img = twoFiles();
        // ONE is the first chain, so counting from 2 gives exactly c.chains of them. Each entry
        // lists the two blocks it really holds, which keeps count lines out and puts the shared
        // sectors at indexes 38 and 39.
        for (int i = 2; i <= c.chains; ++i) img.addEntry(130, "E" + std::to_string(i), {1, 0}, 2);
        const std::vector<std::string> lines = linesOf(mapOf(img));
        ASSERT_GE(lines.size(), 40u);
        EXPECT_EQ(lines[38], c.line);
        // substr(3) drops the leading "1/0": the same chains hold 1/1, so the rest of the line
        // must be equal.
        EXPECT_EQ(lines[39], "1/1" + c.line.substr(3));
    }
}

// The crafted disks: every entry on one chain, a directory over the whole
// disk. Each shared sector is one line of at most eight names, however
// many chains hold it.
TEST(DiskMap, CraftedDirectoriesGiveALineOfBoundedLengthForEachSharedSector) {
    const struct {
        const char* what;
        ImageBuilder img;
        size_t problems;
        std::string firstShared;
    } cases[] = {
        {"144 entries on one chain", crowdedChainImage(), 664,
         "1/0 in the chains of \"FILE 1\", \"FILE 2\", \"FILE 3\", \"FILE 4\", \"FILE 5\", \"FILE 6\", \"FILE 7\", "
         "\"FILE 8\" and 136 others"},
        // The directory loops, each of 5456 relative files has its chain and
        // its side sectors that loop and hold 1364 blocks, and 682 sectors
        // are in 10913 chains.
        {"a directory over the whole disk", wholeDiskDirectoryImage(), 1 + 2 * 5456 + 5456 + 682,
         "1/0 in the chains of the directory, \"ENTRY 1\", \"ENTRY 1\" (side sectors), \"ENTRY 2\", \"ENTRY 2\" "
         "(side sectors), \"ENTRY 3\", \"ENTRY 3\" (side sectors), \"ENTRY 4\" and 10905 others"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = linesOf(mapOf(c.img));
        // Two ruler lines, 35 tracks, a blank line, one line for each problem and the count. For
        // the whole-disk image the sum is one loop of the directory, two loops and one wrong count
        // for each of 5456 files, and 682 shared sectors.
        ASSERT_EQ(lines.size(), 2 + 35 + 1 + c.problems + 1);
        EXPECT_EQ(lines.back(), std::to_string(c.problems) + " problems.");
        // Searched for rather than indexed, since loop and count lines come before the first
        // shared sector in the second image.
        const auto shared = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find(" in the chains of ") != std::string::npos;
        });
        ASSERT_NE(shared, lines.end());
        EXPECT_EQ(*shared, c.firstShared);
        // The limit is in bytes and covers every line, so a list of names that grew with the
        // number of chains would fail here.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.size() > 200; }),
                  0);
    }
}

}  // namespace
