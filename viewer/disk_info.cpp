/*
 * Shows the header's fields and picks the next screen from its link. Reading the header leaves
 * that link in the state, where buildCatalogue finds the start of the directory; a link to track 0
 * means there is no catalogue to show, and the user is asked for a sector instead.
 */
#include "screens.h"

namespace {

Text asText(const auto& bytes) { return Text(bytes.begin(), bytes.end()); }

}  // namespace

Text convertName(const uint8_t* bytes, size_t n) {
    Text out;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        // Each byte gives exactly one character, so columns after a name stay in place: padding
        // becomes a zero byte, 13 a dot, and 65 stays as it is.
        out += b == kNamePadding ? '\0' : b < 32 ? '.' : static_cast<char>(b);
    }
    return out;
}

void putDiskText(Console& console, const ViewerState& state, std::string_view text) {
    console.put(text, state.charset);
}

void putCatalogueLine(Console& console, const ViewerState& state, std::string_view line) {
    // Two items where the screen has one: both always fit on the row, so
    // they stand where the one would.
    putDiskText(console, state, line.substr(0, std::min(line.size(), kNameLength)));
    // The min keeps substr from throwing on a line shorter than a name, such as an empty one.
    console.put(line.substr(std::min(line.size(), kNameLength)));
}

Step diskInfoScreen(Console& console, ViewerState& state) {
    banner(console);
    state.track = kHeaderSector.track;
    state.sector = kHeaderSector.sector;
    readCurrentSector(state);
    const HeaderSector header = headerOf(state.sectorBuffer);

    console.putLine("Disk Image Information:");
    if (header.format == k1541Format) console.putLine("1541/4040 Format");
    state.diskName = convertName(header.diskName.data(), kNameLength);
    console.put("Disk Name: ");
    console.put("\"");
    putDiskText(console, state, state.diskName);
    console.put("\"");
    console.nextZone();
    putDiskText(console, state, asText(header.diskId));
    console.put(" ");
    putDiskText(console, state, asText(header.dosType));
    console.newLine();
    console.newLine();

    if (state.linkTrack != 0) return Step::Catalogue;

    console.putLine("Non-Standard Disk.");
    console.newLine();
    if (!askTrackAndSector(console, state, " Track: ")) endProgram();
    return Step::SectorView;
}
