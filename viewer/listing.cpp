// tavik --list: the information screen and the catalogue of each image as
// plain lines, read through the same records and catalogue walk as the
// screens.
#include <memory>

#include "binary_file.h"
#include "plain_report.h"
#include "screens.h"
#include "viewer.h"

namespace {

// The column where the screen's zone step puts the disk ID.
constexpr size_t kDiskIdColumn = 43;

// ID and DOS type bytes as the screen shows them, but 0..31 as "." (as in
// file names) rather than as what they do on a screen.
Text dotted(const std::array<uint8_t, 2>& bytes) {
    Text out;
    for (uint8_t b : bytes) out += b < 32 ? '.' : static_cast<char>(b);
    return out;
}

// The lines of one image, read as the screens read it: a sector at a time.
std::vector<PlainLine> listingOf(NamedImage& image, Charset charset) {
    std::vector<PlainLine> lines;
    image.file.close();
    auto state = std::make_unique<ViewerState>();
    state->fileTypes = makeFileTypeTable();
    state->imagePath = image.path;
    state->track = kHeaderSector.track;
    state->sector = kHeaderSector.sector;
    readCurrentSector(*state);
    const HeaderSector header = headerOf(state->sectorBuffer);
    lines.emplace_back().add("Disk Image Information:");
    if (header.format == k1541Format) lines.emplace_back().add("1541/4040 Format");
    PlainLine& name = lines.emplace_back();
    name.add("Disk Name: \"");
    name.add(convertName(header.diskName.data(), kNameLength), charset);
    name.add("\"");
    name.add(Text(kDiskIdColumn - 1 - name.text.size(), ' '));
    name.add(dotted(header.diskId), charset);
    name.add(" ");
    name.add(dotted(header.dosType), charset);
    // Every listed file, however many: the screen's catalogue keeps 144.
    if (state->linkTrack != 0) {
        walkDirectory(*state, [&](const DirectoryEntry& entry) {
            const Text text = catalogueLine(entry, state->fileTypes);
            PlainLine& line = lines.emplace_back();
            line.add(std::string_view(text).substr(0, kNameLength), charset);
            line.add(std::string_view(text).substr(std::min(text.size(), kNameLength)));
            return true;
        });
    }
    return lines;
}

}  // namespace

int listImages(const Invocation& invocation, const Glyphs& glyphs) {
    if (!invocation.has("list")) return -1;
    const Charset charset = charsetOf(invocation);
    return reportImages(invocation, glyphs, [&](NamedImage& image) {
        ImageReport report;
        for (const PlainLine& line : listingOf(image, charset)) appendPlainLine(report.text, glyphs, line);
        return report;
    });
}
