// The disk information lines, written once for the screen and --list.
#include "disk_header_lines.h"

#include <charconv>

#include "viewer_texts.h"

namespace {

Text asText(const auto& bytes) { return Text(bytes.begin(), bytes.end()); }

}  // namespace

// The name is converted first and passed as not stored; the ID and DOS type go out unconverted, so
// they are passed as stored. The same converted name is returned, which saves the caller a second
// conversion.
Text writeDiskLines(DiskLinesOut& out, const HeaderSector& header) {
    out.put("Disk Image Information:");
    out.newLine();
    if (header.format == k1541Format) {
        out.put("1541/4040 Format");
        out.newLine();
    }
    const Text name = convertName(header.diskName.data(), kNameLength);
    out.put("Disk Name: ");
    out.put("\"");
    out.putDisk(name, false);
    out.put("\"");
    out.nextZone();
    out.putDisk(asText(header.diskId), true);
    out.put(" ");
    out.putDisk(asText(header.dosType), true);
    out.newLine();
    return name;
}

Text catalogueLine(const DirectoryEntry& record, const FileTypeTable& fileTypes) {
    Text line;
    appendCatalogueLine(line, record, fileTypes);
    return line;
}

// Adds to the end of out and keeps what it already holds. A PRG of 12 blocks starting at 17/0
// gives its name, then " 012/PRG    17/0".
void appendCatalogueLine(Text& out, const DirectoryEntry& record, const FileTypeTable& fileTypes) {
    // A number in decimal, at least `width` digits (zeros in front).
    const auto number = [&](unsigned value, size_t width) {
        // A two-byte block count needs at most five digits, 65535, so the result of to_chars is
        // used without an error check.
        char digits[8];
        const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        // The width is a minimum: 7 becomes 007, while 1000 keeps its four digits.
        if (n < width) out.append(width - n, '0');
        out.append(digits, n);
    };
    appendConvertedName(out, record.name.data(), kNameLength);
    out += ' ';
    number(record.blocks, 3);
    out += '/';
    out += fileTypes[record.type];
    out += "    ";
    number(record.first.track, 1);
    out += '/';
    number(record.first.sector, 1);
}
