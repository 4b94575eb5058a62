// The information screen, the catalogue pages and their keys, the
// directory walk, and the prompts of a disk without a directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "image_builder.h"
#include "disk/records.h"
#include "screens/screens.h"
#include "console/scripted_host.h"
#include "in_temp_dir.h"
#include "test_image.h"
#include "modes/list_and_map.h"
#include "viewer.h"
#include "viewer_run.h"
#include "host/glyphs.h"
#include "app/options.h"

namespace {

// Builds disk images with chosen directory entries, runs the viewer on them with scripted keys,
// and compares the screen it leaves with the rows expected. A test fills the fixture's builder,
// may then damage links in it, and calls run, which writes game.d64 before the viewer starts;
// later changes to the builder reach the next run. A script that runs out leaves the viewer
// waiting for a key, reported as kStillWaiting, while tests of a proper exit pass false for
// stopAtWait. Name conversion, catalogue lines and page counts are also checked directly, without
// a viewer.
Script times(int n, const std::string& key) { return Script(static_cast<size_t>(n), key); }

// Pads the number to three digits, so 7 becomes F007 and names up to F999 have four characters,
// which the tests cut out of a row with substr(4, 4). The min keeps the unsigned subtraction from
// wrapping: a number of four digits gets no zeros and stays whole.
std::string numbered(int n) {
    std::string digits = std::to_string(n);
    return "F" + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
}

// What tavik --list writes on standard output for the image.
std::string listingOf(const std::string& image) {
    Invocation invocation;
    EXPECT_EQ(parseOptions({"--list", image}, viewerProgram().options, invocation), "");
    TempDir out;
    const int saved = ::dup(STDOUT_FILENO);
    const int fd = ::open(out.file("list.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    listImages(invocation, Glyphs::of(TextEncoding::Utf8));
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return readFile(out.file("list.txt"));
}

// Holds the disk under construction and runs the viewer on it. Each call of run writes the
// builder's present state afresh, so a test can replace or alter img between runs.
class ViewerCatalogue : public InTempDir {
protected:

    // Writes img as game.d64 and runs the viewer on it.
    std::unique_ptr<ViewerRun> run(const Script& keys, bool stopAtWait = true) {
        img.write("game.d64");
        // The nullptr and the 0 stand where other tests pass a callback and the index of the key
        // before which it is called. The name goes without its ending, which the viewer has to
        // supply.
        return std::make_unique<ViewerRun>("game", keys, nullptr, 0, stopAtWait);
    }
    // Adds directory entries without file data. The first sector is i % 17, from 0 to 16, which
    // track 3 has, so Enter can open the entries; file 17 points to 3/0 and file 18 to 3/1 again,
    // like file 1.
    void addFiles(int n) {
        for (int i = 1; i <= n; ++i) img.addEntry(130, numbered(i), {3, static_cast<uint8_t>(i % 17)}, 1);
    }
    // The directory sector that ends the chain from 18/1.
    TrackSector lastDirectorySector() {
        // Follows the links until byte 0, the track of the next sector, is 0. There is no guard
        // against a loop, so the chain must still be whole when this is called: damage to the
        // links comes afterwards.
        TrackSector at{18, 1};
        while (img.sector(at.track, at.sector)[0] != 0) at = linkOf(img.sector(at.track, at.sector));
        return at;
    }
    static void expectBanner(const ViewerRun& r) {
        EXPECT_EQ(r.row(1), padded("Tavik Disk Image v1.0"));
        EXPECT_NE(r.row(2), kBlankRow);
        EXPECT_EQ(r.row(3), kRule);
    }

    ImageBuilder img{"TEST DISK", "AB"};
};

TEST_F(ViewerCatalogue, InformationAndFirstPage) {
    std::string hello(600, 'x');
    hello[0] = 0;
    hello[1] = 8;
    img.addFile({"HELLO", 130, hello, std::nullopt, std::nullopt});
    img.addFile({"NOTES", 129, "abc", std::nullopt, std::nullopt});
    img.addEntry(0, "GONE", {2, 0}, 3);
    // The type byte is a file kind plus flags: 194 is 128 + 64 + 2 and shows as PRG with <, while
    // 2 lacks the 128 and gets a *. In the same way 164, 128 + 32 + 4, is REL with @.
    img.addEntry(194, "LOCKED", {17, 0}, 42);
    img.addEntry(2, "SPLAT", {20, 5}, 7);
    img.addEntry(164, "REPLACED", {35, 16}, 664);
    img.addEntry(128, "OLD", {5, 1}, 0);
    auto r = run({});
    EXPECT_EQ(r->status, kStillWaiting);

    // Row 2 is taken from the screen itself, so the loop can't fail on it; the check after the
    // loop that it isn't blank is the real one.
    const std::string expected[] = {
        padded("Tavik Disk Image v1.0"),
        r->row(2),
        kRule,
        padded("Disk Image Information:"),
        padded("1541/4040 Format"),
        rowOf({{1, "Disk Name: \"" + shownName("TEST DISK") + "\""}, {43, "AB 2A"}}),
        kBlankRow,
        rowOf({{1, "\x10"}, {5, shownName("HELLO") + " 003/PRG    1/0"}}),
        rowOf({{5, shownName("NOTES") + " 001/SEQ    1/3"}}),
        rowOf({{5, shownName("LOCKED") + " 042/PRG<    17/0"}}),
        rowOf({{5, shownName("SPLAT") + " 007/*PRG    20/5"}}),
        rowOf({{5, shownName("REPLACED") + " 664/@REL    35/16"}}),
        rowOf({{5, shownName("OLD") + " 000/DEL    5/1"}}),
    };
    for (int row = 1; row <= kRows; ++row) {
        const std::string want = row <= 13 ? expected[row - 1] : kBlankRow;
        EXPECT_EQ(r->row(row), want) << "row " << row;
    }
    EXPECT_NE(r->row(2), kBlankRow);
}

// Format byte B takes away the line with the format, and the name moves up from row 6 to row 5.
// The file list doesn't follow: it still starts on row 8, with two blank rows above it.
TEST_F(ViewerCatalogue, NameLineShowsBytesAsStoredWithoutTheFormatLine) {
    img.setFormat('B');
    img.setDiskName("\x05" "AB\xa0" "CD\x1f\xff");
    img.setId("\x01\xa0");
    img.setDosType("\x02" "A");
    addFiles(1);
    auto r = run({});
    expectBanner(*r);
    EXPECT_EQ(r->row(4), padded("Disk Image Information:"));
    // The length 20 is given because the name contains a zero byte, at which a plain literal would
    // end: 12 characters up to the quote and 8 of the name. Bytes 5 and 31 have become dots, 160 a
    // zero and 255 is kept, and eight zeros fill the name to 16. The id and DOS type behind it are
    // expected unconverted, byte 1 as byte 1.
    EXPECT_EQ(r->row(5), rowOf({{1, std::string("Disk Name: \".AB\0CD.\xff", 20) + std::string(8, '\0') + "\""},
                                {43, "\x01\xa0 \x02" "A"}}));
    EXPECT_EQ(r->row(6), kBlankRow);
    EXPECT_EQ(r->row(7), kBlankRow);
    EXPECT_EQ(r->row(8), rowOf({{1, "\x10"}, {5, shownName("F001") + " 001/PRG    3/1"}}));

    auto view = run({"g"});
    EXPECT_EQ(view->row(1).substr(0, 22), std::string("Disk: .AB\0CD.\xff", 14) + std::string(8, '\0'));
}

// A row as a terminal shows it: each cell in its own character set.
std::string shownRow(const ViewerRun& r, int row) {
    std::string out;
    const Frame& frame = r.console.frame();
    // The set row tells append which character set each cell belongs to. Trailing blanks are then
    // dropped, so expected texts need no padding. Characters outside ASCII take several bytes in
    // UTF-8, so a position in the result is a column only as long as ASCII stands before it.
    Glyphs::of(TextEncoding::Utf8).append(out, frame.row(row), frame.setRow(row));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

Invocation withCharset(const std::string& set, const std::string& image) {
    Invocation invocation;
    EXPECT_EQ(parseOptions({"--charset=" + set, image}, viewerProgram().options, invocation), "");
    return invocation;
}

TEST_F(ViewerCatalogue, TheDisksBytesInTheSetChosenTheViewersOwnInCodePage437) {
    // "My Games" as a C64 stores it: shifted letters as 193..218.
    img = ImageBuilder("\xcdY \xc7" "AMES", "I\xc4");
    img.addEntry(130, "\xd3PIEL 1", {1, 0}, 1);
    img.write("game.d64");
    ViewerRun lower(withCharset("petscii-lower", "game"), {});
    EXPECT_EQ(shownRow(lower, 6), "Disk Name: \"My Games        \"             iD 2a");
    EXPECT_EQ(shownRow(lower, 8), "\u25BA   Spiel 1          001/PRG    1/0");
    // The start-up set: graphics where the second has capitals.
    ViewerRun upper(withCharset("petscii", "game"), {});
    EXPECT_EQ(shownRow(upper, 6), "Disk Name: \"\u2572Y \U0001FB71" "AMES        \"             I\U0001FB77 2A");
    // Only the disk's bytes change their set: the rule, the marker, the texts
    // and the sizes stay code page 437, cell by cell.
    const Frame& frame = lower.console.frame();
    for (int column = 1; column <= kColumns; ++column) {
        // The name starts behind the 12 characters of its label and quote, so its 16 bytes fill
        // columns 13 to 28. The id has columns 43 and 44 and the DOS type 46 and 47; the blank at
        // 45 is the viewer's own and keeps set 0.
        const bool name = column >= 13 && column <= 28;
        const bool idOrDos = column == 43 || column == 44 || column == 46 || column == 47;
        EXPECT_EQ(frame.setRow(6)[static_cast<size_t>(column - 1)],
                  name || idOrDos ? static_cast<uint8_t>(Charset::PetsciiLower) : 0) << column;
        EXPECT_EQ(frame.setRow(8)[static_cast<size_t>(column - 1)],
                  column >= 5 && column <= 20 ? static_cast<uint8_t>(Charset::PetsciiLower) : 0) << column;
        EXPECT_EQ(frame.setRow(3)[static_cast<size_t>(column - 1)], 0) << column;
    }
    // Code page 437 as before, cell for cell.
    ViewerRun pc(withCharset("cp437", "game"), {});
    ViewerRun plain("game", {});
    EXPECT_EQ(pc.screen(), plain.screen());
    EXPECT_EQ(pc.console.frame().sets, plain.console.frame().sets);
}

TEST_F(ViewerCatalogue, TheSectorViewShowsTheDisksBytesInTheSet) {
    img = ImageBuilder("\xcdY \xc7" "AMES", "ID");
    img.addFile({"\xd3PIEL", 130, std::string("\x01\x08\xc1\xd3\xda\xd8", 6), {}, {}});
    img.write("game.d64");
    ViewerRun view(withCharset("petscii", "game"), {"\r"});
    EXPECT_EQ(shownRow(view, 1).substr(0, 6), "Disk: ");
    EXPECT_EQ(view.console.frame().setRow(1)[6], static_cast<uint8_t>(Charset::Petscii));
    EXPECT_EQ(view.console.frame().setRow(1)[0], 0);
    // The dump's characters: the link and the load address as dots, then
    // spade, heart, diamond and club; the hex columns stay the PC's.
    const std::string dump = shownRow(view, 5);
    EXPECT_EQ(dump.substr(50), "....\u2660\u2665\u2666\u2663........");
    for (int column = 1; column <= 50; ++column) EXPECT_EQ(view.console.frame().setRow(5)[static_cast<size_t>(column - 1)], 0);
}

// Bytes below 32 become dots and 160, the padding of stored names, a zero byte; the rest pass
// unchanged, 127 and 255 included. Expected values with zeros are built with a length, since a
// literal alone would end at the first zero.
TEST(ViewerNames, ConvertedForTheScreen) {
    struct {
        std::vector<uint8_t> bytes;
        std::string shown;
    } cases[] = {
        {{160}, std::string(1, '\0')},
        {{0, 1, 31}, "..."},
        {{32, 'A', 'z', 127}, " Az\x7f"},
        {{128, 159, 161, 255}, "\x80\x9f\xa1\xff"},
        {{'H', 'I', 160, 160}, std::string("HI\0\0", 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(convertName(c.bytes.data(), c.bytes.size()), c.shown) << c.shown;
}

TEST(ViewerCatalogueLine, NameSizeTypeAndFirstSector) {
    // The size is filled to three digits but not cut: 5 gives 005, while 1234 and 65535 stay
    // whole, which shifts what follows. The first sector is printed as stored, even 0/0 or
    // 255/255, so validity isn't judged here.
    struct {
        uint8_t type;
        std::string name;
        uint16_t blocks;
        TrackSector first;
        std::string line;
    } cases[] = {
        {130, "HELLO", 5, {17, 0}, shownName("HELLO") + " 005/PRG    17/0"},
        {129, "DATA", 0, {1, 2}, shownName("DATA") + " 000/SEQ    1/2"},
        {131, "U", 7, {35, 16}, shownName("U") + " 007/USR    35/16"},
        {132, "R", 42, {9, 10}, shownName("R") + " 042/REL    9/10"},
        {128, "D", 664, {18, 4}, shownName("D") + " 664/DEL    18/4"},
        {2, "SPLAT", 1234, {1, 0}, shownName("SPLAT") + " 1234/*PRG    1/0"},
        {162, "AT", 1, {2, 3}, shownName("AT") + " 001/@PRG    2/3"},
        {194, "LOCK", 99, {24, 18}, shownName("LOCK") + " 099/PRG<    24/18"},
        {1, "S", 100, {0, 0}, shownName("S") + " 100/*SEQ    0/0"},
        {130, std::string("\x01" "A\x1f", 3), 3, {1, 0}, shownName(".A.") + " 003/PRG    1/0"},
        {130, "SIXTEEN CHARS..", 65535, {255, 255}, shownName("SIXTEEN CHARS..") + " 65535/PRG    255/255"},
    };
    const FileTypeTable types = makeFileTypeTable();
    for (const auto& c : cases) {
        // The slot's bytes as a directory sector holds them, read back
        // through the record layer as the catalogue reads them.
        SectorBuffer sector{};
        uint8_t* slot = &sector[slotOffset(2)];
        slot[2] = c.type;
        slot[3] = c.first.track;
        slot[4] = c.first.sector;
        for (size_t i = 0; i < 16; ++i) slot[5 + i] = i < c.name.size() ? static_cast<uint8_t>(c.name[i]) : 160;
        slot[30] = static_cast<uint8_t>(c.blocks);
        // The size is stored low byte first: 1234 is 4 * 256 + 210, so byte 30 gets 210 and byte
        // 31 gets 4.
        slot[31] = static_cast<uint8_t>(c.blocks >> 8);
        EXPECT_EQ(catalogueLine(entryOf(sector, 2), types), c.line) << c.line;
    }
}

TEST(ViewerCatalogueLine, PageCount) {
    // The expected values are files / 16 + 1 in whole numbers. A full last page is thus followed
    // by an empty one: 15 files make 1 page, 16 make 2, 144 make 10.
    struct {
        int16_t files, pages;
    } cases[] = {{0, 1}, {1, 1}, {15, 1}, {16, 2}, {17, 2}, {31, 2}, {32, 3}, {143, 9}, {144, 10}};
    for (const auto& c : cases) EXPECT_EQ(pageCountOf(c.files), c.pages) << c.files;
}

TEST_F(ViewerCatalogue, ListsOnlyFileTypesAndLeavesNoGaps) {
    // The listed values are the ends of four ranges, 1 to 4, 128 to 132, 160 to 164 and 192 to
    // 196. The skipped ones are their outer neighbours, with 255 as the top value.
    const uint8_t listed[] = {1, 4, 128, 132, 160, 164, 192, 196};
    const uint8_t skipped[] = {0, 5, 127, 133, 159, 165, 191, 197, 255};
    for (size_t i = 0; i < 9; ++i) {
        img.addEntry(skipped[i], "SKIP" + std::to_string(i), {1, 0}, 1);
        if (i < 8) img.addEntry(listed[i], "LIST" + std::to_string(i), {1, 0}, 1);
    }
    auto r = run({});
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r->row(8 + i).substr(4, 6), shownName("LIST" + std::to_string(i)).substr(0, 6)) << "row " << 8 + i;
    for (int row = 16; row <= kRows; ++row) EXPECT_EQ(r->row(row), kBlankRow) << "row " << row;
    EXPECT_FALSE(r->shows("SKIP"));
}

TEST_F(ViewerCatalogue, MovingThroughThePages) {
    // A page shows 16 files on rows 8 to 23, so with 20 files the sixteenth Down opens the page
    // that starts at file 17, and the twentieth is back at file 1. With 16 files the position
    // after the last one is an empty page: Down arrives there with the marker on row 8, Up with it
    // on row 7. P and H act as Down and Up; p, h and q do nothing here.
    struct {
        int files;
        Script keys;
        int firstOnPage;  // the number of the file on row 8; 0 for an empty page
        int markerRow;
    } cases[] = {
        {20, {}, 1, 8},
        {20, {kDown}, 1, 9},
        {20, times(15, kDown), 1, 23},
        {20, times(16, kDown), 17, 8},
        {20, times(19, kDown), 17, 11},
        {20, times(20, kDown), 1, 8},
        {20, {kUp}, 17, 11},
        {20, {kUp, kUp}, 17, 10},
        {20, {kUp, kDown}, 1, 8},
        {20, times(16, kDown) + Script{kUp}, 1, 23},
        {20, {"P"}, 1, 9},
        {20, {"P", "P", "H"}, 1, 9},
        {20, {"H"}, 17, 11},
        {20, {"p", "h", "q"}, 1, 8},
        {16, times(15, kDown), 1, 23},
        {16, times(16, kDown), 0, 8},
        {16, times(17, kDown), 1, 8},
        {16, {kUp}, 0, 7},
        {17, {kUp}, 17, 8},
        {1, {kDown}, 1, 8},
        {1, {kUp}, 1, 8},
        {33, {kUp}, 33, 8},
        {0, {kUp}, 0, 7},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << c.files << " files");
        img = ImageBuilder("TEST DISK", "AB");
        addFiles(c.files);
        auto r = run(c.keys);
        EXPECT_EQ(r->status, kStillWaiting);
        EXPECT_EQ(r->markerRows(), std::vector<int>{c.markerRow});
        if (c.firstOnPage == 0) {
            for (int row = 8; row <= 23; ++row) EXPECT_EQ(r->row(row).substr(1), kBlankRow.substr(1)) << "row " << row;
        } else {
            EXPECT_EQ(r->row(8).substr(4, 4), numbered(c.firstOnPage));
        }
        // A short last page leaves the rows below its files empty.
        const int onPage = c.firstOnPage == 0 ? 0 : std::min(16, c.files - c.firstOnPage + 1);
        for (int row = 8 + onPage; row <= 25; ++row) EXPECT_EQ(r->row(row).substr(1), kBlankRow.substr(1)) << "row " << row;
    }
}

TEST_F(ViewerCatalogue, EnterOpensTheChosenFile) {
    addFiles(20);
    struct {
        Script keys;
        int file;
    } cases[] = {{{"\r"}, 1}, {{kDown, kDown, "\r"}, 3}, {times(17, kDown) + Script{"\r"}, 18}, {{kUp, "\r"}, 20}};
    for (const auto& c : cases) {
        auto r = run(c.keys);
        EXPECT_EQ(r->status, kStillWaiting);
        // The name decides which file was opened: files 1 and 18 share sector 3/1, and 3 and 20
        // share 3/3, so row 2 alone couldn't tell them apart.
        EXPECT_EQ(r->row(1).substr(28, 10), "File: " + numbered(c.file)) << c.file;
        EXPECT_EQ(r->row(2).substr(0, 21), padded("Track/Sector:  3 / " + std::to_string(c.file % 17) + " ").substr(0, 21))
            << c.file;
    }
}

TEST_F(ViewerCatalogue, EnterOnTheEmptyPageStaysOnTheInformationScreen) {
    addFiles(16);
    auto r = run(times(16, kDown) + Script{"\r"});
    EXPECT_EQ(r->status, kStillWaiting);
    EXPECT_EQ(r->row(1), padded("Tavik Disk Image v1.0"));
    EXPECT_EQ(r->row(4), padded("Disk Image Information:"));
    EXPECT_EQ(r->row(8).substr(4, 4), numbered(1));
}

TEST_F(ViewerCatalogue, GotoKeyShowsTheHeaderSector) {
    addFiles(3);
    for (const std::string key : {"g", "G"}) {
        auto r = run({kDown, key});
        EXPECT_EQ(r->row(2).substr(0, 22), "Track/Sector:  18 / 0 ") << key;
        EXPECT_EQ(r->row(22), padded("Free-Roaming Mode")) << key;
    }
}

TEST_F(ViewerCatalogue, QuitKeysSayFarewell) {
    addFiles(20);
    for (const Script& keys : {Script{kEsc}, Script{"Q"}, times(17, kDown) + Script{"Q"}}) {
        auto r = run(keys, false);
        EXPECT_EQ(r->status, 0);
        EXPECT_EQ(r->row(22), padded("Thank you for using TAVIK."));
        // Row 23 held file 16 on the first page, so the Esc run and the first Q run show that the
        // farewell also clears what was below it.
        for (int row = 23; row <= 25; ++row) EXPECT_EQ(r->row(row), kBlankRow) << "row " << row;
        EXPECT_EQ(r->console.cursorRow(), 24);
        EXPECT_EQ(r->console.cursorColumn(), 1);
    }
}

TEST_F(ViewerCatalogue, SelectFromTheSectorViewShowsPageOneAsFirstRead) {
    addFiles(20);
    img.write("game.d64");
    // While the sector view is shown, the directory on disk changes.
    ImageBuilder changed("TEST DISK", "AB");
    for (int i = 1; i <= 20; ++i) changed.addEntry(130, "NEW" + std::to_string(i), {3, 0}, 1);
    const Script keys = times(17, kDown) + Script{"\r", "S"};
    // The index is that of S, the last key: 17 Downs and Enter are keys 0 to 17, S is 18. The file
    // is thus replaced while the sector view is up, after the catalogue was read.
    ViewerRun r("game", keys, [&] { changed.write("game.d64"); }, keys.size() - 1);
    EXPECT_EQ(r.status, kStillWaiting);
    expectBanner(r);
    EXPECT_EQ(r.row(4), padded("Disk Image Information:"));
    EXPECT_EQ(r.markerRows(), std::vector<int>{8});
    // The old names prove that S shows the directory kept from the start and doesn't read it
    // again; game.d64 holds NEW1 to NEW20 by now.
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(r.row(7 + i).substr(4, 4), numbered(i)) << "row " << 7 + i;
    EXPECT_FALSE(r.shows("NEW"));

    // The position starts again at item 1 as well.
    img.write("game.d64");
    const Script onwards = keys + Script{kDown};
    // The script is one key longer, yet the index still has to come from keys, so that the change
    // again falls before S and not before the last Down.
    ViewerRun next("game", onwards, [&] { changed.write("game.d64"); }, keys.size() - 1);
    EXPECT_EQ(next.markerRows(), std::vector<int>{9});
    EXPECT_EQ(next.row(8).substr(4, 4), numbered(1));
}

// The directory sector `from` links to a track above 35; the error block,
// where there is one, holds codes 1 (which read as sectors would list as
// files of type *SEQ).
void beyond(ImageBuilder& b, TrackSector from, TrackSector to, bool errorBlock) {
    b.sector(from.track, from.sector)[0] = to.track;
    b.sector(from.track, from.sector)[1] = to.sector;
    if (errorBlock) b.setErrorCode(1, 0, 1);
}

TEST_F(ViewerCatalogue, DirectoryWalkEndsAtASectorSeenBeforeOrOffTheDisk) {
    // Three files fit into the one directory sector 18/1; ten need a second one, as a sector has
    // eight slots. The second one's place is the builder's choice, so the cases read it from the
    // link in 18/1 before they overwrite anything.
    struct {
        const char* what;
        int files;
        std::function<void(ImageBuilder&)> damage;
    } cases[] = {
        {"18/1 links to itself", 3,
         [](ImageBuilder& b) {
             b.sector(18, 1)[0] = 18;
             b.sector(18, 1)[1] = 1;
         }},
        {"second sector links back to 18/1", 10,
         [](ImageBuilder& b) {
             const TrackSector second = linkOf(b.sector(18, 1));
             b.sector(second.track, second.sector)[0] = 18;
             b.sector(second.track, second.sector)[1] = 1;
         }},
        {"second sector links to itself", 10,
         [](ImageBuilder& b) {
             const TrackSector second = linkOf(b.sector(18, 1));
             b.sector(second.track, second.sector)[0] = second.track;
             b.sector(second.track, second.sector)[1] = second.sector;
         }},
        {"18/1 links beyond the image", 3,
         [](ImageBuilder& b) {
             b.sector(18, 1)[0] = 40;
             b.sector(18, 1)[1] = 0;
         }},
        {"18/1 links to 36/0, the place of the error block", 3, [](ImageBuilder& b) { beyond(b, {18, 1}, {36, 0}, false); }},
        {"18/1 links to 36/0 on an image with an error block of codes 1", 3,
         [](ImageBuilder& b) { beyond(b, {18, 1}, {36, 0}, true); }},
        {"the second sector links to 36/2, with an error block", 10,
         [](ImageBuilder& b) { beyond(b, linkOf(b.sector(18, 1)), {36, 2}, true); }},
        {"18/1 links to 37/0, with an error block", 3, [](ImageBuilder& b) { beyond(b, {18, 1}, {37, 0}, true); }},
        {"18/1 links to 255/255, with an error block", 3,
         [](ImageBuilder& b) { beyond(b, {18, 1}, {255, 255}, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        img = ImageBuilder("TEST DISK", "AB");
        addFiles(c.files);
        c.damage(img);
        // Up from the first line goes to the last listed file.
        auto r = run({kUp});
        ASSERT_EQ(r->status, kStillWaiting);
        for (int i = 1; i <= c.files; ++i) EXPECT_EQ(r->row(7 + i).substr(4, 4), numbered(i)) << "row " << 7 + i;
        // A walk that read a sector twice would list its files again and fill this row. The marker
        // check below catches the same, because Up from the first line goes to the end of whatever
        // was listed.
        EXPECT_EQ(r->row(8 + c.files).substr(1), kBlankRow.substr(1));
        EXPECT_EQ(r->markerRows(), std::vector<int>{7 + c.files});
    }
}

TEST_F(ViewerCatalogue, ListStopsAt144Files) {
    addFiles(144);
    // The last of the 18 directory sectors goes on to a sector on track 19
    // with eight more files.
    const TrackSector last = lastDirectorySector();
    img.sector(last.track, last.sector)[0] = 19;
    img.sector(last.track, last.sector)[1] = 0;
    SectorBuffer& more = img.sector(19, 0);
    more[0] = 0;
    more[1] = 255;
    for (int slot = 0; slot < 8; ++slot) {
        uint8_t* entry = &more[32 * static_cast<size_t>(slot)];
        entry[2] = 130;
        entry[3] = 3;
        const std::string name = numbered(145 + slot);
        for (size_t i = 0; i < 16; ++i) entry[5 + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 160;
        entry[30] = 1;
    }
    auto lastFile = run(times(143, kDown));
    EXPECT_EQ(lastFile->row(8).substr(4, 4), numbered(129));
    // 144 % 17 is 8, hence 3/8. File 144 is the last line of the ninth page, which starts at 129.
    EXPECT_EQ(lastFile->row(23), rowOf({{1, "\x10"}, {5, shownName(numbered(144)) + " 001/PRG    3/8"}}));

    auto emptyPage = run(times(144, kDown));
    EXPECT_EQ(emptyPage->markerRows(), std::vector<int>{8});
    for (int row = 8; row <= 23; ++row) EXPECT_EQ(emptyPage->row(row).substr(1), kBlankRow.substr(1)) << "row " << row;
    EXPECT_FALSE(emptyPage->shows("F145"));

    // --list lists all 152: only the screen's tables stop at 144.
    const std::string listing = listingOf("game.d64");
    EXPECT_NE(listing.find("\n" + numbered(152) + std::string(12, ' ') + " 001/PRG    3/0\n"), std::string::npos);
    // One line end for each of the 152 files and three for the lines that aren't files.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 3 + 152);

    // Enter on the empty line has no file to open.
    auto enter = run(times(144, kDown) + Script{"\r"});
    EXPECT_EQ(enter->status, kStillWaiting);
    EXPECT_EQ(enter->row(1), padded("Tavik Disk Image v1.0"));
    EXPECT_EQ(enter->row(4), padded("Disk Image Information:"));
    EXPECT_EQ(enter->row(8).substr(4, 4), numbered(1));
}

// A header whose directory link has track 0: the viewer asks where to look.
class ViewerNonStandardDisk : public ViewerCatalogue {
protected:
    // GoogleTest calls just the most derived SetUp, so the inherited one is called by hand, and
    // first.
    void SetUp() override {
        ViewerCatalogue::SetUp();
        addFiles(2);
        img.setHeaderLink({0, 0});
    }
};

TEST_F(ViewerNonStandardDisk, AsksForTrackThenSector) {
    auto atTrack = run({});
    const std::string expected[] = {
        padded("Tavik Disk Image v1.0"),
        atTrack->row(2),
        kRule,
        padded("Disk Image Information:"),
        padded("1541/4040 Format"),
        rowOf({{1, "Disk Name: \"" + shownName("TEST DISK") + "\""}, {43, "AB 2A"}}),
        kBlankRow,
        padded("Non-Standard Disk."),
        kBlankRow,
        padded(" Track: "),
    };
    for (int row = 1; row <= kRows; ++row)
        EXPECT_EQ(atTrack->row(row), row <= 10 ? expected[row - 1] : kBlankRow) << "row " << row;
    EXPECT_NE(atTrack->row(2), kBlankRow);
    EXPECT_EQ(atTrack->console.cursorRow(), 10);
    EXPECT_EQ(atTrack->console.cursorColumn(), 9);

    auto atSector = run({"\r"});
    EXPECT_EQ(atSector->row(10), padded(" Track: "));
    EXPECT_EQ(atSector->row(11), padded("Sector: "));
    EXPECT_EQ(atSector->console.cursorRow(), 11);
    EXPECT_EQ(atSector->console.cursorColumn(), 9);
}

TEST_F(ViewerNonStandardDisk, AnswersChooseTheSectorShown) {
    // A track outside 1 to 35 becomes 18, then a sector the track doesn't have becomes 0: 40 and 5
    // give 18/5, 20 and 19 give 20/0 because track 20 ends at 18. Text counts as 0, and halves go
    // to the even number, 3.5 to 4 and 2.5 to 2.
    struct {
        std::string answers;
        std::string trackSector;
    } cases[] = {
        {"17\r20\r", " 17 / 20 "}, {"20\r19\r", " 20 / 0 "}, {"40\r5\r", " 18 / 5 "},  {"3.5\r2.5\r", " 4 / 2 "},
        {"ab\rcd\r", " 18 / 0 "},  {"0\r-1\r", " 18 / 0 "},  {"35\r16\r", " 35 / 16 "}, {"35\r17\r", " 35 / 0 "},
        {"24\r18\r", " 24 / 18 "}, {"25\r18\r", " 25 / 0 "},  {"1\r0\r", " 1 / 0 "},
    };
    for (const auto& c : cases) {
        auto r = run({c.answers});
        EXPECT_EQ(r->status, kStillWaiting) << c.answers;
        EXPECT_EQ(r->row(2).substr(0, 14 + c.trackSector.size()), "Track/Sector: " + c.trackSector) << c.answers;
        EXPECT_EQ(r->row(22), padded("Free-Roaming Mode")) << c.answers;
        EXPECT_EQ(r->row(1).substr(42, 8), "Image: G") << c.answers;
    }
}

TEST_F(ViewerNonStandardDisk, EmptyAnswerEndsQuietly) {
    for (const std::string answers : {"\r\r", "17\r\r", "\r5\r"}) {
        auto r = run({answers}, false);
        EXPECT_EQ(r->status, 0) << answers;
        // No key is left over even when the track was empty, so the sector is asked for in either
        // case before the run ends.
        EXPECT_EQ(r->host.keysLeft(), 0u) << answers;
        EXPECT_FALSE(r->shows("*Break*")) << answers;
        EXPECT_FALSE(r->shows("Thank you")) << answers;
        EXPECT_EQ(r->row(8), padded("Non-Standard Disk.")) << answers;
    }
}

TEST_F(ViewerNonStandardDisk, NumberTooLargeEndsTheRunWithItsErrorCode) {
    auto r = run({"40000\r5\r"}, false);
    EXPECT_NE(r->status, kStillWaiting);
    EXPECT_EQ(r->row(10), padded(" Track: 40000"));
    // 40000 is above 32767, the largest signed 16-bit number. The error comes after the second
    // answer, since the sector prompt has still been shown and filled.
    EXPECT_EQ(r->row(11), padded("Sector: 5"));
    EXPECT_EQ(r->row(12), kBlankRow);
    EXPECT_EQ(r->row(13), padded("Program Terminated.   ErrorCode: 6 "));
}

}  // namespace
