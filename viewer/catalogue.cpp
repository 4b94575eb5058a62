/*
 * Builds the file list from the directory chain and lets the user move through it page by page.
 * buildCatalogue starts at the link held in the state, so the header must be the last sector read
 * before it runs, as diskInfoScreen arranges. Items are numbered from 1 across the pages; page and
 * row together give the selected item, from which collectChain goes on.
 */
#include "screens.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace {

// Sector indices reach 4661 at track 255, sector 255.
using SeenSectors = std::bitset<8192>;

// A catalogue item's line, or the empty text for an item without one.
const CatalogueLine& lineOf(const ViewerState& state, int item) {
    // Static because a reference to it is returned; drawPage gets it for the rows past the last
    // file.
    static const CatalogueLine none;
    return item >= 1 && item <= state.fileCount ? state.lines[static_cast<size_t>(item)] : none;
}

void down(ViewerState& s) {
    ++s.row;
    // Past the last file, row 17 of a page too far makes the check below wrap to the top. With 20
    // files on 2 pages, row 4 of page 2 becomes 5, then 17, and ends as page 1, row 1.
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
        if (s.page < 1) {
            s.page = s.pageCount;
            // With 20 files at 16 lines a page, going up from page 1, row 1 lands on page 2, row
            // 4.
            s.row = static_cast<int16_t>(s.fileCount - kLinesPerPage * (s.pageCount - 1));
        }
    }
}

// Blanks the rows first, or a shorter line would leave the end of the previous page's text
// standing.
void drawPage(Console& console, const ViewerState& state) {
    console.locate(8, 1);
    for (int i = 0; i < kLinesPerPage; ++i) {
        console.put(repeatByte(60, 32));
        console.newLine();
    }
    console.locate(8, 1);
    for (int item = (state.page - 1) * kLinesPerPage + 1; item <= state.page * kLinesPerPage; ++item) {
        console.tab(5);
        console.put("");
        console.put(lineOf(state, item));
        console.newLine();
    }
}

}  // namespace

CatalogueLine catalogueLine(const CatalogueRecord& record, const FileTypeTable& fileTypes) {
    const int32_t blocks = record[28] + 256 * static_cast<int32_t>(record[29]);
    Text size = std::to_string(blocks);
    if (size.size() < 3) size.insert(0, 3 - size.size(), '0');
    return convertName(&record[3], kNameLength) + " " + size + "/" + fileTypes[record[0]] + "    " +
           std::to_string(record[1]) + "/" + std::to_string(record[2]);
}

int16_t pageCountOf(int16_t fileCount) {
    // Rounds to the nearest page, then takes back one too many: 30 files give 2.875, so 3, but 48
    // - 30 is over 16, so 2.
    auto pages = static_cast<int16_t>(std::nearbyint(fileCount / 16.0 + 1));
    if (pages * 16 - fileCount > 16) --pages;
    return pages;
}

void buildCatalogue(ViewerState& state) {
    int16_t count = 0;
    SeenSectors seen;
    do {
        state.track = state.linkTrack;
        state.sector = state.linkSector;
        // A chain that comes back to a sector it has walked would go round
        // for ever: it ends there.
        const int index = sectorIndex(state.track, state.sector);
        // An index outside the bitset is not noted, since test and set would throw on it.
        if (index >= 0 && index < static_cast<int>(seen.size())) {
            if (seen.test(static_cast<size_t>(index))) break;
            seen.set(static_cast<size_t>(index));
        }
        readCurrentSector(state);
        for (int16_t offset : state.entryOffsets) {
            CatalogueRecord record;
            std::copy_n(state.sectorBuffer.begin() + offset - 1, record.size(), record.begin());
            if (!isListedFileType(record[0])) continue;
            // Tested before the count goes up, so no index passes kMaxFiles; slot 0 stays unused.
            if (count == kMaxFiles) {
                state.fileCount = count;
                return;
            }
            ++count;
            state.records[static_cast<size_t>(count)] = record;
            state.lines[static_cast<size_t>(count)] = catalogueLine(record, state.fileTypes);
        }
    } while (state.linkTrack != 0);
    state.fileCount = count;
}

Step catalogueScreen(Console& console, ViewerState& state) {
    if (state.fileCount == 0) buildCatalogue(state);
    state.page = 1;
    state.pageCount = pageCountOf(state.fileCount);
    state.row = 1;
    // No page has number 0, so the first round of the loop draws.
    state.shownPage = 0;

    for (;;) {
        if (state.shownPage != state.page) {
            drawPage(console, state);
            state.shownPage = state.page;
        }
        console.locate(state.row + 7, 1);
        console.put(byteText(16));
        const KeyText key = console.waitKey();
        // The marker goes before the key is handled, while row still says where it stands.
        console.locate(state.row + 7, 1);
        console.put(" ");

        if (key.back() == 'P') {
            down(state);
        } else if (key.back() == 'H') {
            up(state);
        } else if (upperCase(key) == "G") {
            state.chainMode = false;
            state.track = 18;
            state.sector = 0;
            return Step::SectorView;
        } else if (key == "\r") {
            state.selectedItem = static_cast<int16_t>((state.page - 1) * kLinesPerPage + state.row);
            return Step::CollectChain;
        } else if (key == "\x1b" || key == "Q") {
            return Step::Farewell;
        }
    }
}

Step farewell(Console& console) {
    console.locate(25, 1);
    console.newLine();
    console.newLine();
    console.put("Thank you for using TAVIK.");
    console.newLine();
    console.newLine();
    // Must not return: no Step follows it.
    endProgram();
}
