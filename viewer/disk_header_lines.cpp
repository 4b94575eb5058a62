// The disk information lines, written once for the screen and --list.
#include "disk_header_lines.h"

#include "viewer_texts.h"

namespace {

Text asText(const auto& bytes) { return Text(bytes.begin(), bytes.end()); }

}  // namespace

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
    Text size = std::to_string(record.blocks);
    if (size.size() < 3) size.insert(0, 3 - size.size(), '0');
    return convertName(record.name.data(), kNameLength) + " " + size + "/" + fileTypes[record.type] + "    " +
           std::to_string(record.first.track) + "/" + std::to_string(record.first.sector);
}
