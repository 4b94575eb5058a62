// The disk information screen: the header's lines, then the catalogue, or
// on a disk without a directory the typed track and sector.
#include "disk_header_lines.h"
#include "screens/screens.h"

namespace {

// The lines as the screen's print items.
class ScreenLines : public DiskLinesOut {
public:
    ScreenLines(Console& console, const ViewerState& state) : console_(console), state_(state) {}
    void put(std::string_view text) override { console_.put(text); }
    void putDisk(std::string_view bytes, bool) override { putDiskText(console_, state_, bytes); }
    void nextZone() override { console_.nextZone(); }
    void newLine() override { console_.newLine(); }

private:
    Console& console_;
    const ViewerState& state_;
};

}  // namespace

void putDiskText(Console& console, const ViewerState& state, std::string_view text) {
    console.put(text, state.charset);
}

void putCatalogueLine(Console& console, const ViewerState& state, std::string_view line) {
    // Two items where the screen has one: both always fit on the row, so
    // they stand where the one would.
    putDiskText(console, state, line.substr(0, std::min(line.size(), kNameLength)));
    console.put(line.substr(std::min(line.size(), kNameLength)));
}

Step diskInfoScreen(Console& console, ViewerState& state) {
    banner(console);
    state.track = kHeaderSector.track;
    state.sector = kHeaderSector.sector;
    readCurrentSector(state);
    ScreenLines lines(console, state);
    state.diskName = writeDiskLines(lines, headerOf(state.sectorBuffer));
    console.newLine();

    if (state.linkTrack != 0) return Step::Catalogue;

    console.putLine("Non-Standard Disk.");
    console.newLine();
    if (!askTrackAndSector(console, state, " Track: ")) endProgram();
    return Step::SectorView;
}
