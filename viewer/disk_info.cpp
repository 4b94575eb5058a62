#include "screens.h"

namespace {

void line(Console& console, std::string_view text) {
    console.put(text);
    console.newLine();
}

Text headerBytes(const SectorBuffer& s, size_t offset, size_t n) {
    return Text(s.begin() + static_cast<long>(offset), s.begin() + static_cast<long>(offset + n));
}

}  // namespace

Text convertName(const uint8_t* bytes, size_t n) {
    Text out;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        out += b == kNamePadding ? '\0' : b < 32 ? '.' : static_cast<char>(b);
    }
    return out;
}

int highestSector(int track) { return 20 - 2 * (track > 17) - (track > 24) - (track > 30); }

void readCurrentSector(ViewerState& state) {
    state.sectorBuffer = readSector(state.imagePath, state.track, state.sector);
    state.linkTrack = state.sectorBuffer[0];
    state.linkSector = state.sectorBuffer[1];
}

Step diskInfoScreen(Console& console, ViewerState& state) {
    banner(console);
    state.track = kHeaderSector.track;
    state.sector = kHeaderSector.sector;
    readCurrentSector(state);
    const SectorBuffer& header = state.sectorBuffer;

    line(console, "Disk Image Information:");
    if (header[headerField::kFormat] == 65) line(console, "1541/4040 Format");
    state.diskName = convertName(&header[headerField::kDiskName], kNameLength);
    console.put("Disk Name: ");
    console.put("\"");
    console.put(state.diskName);
    console.put("\"");
    console.nextZone();
    console.put(headerBytes(header, headerField::kDiskId, 2));
    console.put(" ");
    console.put(headerBytes(header, headerField::kDosType, 2));
    console.newLine();
    console.newLine();

    if (state.linkTrack != 0) return Step::Catalogue;

    line(console, "Non-Standard Disk.");
    console.newLine();
    const Text trackAnswer = console.lineInput(" Track: ");
    const Text sectorAnswer = console.lineInput("Sector: ");
    if (trackAnswer.empty() || sectorAnswer.empty()) endProgram();
    state.track = toInteger(numberValue(trackAnswer));
    state.sector = toInteger(numberValue(sectorAnswer));
    if (state.track < 1 || state.track > kTrackCount) state.track = 18;
    if (state.sector < 0 || state.sector > highestSector(state.track)) state.sector = 0;
    state.chainMode = false;
    return Step::SectorView;
}
