// The records of a sector decoded by offset: links, the header, directory
// entries, the BAM, and the file-type texts.
#include "disk/records.h"

#include <algorithm>

namespace {

template <size_t N>
std::array<uint8_t, N> bytesAt(const SectorBuffer& s, size_t offset) {
    std::array<uint8_t, N> out;
    std::copy_n(s.begin() + static_cast<long>(offset), N, out.begin());
    return out;
}

uint16_t wordAt(const SectorBuffer& s, size_t offset) {
    return static_cast<uint16_t>(s[offset] | (s[offset + 1] << 8));
}

}  // namespace

const std::array<FileTypePair, 21> kFileTypePairs = {{
    {0, " "},      {128, "DEL"},  {129, "SEQ"},  {130, "PRG"},  {131, "USR"},  {132, "REL"},
    {1, "*SEQ"},   {2, "*PRG"},   {3, "*USR"},   {4, "*REL"},   {160, "@DEL"}, {161, "@SEQ"},
    {162, "@PRG"}, {163, "@USR"}, {164, "@REL"}, {192, "DEL<"}, {193, "SEQ<"}, {194, "PRG<"},
    {195, "USR<"}, {196, "REL<"}, {255, "*"},
}};

TrackSector linkOf(const SectorBuffer& sector) { return {sector[0], sector[1]}; }

TrackSector directoryStart(const SectorBuffer& header) {
    return {header[headerField::kDirectoryTrack], header[headerField::kDirectorySector]};
}

HeaderSector headerOf(const SectorBuffer& s) {
    return {directoryStart(s),
            s[headerField::kFormat],
            bytesAt<kNameLength>(s, headerField::kDiskName),
            bytesAt<2>(s, headerField::kDiskId),
            bytesAt<2>(s, headerField::kDosType)};
}

BamEntry bamEntryAt(const SectorBuffer& header, size_t offset) {
    return {header[offset], bytesAt<3>(header, offset + 1)};
}

DirectoryEntry entryOf(const SectorBuffer& s, int slot) {
    size_t at = slotOffset(slot);
    return {s[at + entryField::kType],
            {s[at + entryField::kFirstTrack], s[at + entryField::kFirstSector]},
            bytesAt<kNameLength>(s, at + entryField::kName),
            wordAt(s, at + entryField::kBlocks),
            {s[at + entryField::kSideSectorTrack], s[at + entryField::kSideSectorSector]},
            s[at + entryField::kRecordLength]};
}

std::string nameBytes(const std::array<uint8_t, kNameLength>& field) {
    size_t n = 0;
    while (n < kNameLength && field[n] != kNamePadding) ++n;
    return std::string(field.begin(), field.begin() + static_cast<long>(n));
}

uint16_t loadAddressOf(const SectorBuffer& firstSector) { return wordAt(firstSector, 2); }

FileTypeTable makeFileTypeTable() {
    FileTypeTable table;
    for (const auto& pair : kFileTypePairs) {
        table[pair.code] = std::string(pair.text);
        if (pair.text == "*") break;
    }
    return table;
}

bool isListedFileType(uint8_t type) {
    return (type >= 1 && type <= 4) || (type >= 128 && type <= 132) || (type >= 160 && type <= 164) ||
           (type >= 192 && type <= 196);
}

bool isRelativeFileType(uint8_t type) { return isListedFileType(type) && (type & 7) == 4; }

std::string_view fileKindOf(uint8_t type) {
    constexpr std::string_view kKinds[] = {"DEL", "SEQ", "PRG", "USR", "REL"};
    const size_t kind = type & 7;
    return kind < std::size(kKinds) ? kKinds[kind] : std::string_view();
}

bool isDeletedFileType(uint8_t type) { return isListedFileType(type) && (type & 7) == 0; }

FileTypeFlags fileTypeFlagsOf(uint8_t type) { return {(type & 0x80) != 0, (type & 0x40) != 0, (type & 0x20) != 0}; }
