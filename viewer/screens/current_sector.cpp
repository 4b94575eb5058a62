// The viewer's current sector: its track's highest sector number, reading
// it into the state, and the typed track and sector that choose it.
#include "screens/screens.h"

int highestSector(int track) { return DiskFormat::sectorsInTrack(track) - 1; }

void readCurrentSector(ViewerState& state) {
    state.sectorBuffer = imageOf(state).sector(state.track, state.sector);
    const TrackSector link = linkOf(state.sectorBuffer);
    state.linkTrack = link.track;
    state.linkSector = link.sector;
}

bool askTrackAndSector(Console& console, ViewerState& state, std::string_view trackPrompt, int sectorRow,
                       int sectorColumn) {
    const Text trackAnswer = console.lineInput(trackPrompt);
    if (sectorRow != 0) console.locate(sectorRow, sectorColumn);
    const Text sectorAnswer = console.lineInput("Sector: ");
    if (trackAnswer.empty() || sectorAnswer.empty()) return false;
    state.track = toInteger(numberValue(trackAnswer));
    state.sector = toInteger(numberValue(sectorAnswer));
    if (state.track < 1 || state.track > state.format->trackCount()) state.track = kHeaderSector.track;
    if (state.sector < 0 || state.sector > highestSector(state.track)) state.sector = 0;
    state.chainMode = false;
    return true;
}
