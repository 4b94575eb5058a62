// tavik --list: the disk's lines and its catalogue as plain text.
#include "listing.h"

#include "disk_lines.h"
#include "directory.h"
#include "screens.h"

namespace {

// The lines as plain text: the zone step as blanks to the next 14-column
// zone, and an ID's or DOS type's bytes 0..31 as "." (as in file names)
// rather than as what they do on a screen.
class PlainLines : public DiskLinesOut {
public:
    PlainLines(std::vector<PlainLine>& lines, Charset charset) : lines_(lines), charset_(charset) {
        lines_.emplace_back();
    }
    void put(std::string_view text) override { lines_.back().add(text); }
    void putDisk(std::string_view bytes, bool stored) override {
        Text shown(bytes);
        if (stored)
            for (char& c : shown)
                if (static_cast<uint8_t>(c) < 32) c = '.';
        lines_.back().add(shown, charset_);
    }
    void nextZone() override { lines_.back().add(Text(kZoneWidth - lines_.back().text.size() % kZoneWidth, ' ')); }
    void newLine() override { lines_.emplace_back(); }

private:
    static constexpr size_t kZoneWidth = 14;
    std::vector<PlainLine>& lines_;
    Charset charset_;
};

}  // namespace

std::vector<PlainLine> listingOf(const SectorSource& disk, Charset charset) {
    std::vector<PlainLine> lines;
    const SectorBuffer headerSector = disk.sector(kHeaderSector);
    const HeaderSector header = headerOf(headerSector);
    {
        PlainLines out(lines, charset);
        writeDiskLines(out, header);
    }
    lines.pop_back();  // the one the last line end began
    if (header.directory.track == 0) return lines;
    const FileTypeTable fileTypes = makeFileTypeTable();
    for (const ListedEntry& listed : readDirectory(disk, header.directory, LinkRule::ReadOn).entries) {
        const Text text = catalogueLine(listed.entry, fileTypes);
        PlainLine& line = lines.emplace_back();
        line.add(std::string_view(text).substr(0, kNameLength), charset);
        line.add(std::string_view(text).substr(std::min(text.size(), kNameLength)));
    }
    return lines;
}

int listImages(const Invocation& invocation, const Glyphs& glyphs) {
    const Charset charset = charsetOf(invocation);
    return reportImages(invocation.operands(), glyphs, [&](NamedImage& image) {
        ImageReport report;
        image.file.close();
        // Read as the screens read it: a sector at a time.
        const ImageFile disk(image.path, *image.layout.format);
        for (const PlainLine& line : listingOf(disk, charset)) appendPlainLine(report.text, glyphs, line);
        return report;
    });
}
