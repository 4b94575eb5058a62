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
