/*
 * Collects the sectors of the selected file's chain into chainTable, then reads the first one
 * again so that the sector view starts there. An unlisted item counts as starting at 0/0 and, like
 * any start off the disk, leads back to the disk information.
 */
#include "screens.h"

Step collectChain(Console&, ViewerState& state) {
    const int item = state.selectedItem;
    state.linkIndex = 0;
    const bool listed = item >= 1 && item <= state.fileCount;
    const TrackSector first = listed ? state.records[static_cast<size_t>(item)].first : TrackSector{0, 0};
    state.chainTable[0] = first;
    state.track = first.track;
    state.sector = first.sector;
    if (state.track < 1 || state.track > kTrackCount || state.sector > highestSector(state.track))
        return Step::DiskInfo;

    // A chain that leads back to one of its sectors, or runs longer than the
    // table, ends at its last new sector that fits.
    VisitedSectors visited;
    visited.visit(state.track, state.sector);
    for (;;) {
        readCurrentSector(state);
        state.track = state.linkTrack;
        state.sector = state.linkSector;
        if (state.track == 0) break;
        if (!visited.visit(state.track, state.sector) || state.linkIndex + 1 >= kChainEntries) break;
        ++state.linkIndex;
        state.chainTable[static_cast<size_t>(state.linkIndex)] =
            TrackSector{static_cast<uint8_t>(state.track), static_cast<uint8_t>(state.sector)};
    }
    // The index of the last entry, not the number of sectors: a chain of three gives 2.
    state.linkCount = state.linkIndex;
    state.chainMode = true;
    state.linkIndex = 0;

    state.track = first.track;
    state.sector = first.sector;
    readCurrentSector(state);
    state.startAddress = 0;
    // The type stands at position 22, counted from 1: 16 for the name, a space, three digits and a
    // slash come before it.
    if (listed && substring(state.lines[static_cast<size_t>(item)], 22, 3) == "PRG")
        state.startAddress = loadAddressOf(state.sectorBuffer);
    return Step::SectorView;
}
