// The records of a sector decoded and encoded by offset: links, the header,
// directory entries, the BAM, and the file-type texts.
#include "disk/records.h"

#include <algorithm>

namespace {

template <size_t N>
std::array<uint8_t, N> bytesAt(const SectorBuffer& s, size_t offset) {
    // Left uninitialised because the copy below fills all N bytes.
    std::array<uint8_t, N> out;
    std::copy_n(s.begin() + static_cast<long>(offset), N, out.begin());
    return out;
}

uint16_t wordAt(const SectorBuffer& s, size_t offset) {
    // Both bytes are promoted to int before the shift, so the high byte survives it: 0x01 then
    // 0x08 gives 0x0801.
    return static_cast<uint16_t>(s[offset] | (s[offset + 1] << 8));
}

template <size_t N>
void putBytes(SectorBuffer& s, size_t offset, const std::array<uint8_t, N>& bytes) {
    std::copy(bytes.begin(), bytes.end(), s.begin() + static_cast<long>(offset));
}

void putWord(SectorBuffer& s, size_t offset, uint16_t word) {
    s[offset] = static_cast<uint8_t>(word & 0xFF);
    s[offset + 1] = static_cast<uint8_t>(word >> 8);
}

constexpr std::string_view kGeosSignature = "GEOS format";
constexpr size_t kGeosSignatureAt = 173;

}  // namespace

// "*" has to stay last, because makeFileTypeTable stops after storing it and would never reach a
// pair placed behind it. Code 0 gets a single space, unlike codes missing here, whose text stays
// empty.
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

void putLink(SectorBuffer& sector, TrackSector link) {
    sector[0] = link.track;
    sector[1] = link.sector;
}

HeaderSector headerOf(const SectorBuffer& s) {
    // The values fill HeaderSector by position, so their order must follow its member order.
    return {directoryStart(s),
            s[headerField::kFormat],
            bytesAt<kNameLength>(s, headerField::kDiskName),
            bytesAt<2>(s, headerField::kDiskId),
            bytesAt<2>(s, headerField::kDosType)};
}

void putHeader(SectorBuffer& s, const HeaderSector& header) {
    s[headerField::kDirectoryTrack] = header.directory.track;
    s[headerField::kDirectorySector] = header.directory.sector;
    s[headerField::kFormat] = header.format;
    putBytes(s, headerField::kDiskName, header.diskName);
    putBytes(s, headerField::kDiskId, header.diskId);
    putBytes(s, headerField::kDosType, header.dosType);
}

