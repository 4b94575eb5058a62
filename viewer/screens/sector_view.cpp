// The sector view: the current sector's heading, link, stored error and
// dump, and the single-key commands that move it.
#include "screens/screens.h"

#include "disk/errorcodes.h"

namespace {

// The 0-based place of the characters in a dump row, behind the hex columns.
constexpr size_t kDumpCharactersAt = 50;

// A program loaded at either is a BASIC program: 2049 ($0801) is where a
// C64 saves every one, 2048 the byte before it.
bool isBasicStart(int32_t address) { return address == 2048 || address == 2049; }

constexpr std::string_view kCommands =
    "[S]elect File  [Q]uit  [N]ext Link  [P]revious Link  [G]oto  [+,-]Sector Move";

Text selectedLinePart(const ViewerState& state, int start, int count) {
    const int item = state.selectedItem;
    if (item < 1 || item > state.fileCount) return {};
    return substring(state.lines[static_cast<size_t>(item)], start, count);
}

// Rows 1 and 2: the disk, file and image, the position and the link index.
void drawHeading(Console& c, const ViewerState& state) {
    c.clear();
    c.put("Disk: ");
    putDiskText(c, state, state.diskName);
    c.nextZone();
    c.put("File: ");
    putDiskText(c, state, selectedLinePart(state, 1, 16));
    c.nextZone();
    c.put("Image: ");
    c.putLine(fittedToRoom(state.displayName, kColumns + 1 - c.cursorColumn()));

    c.put("Track/Sector: ");
    c.put(formatNumber(state.track));
    c.put("/");
    c.put(formatNumber(state.sector));
    c.nextZone();
    c.put("Size: ");
    c.put(selectedLinePart(state, 18, 3));
    c.nextZone();
    c.nextZone();
    c.put("Link: ");
    c.put(formatNumber(state.linkIndex));
    c.put(" of ");
    c.put(formatNumber(state.linkCount));
    c.nextZone();
}

// From row 3 on, the sector just read: its link, its stored error, the
// dump, the start address or the mode, and the commands.
void drawSector(Console& c, const ViewerState& state) {
    if (state.linkTrack != 0) {
        c.put("Next Link in Chain is Track: ");
        c.put(formatNumber(state.linkTrack));
        c.nextZone();
        c.put("Sector: ");
        c.put(formatNumber(state.linkSector));
        c.nextZone();
    } else {
        c.put("Active Bytes in Sector: ");
        c.put(formatNumber(state.linkSector));
        c.nextZone();
        c.nextZone();
    }

    if (state.hasErrorBlock) {
        // A sector behind the disk's last (a broken link) has no stored code and,
        // like a code without text, shows none.
        const int index = state.format->sectorIndex(state.track, state.sector);
        std::string_view text;
        if (index >= 0 && index < static_cast<int>(state.errorBlock.size()))
            text = errorCodeText(state.errorBlock[static_cast<size_t>(index)]);
        if (!text.empty()) c.putLine(text);
    } else {
        c.newLine();
    }

    c.put(repeatByte(kColumns, kHorizontalLine));
    for (int r = 1; r <= 16; ++r) {
        // The hex columns and the characters as two items, which stand where
        // one would: the characters are the disk's, in the viewer's set.
        const Text row = dumpRow(state, r);
        const std::string_view all = row;
        c.put(all.substr(0, kDumpCharactersAt));
        putDiskText(c, state, all.substr(kDumpCharactersAt));
        c.newLine();
    }
    c.newLine();

    if (state.chainMode) {
        if (state.linkIndex == 0 && state.startAddress != 0) {
            c.put("Starting Address is");
            c.put(formatNumber(state.startAddress));
            c.nextZone();
            c.putLine(isBasicStart(state.startAddress) ? "BASIC PROGRAM" : "MACHINE CODE OR GRAPHICS");
            c.newLine();
        } else {
            c.newLine();
            c.newLine();
        }
    } else {
        c.putLine("Free-Roaming Mode");
        c.newLine();
    }
    c.put(kCommands);
}

void nextSector(ViewerState& s) {
    s.chainMode = false;
    ++s.sector;
    if (s.sector > highestSector(s.track)) {
        ++s.track;
        s.sector = 0;
        if (s.track > s.format->trackCount()) s.track = 1;
    }
}

void previousSector(ViewerState& s) {
    s.chainMode = false;
    --s.sector;
    if (s.sector < 0) {
        --s.track;
        s.sector = static_cast<int16_t>(highestSector(s.track));
    }
    if (s.track < 1) {
        s.track = static_cast<int16_t>(s.format->trackCount());
        s.sector = static_cast<int16_t>(highestSector(s.track));
    }
}

// G: a typed track and sector, asked for on row 3.
void gotoSector(Console& c, ViewerState& s) {
    c.locate(3, 1);
    c.put(repeatByte(79, ' '));
    c.locate(3, 1);
    askTrackAndSector(c, s, "Track: ", 3, 14);
}

}  // namespace

// Row r (1..16) of the dump: hex bytes with the active-bytes marker, then
// the same bytes as characters.
Text dumpRow(const ViewerState& state, int r) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text row(kDumpCharactersAt + 16, ' ');
    for (size_t k = 0; k < 16; ++k) {
        const int position = 16 * (r - 1) + static_cast<int>(k) + 1;  // 1-based in the sector
        const uint8_t b = state.sectorBuffer[static_cast<size_t>(position - 1)];
        row[3 * k] = kHex[b / 16];
        row[3 * k + 1] = kHex[b % 16];
        if (state.linkTrack == 0 && position == state.linkSector) row[3 * k + 2] = '\\';
        row[kDumpCharactersAt + k] = b < 32 ? '.' : static_cast<char>(b);
    }
    return row;
}

Step sectorView(Console& console, ViewerState& state) {
    if (state.chainMode) {
        const TrackSector& entry = state.chainTable[static_cast<size_t>(state.linkIndex)];
        state.track = entry.track;
        state.sector = entry.sector;
    }
    drawHeading(console, state);
    // Read between the two parts, so that a sector that cannot be read is
    // reported below the heading of the view that asked for it.
    readCurrentSector(state);
    drawSector(console, state);
    for (;;) {
        const Text key = upperCase(console.waitKey());
        if (key == "+") {
            nextSector(state);
        } else if (key == "-") {
            previousSector(state);
        } else if (key == "N") {
            if (state.chainMode) {
                if (state.linkIndex < state.linkCount) ++state.linkIndex;
            } else if (state.linkTrack >= 1 && state.linkTrack <= state.format->trackCount()) {
                state.track = state.linkTrack;
                state.sector = state.linkSector;
            } else {
                continue;
            }
        } else if (key == "P") {
            if (!state.chainMode) continue;
            if (state.linkIndex > 0) --state.linkIndex;
        } else if (key == "Q" || key == byteKey(ctrl::kEsc)) {
            return Step::Farewell;
        } else if (key == "G") {
            gotoSector(console, state);
        } else if (key == "S") {
            return Step::DiskInfo;
        } else {
            continue;
        }
        return Step::SectorView;
    }
}
