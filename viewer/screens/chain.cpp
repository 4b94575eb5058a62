// The chosen file's chain of sectors, collected into the chain table before
// the sector view shows its first sector.
#include "screens/screens.h"

Step collectChain(Console&, ViewerState& state) {
    const int item = state.selectedItem;
    state.linkIndex = 0;
    const bool listed = item >= 1 && item <= state.fileCount;
    const TrackSector first = listed ? state.records[static_cast<size_t>(item)].first : TrackSector{0, 0};
    state.track = first.track;
    state.sector = first.sector;
    if (!state.format->onDisk(first)) {
        if (state.chainTable.empty()) state.chainTable.resize(1);
        state.chainTable[0] = first;
        return Step::DiskInfo;
    }

    // The links are followed as they stand; a chain that leads back to one
    // of its sectors ends at its last new one, and one longer than the
    // table at the last that fits.
    Chain chain = walkChain(imageOf(state), first, LinkRule::ReadOn);
    if (chain.sectors.size() > static_cast<size_t>(state.format->chainLimit()))
        chain.sectors.resize(static_cast<size_t>(state.format->chainLimit()));
    state.chainTable = std::move(chain.sectors);
    state.linkCount = static_cast<int16_t>(state.chainTable.size() - 1);
    state.chainMode = true;

    readCurrentSector(state);
    state.startAddress = 0;
    if (substring(state.lines[static_cast<size_t>(item)], 22, 3) == "PRG")
        state.startAddress = loadAddressOf(state.sectorBuffer);
    return Step::SectorView;
}
