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

// A line of the listing: its bytes, each with the character set it is
// shown in.
struct Line {
    Text text;
    std::string sets;
    void add(std::string_view bytes, Charset charset = Charset::Cp437) {
        text += bytes;
        sets.append(bytes.size(), static_cast<char>(charset));
    }
};

Text withoutTrailingBlanks(Text line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
    return line;
}

// The line's glyphs without the blanks that end it, as the screen's rows
// are read: a blank is a blank in whatever set it is shown.
void appendWithoutTrailingBlanks(std::string& out, const Glyphs& glyphs, const Line& line) {
    std::string shown;
    glyphs.append(shown, {reinterpret_cast<const uint8_t*>(line.text.data()), line.text.size()},
                  {reinterpret_cast<const uint8_t*>(line.sets.data()), line.sets.size()});
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    out += shown;
}

// ID and DOS type bytes as the screen shows them, but 0..31 as "." (as in
// file names) rather than as what they do on a screen.
Text dotted(const std::array<uint8_t, 2>& bytes) {
    Text out;
    for (uint8_t b : bytes) out += b < 32 ? '.' : static_cast<char>(b);
    return out;
}

// The lines of one image, or the viewer's message for why there are none.
std::optional<Text> listingOf(const std::string& argument, Charset charset, std::vector<Line>& lines) {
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
        lines.emplace_back().add("Disk Image Information:");
        if (header.format == k1541Format) lines.emplace_back().add("1541/4040 Format");
        Line& name = lines.emplace_back();
        name.add("Disk Name: \"");
        name.add(convertName(header.diskName.data(), kNameLength), charset);
        name.add("\"");
        name.add(Text(kDiskIdColumn - 1 - name.text.size(), ' '));
        name.add(dotted(header.diskId), charset);
        name.add(" ");
        name.add(dotted(header.dosType), charset);
        if (state->linkTrack != 0) {
            buildCatalogue(*state);
            for (int item = 1; item <= state->fileCount; ++item) {
                const Text& text = state->lines[static_cast<size_t>(item)];
                Line& line = lines.emplace_back();
                line.add(std::string_view(text).substr(0, kNameLength), charset);
                line.add(std::string_view(text).substr(std::min(text.size(), kNameLength)));
            }
        }
    } catch (const RunError& error) {
        return errorMessageOf(error);
    }
    return std::nullopt;
}

}  // namespace

int listImages(const Invocation& invocation, const Glyphs& glyphs) {
    if (!invocation.has("list")) return -1;
    const std::vector<std::string>& names = invocation.operands();
    const Charset charset = charsetNamed(invocation.value("charset")).value_or(Charset::Cp437);
    bool failed = false;
    bool first = true;
    for (const std::string& argument : names) {
        std::vector<Line> lines;
        if (const std::optional<Text> message = listingOf(argument, charset, lines)) {
            failed = true;
            writeAll(STDERR_FILENO, "tavik: " + printableArgument(argument, glyphs.encoding()) + ": " +
                                        withoutTrailingBlanks(*message) + "\n");
            continue;
        }
        std::string out = first ? "" : "\n";
        first = false;
        if (names.size() > 1) out += printableArgument(argument, glyphs.encoding()) + ":\n";
        for (const Line& line : lines) {
            appendWithoutTrailingBlanks(out, glyphs, line);
            out += '\n';
        }
        if (!writeAll(STDOUT_FILENO, out)) return kExitFailure;
    }
    return failed ? kExitFailure : kExitSuccess;
}
