// tavik --list: the information screen and the catalogue of each image as
// plain lines, read through the same records and catalogue walk as the
// screens.
#include <memory>
#include <optional>
#include <unistd.h>

#include "binary_file.h"
#include "name_resolution.h"
#include "screens.h"
#include "viewer.h"
#include "write_all.h"

namespace {

// The column where the screen's zone step puts the disk ID.
constexpr size_t kDiskIdColumn = 43;

Text withoutTrailingBlanks(Text line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
    return line;
}

// ID and DOS type bytes as the screen shows them, but 0..31 as "." (as in
// file names) rather than as what they do on a screen.
Text dotted(const std::array<uint8_t, 2>& bytes) {
    Text out;
    for (uint8_t b : bytes) out += b < 32 ? '.' : static_cast<char>(b);
    return out;
}

// The lines of one image, or the viewer's message for why there are none.
std::optional<Text> listingOf(const std::string& argument, std::vector<Text>& lines) {
    auto state = std::make_unique<ViewerState>();
    state->fileTypes = makeFileTypeTable();
    try {
        state->imagePath = resolveName(imageFileName(typedTail(argument)));
        BinaryFile file;
        file.openForCheck(state->imagePath);
        const ImageKind kind = imageKindOf(file.length());
        file.close();
        if (kind == ImageKind::Unsupported) return Text("Unsupported or Damaged Disk Image.");

        state->track = kHeaderSector.track;
        state->sector = kHeaderSector.sector;
        readCurrentSector(*state);
        const HeaderSector header = headerOf(state->sectorBuffer);
        lines.emplace_back("Disk Image Information:");
        if (header.format == k1541Format) lines.emplace_back("1541/4040 Format");
        Text name = "Disk Name: \"" + convertName(header.diskName.data(), kNameLength) + "\"";
        name.resize(kDiskIdColumn - 1, ' ');
        lines.push_back(name + dotted(header.diskId) + " " + dotted(header.dosType));
        if (state->linkTrack != 0) {
            buildCatalogue(*state);
            for (int item = 1; item <= state->fileCount; ++item) lines.push_back(state->lines[static_cast<size_t>(item)]);
        }
    } catch (const RunError& error) {
        return errorMessageOf(error);
    }
    return std::nullopt;
}

}  // namespace

int listImages(const Invocation& invocation, const GlyphTable& glyphs) {
    if (!invocation.has("list")) return -1;
    const std::vector<std::string>& names = invocation.operands();
    bool failed = false;
    bool first = true;
    for (const std::string& argument : names) {
        std::vector<Text> lines;
        if (const std::optional<Text> message = listingOf(argument, lines)) {
            failed = true;
            writeAll(STDERR_FILENO, "tavik: " + printableArgument(argument, glyphs.encoding()) + ": " +
                                        withoutTrailingBlanks(*message) + "\n");
            continue;
        }
        std::string out = first ? "" : "\n";
        first = false;
        if (names.size() > 1) out += printableArgument(argument, glyphs.encoding()) + ":\n";
        for (const Text& line : lines) {
            glyphs.append(out, withoutTrailingBlanks(line));
            out += '\n';
        }
        if (!writeAll(STDOUT_FILENO, out)) return kExitFailure;
    }
    return failed ? kExitFailure : kExitSuccess;
}
