#include "screens.h"

#include <bitset>

Step collectChain(Console&, ViewerState& state) {
    const int item = state.selectedItem;
    state.linkIndex = 0;
    const bool listed = item >= 1 && item <= state.fileCount;
    const CatalogueRecord& record = state.records[listed ? static_cast<size_t>(item) : 0];
    const TrackSector first = listed ? TrackSector{record[1], record[2]} : TrackSector{0, 0};
    state.chainTable[0] = first;
    state.track = first.track;
    state.sector = first.sector;
    if (state.track < 1 || state.track > kTrackCount || state.sector > highestSector(state.track))
        return Step::DiskInfo;

    // A chain that leads back to one of its sectors, or runs longer than the
    // table, ends at its last new sector that fits.
    std::bitset<8192> seen;
    seen.set(static_cast<size_t>(sectorIndex(state.track, state.sector)));
    for (;;) {
        readCurrentSector(state);
        state.track = state.linkTrack;
        state.sector = state.linkSector;
        if (state.track == 0) break;
        const auto index = static_cast<size_t>(sectorIndex(state.track, state.sector));
        if (seen.test(index) || state.linkIndex + 1 >= kChainEntries) break;
        seen.set(index);
        ++state.linkIndex;
        state.chainTable[static_cast<size_t>(state.linkIndex)] =
            TrackSector{static_cast<uint8_t>(state.track), static_cast<uint8_t>(state.sector)};
    }
    state.linkCount = state.linkIndex;
    state.chainMode = true;
    state.linkIndex = 0;

    state.track = first.track;
    state.sector = first.sector;
    readCurrentSector(state);
    state.startAddress = 0;
    if (listed && substring(state.lines[static_cast<size_t>(item)], 22, 3) == "PRG")
        state.startAddress = state.sectorBuffer[2] + 256 * static_cast<int32_t>(state.sectorBuffer[3]);
    return Step::SectorView;
}