bool hasGeosSignature(const SectorBuffer& header) {
    // The signature's own 11 characters set the range. Each is cast to uint8_t so that both sides
    // compare as unsigned bytes.
    return std::equal(kGeosSignature.begin(), kGeosSignature.end(), header.begin() + kGeosSignatureAt,
                      [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
}

BamEntry bamEntryAt(const SectorBuffer& header, size_t offset) {
    // The free count sits at offset and the three bit bytes directly behind it, so track 18's
    // entry, at 4 * 18 = 72, has its bits at 73 to 75.
    return {header[offset], bytesAt<3>(header, offset + 1)};
}

void BamEntry::setFree(int sector, bool free) {
    // Sector 17 is bit 1 of bits[2], mask 0x02. Three bytes hold sectors 0 to 23, and a higher
    // number would index past them. Only the bit changes here; freeCount keeps its value.
    uint8_t& byte = bits[static_cast<size_t>(sector / 8)];
    const auto bit = static_cast<uint8_t>(1u << (sector % 8));
    byte = free ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void putBamEntry(SectorBuffer& header, size_t offset, const BamEntry& entry) {
    header[offset] = entry.freeCount;
    putBytes(header, offset + 1, entry.bits);
}

DirectoryEntry entryOf(const SectorBuffer& s, int slot) {
    // Slots count from 1: slot 3 starts at byte 64, so its type is at byte 66. A slot of 0 would
    // wrap around to a huge offset.
    size_t at = slotOffset(slot);
    // Filled by position in the member order of DirectoryEntry, which is not the order of the
    // bytes on disk: blocks, stored last in the slot, comes fourth here.
    return {s[at + entryField::kType],
            {s[at + entryField::kFirstTrack], s[at + entryField::kFirstSector]},
            bytesAt<kNameLength>(s, at + entryField::kName),
            wordAt(s, at + entryField::kBlocks),
            {s[at + entryField::kSideSectorTrack], s[at + entryField::kSideSectorSector]},
            s[at + entryField::kRecordLength],
            s[at + entryField::kGeosFileType]};
}

void putEntry(SectorBuffer& s, int slot, const DirectoryEntry& entry) {
    const size_t at = slotOffset(slot);
    s[at + entryField::kType] = entry.type;
    s[at + entryField::kFirstTrack] = entry.first.track;
    s[at + entryField::kFirstSector] = entry.first.sector;
    putBytes(s, at + entryField::kName, entry.name);
    s[at + entryField::kSideSectorTrack] = entry.sideSectors.track;
    s[at + entryField::kSideSectorSector] = entry.sideSectors.sector;
    s[at + entryField::kRecordLength] = entry.recordLength;
    s[at + entryField::kGeosFileType] = entry.geosFileType;
    // The word takes bytes 30 and 31, the last two of the slot.
    putWord(s, at + entryField::kBlocks, entry.blocks);
}

std::string nameBytes(const std::array<uint8_t, kNameLength>& field) {
    // Whatever follows the first padding byte is dropped, so a field with characters behind a 160
    // does not come back the same through nameField.
    size_t n = 0;
    while (n < kNameLength && field[n] != kNamePadding) ++n;
    return std::string(field.begin(), field.begin() + static_cast<long>(n));
}

std::array<uint8_t, kNameLength> nameField(std::string_view bytes) {
    std::array<uint8_t, kNameLength> field;
    // The padding goes in first and the name over it, so a 5-byte name leaves 160 in the last 11
    // places.
    field.fill(kNamePadding);
    // Longer input is cut without an error: of 20 bytes the first 16 are kept.
    std::copy_n(bytes.begin(), std::min(bytes.size(), kNameLength), field.begin());
    return field;
}

// The link takes bytes 0 and 1, so the address follows at 2; bytes 0x01 0x08 there give 2049.
uint16_t loadAddressOf(const SectorBuffer& firstSector) { return wordAt(firstSector, 2); }

FileTypeTable makeFileTypeTable() {
    FileTypeTable table;
    for (const auto& pair : kFileTypePairs) {
        table[pair.code] = std::string(pair.text);
        // The check comes after the store, so code 255 still receives its "*".
        if (pair.text == "*") break;
    }
    return table;
}

bool isListedFileType(uint8_t type) {
    // Type 0, an empty slot, lies outside all four ranges, and so does a code such as 133.
    return (type >= 1 && type <= 4) || (type >= 128 && type <= 132) || (type >= 160 && type <= 164) ||
           (type >= 192 && type <= 196);
}

// True for 4, 132, 164 and 196; a type such as 36 has the same low bits but is not listed.
bool isRelativeFileType(uint8_t type) { return isListedFileType(type) && (type & 7) == 4; }

std::string_view fileKindOf(uint8_t type) {
    constexpr std::string_view kKinds[] = {"DEL", "SEQ", "PRG", "USR", "REL"};
    // The upper bits are ignored and no listing is required: 194 and the unlisted 66 both give 2,
    // "PRG", while 255 gives 7 and an empty text.
    const size_t kind = type & 7;
    return kind < std::size(kKinds) ? kKinds[kind] : std::string_view();
}

// True for 128, 160 and 192; type 0 has the same low bits but is not listed.
bool isDeletedFileType(uint8_t type) { return isListedFileType(type) && (type & 7) == 0; }

// For 194 (0xC2) this gives closed and locked, without replace.
FileTypeFlags fileTypeFlagsOf(uint8_t type) { return {(type & 0x80) != 0, (type & 0x40) != 0, (type & 0x20) != 0}; }
