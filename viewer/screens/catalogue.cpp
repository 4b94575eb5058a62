// The catalogue: the directory's listed files in pages of 16, the marker
// and its keys, and the farewell.
#include "screens/screens.h"

#include <cmath>

namespace {

// The marker in front of the current line: a right-pointing triangle.
constexpr uint8_t kMarker = 16;

// A catalogue item's line, or the empty text for an item without one.
const CatalogueLine& lineOf(const ViewerState& state, int item) {
    // Static, because the function returns a reference: the empty line has to outlive the call.
    static const CatalogueLine none;
    return item >= 1 && item <= state.fileCount ? state.lines[static_cast<size_t>(item)] : none;
}

void down(ViewerState& s) {
    ++s.row;
    // Leaving the last file sets row 17 on purpose, so the overflow test below does the wrap. With
    // 20 files on 2 pages, Down from page 2, row 4 gives row 5, above 20 - 16 = 4; the page runs
    // to 3, then 4, and falls back to page 1, row 1.
    if (s.page == s.pageCount && s.row > s.fileCount - kLinesPerPage * (s.pageCount - 1)) {
        ++s.page;
        s.row = 17;
    }
    if (s.row > kLinesPerPage) {
        s.row = 1;
        ++s.page;
        if (s.page > s.pageCount) s.page = 1;
    }
}

void up(ViewerState& s) {
    --s.row;
    if (s.row < 1) {
        s.row = kLinesPerPage;
        --s.page;
        // Wrapping back from the first page lands on the last file, not on row 16: with 20 files
        // that is page 2, row 4.
        if (s.page < 1) {
            s.page = s.pageCount;
            s.row = static_cast<int16_t>(s.fileCount - kLinesPerPage * (s.pageCount - 1));
        }
    }
}

void drawPage(Console& console, const ViewerState& state) {
    console.locate(8, 1);
    for (int i = 0; i < kLinesPerPage; ++i) {
        console.putLine(repeatByte(60, ' '));
    }
    console.locate(8, 1);
    // Items are numbered from 1, so page 2 covers 17 to 32. Numbers past fileCount print as empty
    // lines, which keeps a short page at 16 rows.
    for (int item = (state.page - 1) * kLinesPerPage + 1; item <= state.page * kLinesPerPage; ++item) {
        console.tab(5);
        console.put("");
        putCatalogueLine(console, state, lineOf(state, item));
        console.newLine();
    }
}

}  // namespace

int16_t pageCountOf(int16_t fileCount) {
    auto pages = static_cast<int16_t>(std::nearbyint(fileCount / 16.0 + 1));
    // Takes back a page that the rounding added too many: 25 files give 2.5625, rounded to 3, and
    // 48 - 25 = 23 exceeds 16, so 2 remain. 20 files give 2.25, rounded to 2, and stay.
    if (pages * 16 - fileCount > 16) --pages;
    return pages;
}

void buildCatalogue(ViewerState& state) {
    // The link must still be the header sector's, as diskInfoScreen leaves it; reading another
    // sector first would start the directory elsewhere.
    const TrackSector start{static_cast<uint8_t>(state.linkTrack), static_cast<uint8_t>(state.linkSector)};
    const Directory directory = readDirectory(imageOf(state), start, LinkRule::ReadOn);
    int16_t count = 0;
    for (const ListedEntry& listed : directory.entries) {
        // Slot 0 of both tables stays unused, so item 144 fills the last of their 145 places.
        if (count == kMaxFiles) break;
        ++count;
        state.records[static_cast<size_t>(count)] = listed.entry;
        state.lines[static_cast<size_t>(count)] = catalogueLine(listed.entry, state.fileTypes);
    }
    state.fileCount = count;
}

Step catalogueScreen(Console& console, ViewerState& state) {
    // A filled catalogue is kept for the whole run; only a count of 0 makes a later visit read the
    // directory again.
    if (state.fileCount == 0) buildCatalogue(state);
    state.page = 1;
    state.pageCount = pageCountOf(state.fileCount);
    state.row = 1;
    // No page has number 0, so the first pass of the loop must draw.
    state.shownPage = 0;

    for (;;) {
        if (state.shownPage != state.page) {
            drawPage(console, state);
            state.shownPage = state.page;
        }
        console.locate(state.row + 7, 1);
        console.put(byteText(kMarker));
        const KeyText key = console.waitKey();
        // The marker is erased before the key is handled, while row still tells where it stands.
        console.locate(state.row + 7, 1);
        console.put(" ");

        // The last byte of Down and Up is their scan code, which is also the
        // byte of a typed capital P or H: those move the marker too.
        const uint8_t last = static_cast<uint8_t>(key.back());
        if (last == scan::kDown) {
            down(state);
        } else if (last == scan::kUp) {
            up(state);
        } else if (upperCase(key) == "G") {
            // With chain mode on, the sector view would replace this track and sector with an
            // entry of the chain table.
            state.chainMode = false;
            state.track = kHeaderSector.track;
            state.sector = kHeaderSector.sector;
            return Step::SectorView;
        } else if (key == byteKey(ctrl::kEnter)) {
            // Page 2, row 3 is item 16 + 3 = 19, the index into records and lines.
            state.selectedItem = static_cast<int16_t>((state.page - 1) * kLinesPerPage + state.row);
            return Step::CollectChain;
        } else if (key == byteKey(ctrl::kEsc) || key == "Q") {
            return Step::Farewell;
        }
    }
}

Step farewell(Console& console) {
    console.locate(25, 1);
    console.newLine();
    console.newLine();
    console.putLine("Thank you for using TAVIK.");
    console.newLine();
    endProgram();
}
