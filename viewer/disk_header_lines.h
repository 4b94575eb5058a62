// The lines of the disk as both the screens and --list show them: the disk
// information ("Disk Image Information:", the format line, and the disk
// name with its ID and DOS type) and a file's catalogue line.
#pragma once

#include <string_view>

#include "disk/directory.h"
#include "disk/records.h"
#include "host/text.h"

// A file's line of the catalogue: its name, blocks, type, first track and
// sector.
Text catalogueLine(const DirectoryEntry& entry, const FileTypeTable& fileTypes);
// The same appended to out.
void appendCatalogueLine(Text& out, const DirectoryEntry& entry, const FileTypeTable& fileTypes);

// Where the lines go: the screen's print items, or plain lines.
class DiskLinesOut {
public:
    virtual ~DiskLinesOut() = default;
    // The viewer's own text.
    virtual void put(std::string_view text) = 0;
    // Bytes of the disk, shown in the disk's character set: a name as
    // converted (convertName), or (stored) an ID or DOS type as it stands.
    virtual void putDisk(std::string_view bytes, bool stored) = 0;
    virtual void nextZone() = 0;
    virtual void newLine() = 0;
};

// Writes the lines of the header; returns the disk name as shown (its 16
// converted characters).
Text writeDiskLines(DiskLinesOut& out, const HeaderSector& header);
