// The records inside sectors: the chain link, the header sector, directory
// entries, a program file's load address, and the file-type texts; each
// record decoded from a sector and encoded into one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "disk/disk_format.h"

// Offsets below are 0-based within a sector; numbers are stored low byte first.

// Bytes 0 and 1 of every sector of a chain: the next sector, or (track 0)
// the end of the chain with byte 1 telling how far the sector is used.
TrackSector linkOf(const SectorBuffer& sector);
void putLink(SectorBuffer& sector, TrackSector link);

// The header sector: track 18, sector 0.
namespace headerField {
constexpr size_t kDirectoryTrack = 0;
constexpr size_t kDirectorySector = 1;
constexpr size_t kFormat = 2;        // 65 ('A') on a 1541/4040 disk
constexpr size_t kDiskName = 144;    // 16 bytes, padded with 160
constexpr size_t kDiskId = 162;      // 2 bytes
constexpr size_t kDosType = 165;     // 2 bytes
}  // namespace headerField
constexpr TrackSector kHeaderSector = DiskFormat::header();
constexpr uint8_t k1541Format = 'A';  // the format byte of a 1541/4040 disk
constexpr size_t kNameLength = 16;
constexpr uint8_t kNamePadding = 160;

struct HeaderSector {
    TrackSector directory;  // track 0: the disk has no directory chain
    uint8_t format;
    std::array<uint8_t, kNameLength> diskName;
    std::array<uint8_t, 2> diskId;
    std::array<uint8_t, 2> dosType;
    bool operator==(const HeaderSector&) const = default;
};
HeaderSector headerOf(const SectorBuffer& sector);
// The directory's first sector, as the header sector links it (track 0: the
// disk has no directory chain).
TrackSector directoryStart(const SectorBuffer& header);
// Writes the fields of the header into its sector; every other byte (the
// BAM, the padding between the fields) stays as it is.
void putHeader(SectorBuffer& sector, const HeaderSector& header);
// Whether a header names a GEOS disk: "GEOS format" at bytes 173..183.
bool hasGeosSignature(const SectorBuffer& header);

// An entry of the block availability map: a free count, then a bit per
// sector (sector s: bit s mod 8 of bits[s div 8]), set when free. The header
// sector holds track t's (1..35) at byte 4t; the two common 40-track
// extensions hold tracks 36..40 at bytes 192..211 or 172..191.
struct BamEntry {
    uint8_t freeCount = 0;
    std::array<uint8_t, 3> bits{};
    bool marksFree(int sector) const { return (bits[static_cast<size_t>(sector / 8)] >> (sector % 8) & 1) != 0; }
    // Bit s set where sector s is free: the three bytes as one word.
    uint32_t freeMask() const { return uint32_t{bits[0]} | uint32_t{bits[1]} << 8 | uint32_t{bits[2]} << 16; }
    void setFree(int sector, bool free);
    bool operator==(const BamEntry&) const = default;
};
BamEntry bamEntryAt(const SectorBuffer& header, size_t offset);
void putBamEntry(SectorBuffer& header, size_t offset, const BamEntry& entry);
namespace headerField {
inline constexpr size_t kBamEntries = 4;  // track 1's entry; 4 bytes a track
inline constexpr size_t kBamExtensions[] = {192, 172};  // track 36's, in the order they are tried
}  // namespace headerField

// A directory sector holds eight 32-byte slots; slot 1's first two bytes are
// the sector's link.
constexpr int kSlotsPerSector = 8;
constexpr size_t kSlotSize = 32;
namespace entryField {
constexpr size_t kType = 2;          // 0: an empty slot
constexpr size_t kFirstTrack = 3;
constexpr size_t kFirstSector = 4;
constexpr size_t kName = 5;          // 16 bytes, padded with 160
constexpr size_t kSideSectorTrack = 21;   // a relative file's side-sector chain
constexpr size_t kSideSectorSector = 22;
constexpr size_t kRecordLength = 23;      // a relative file's bytes per record
constexpr size_t kGeosFileType = 24;      // a GEOS file's type; 0 on other disks
constexpr size_t kBlocks = 30;       // 2 bytes
}  // namespace entryField

// 0-based offset of slot 1..8 in its sector.
constexpr size_t slotOffset(int slot) { return kSlotSize * static_cast<size_t>(slot - 1); }

struct DirectoryEntry {
    uint8_t type = 0;
    TrackSector first;
    std::array<uint8_t, kNameLength> name{};
    uint16_t blocks = 0;
    TrackSector sideSectors;   // a relative file's side-sector chain
    uint8_t recordLength = 0;  // a relative file's (a GEOS file's structure: 1 for VLIR)
    uint8_t geosFileType = 0;
    bool operator==(const DirectoryEntry&) const = default;
};
DirectoryEntry entryOf(const SectorBuffer& sector, int slot);
// Writes the entry's fields into slot 1..8 (bytes 2 to 31 of the slot but
// 25 to 29, which stay as they are, and never the sector's link).
void putEntry(SectorBuffer& sector, int slot, const DirectoryEntry& entry);
// A name field's bytes up to the first padding byte 160 (all 16 without one).
std::string nameBytes(const std::array<uint8_t, kNameLength>& field);
// A name field holding bytes (at most 16), padded with 160.
std::array<uint8_t, kNameLength> nameField(std::string_view bytes);

// Bytes 2 and 3 of a program file's first sector.
uint16_t loadAddressOf(const SectorBuffer& firstSector);

// The texts of the file-type bytes ("PRG", "*SEQ", "@USR", "REL<" ...),
// indexed by the byte; empty for a code that has none.
using FileTypeTable = std::array<std::string, 256>;

struct FileTypePair {
    uint8_t code;
    std::string_view text;
};
// In the order the table is filled, up to and including the pair "*".
extern const std::array<FileTypePair, 21> kFileTypePairs;

FileTypeTable makeFileTypeTable();
// The catalogue lists a slot only when its type byte is one of these:
// 1..4, 128..132, 160..164 or 192..196.
bool isListedFileType(uint8_t type);
// A listed type whose low three bits are 4: a relative file, which has a
// side-sector chain besides its data.
bool isRelativeFileType(uint8_t type);
// The kind of file a type byte's low three bits name: "DEL", "SEQ", "PRG",
// "USR" or "REL" for 0 to 4; empty for 5 to 7.
std::string_view fileKindOf(uint8_t type);
// A listed type whose low three bits are 0: a deleted file's entry, which
// directory art uses for its lines.
bool isDeletedFileType(uint8_t type);
// The flags of a type byte: bit 7 set when the file was closed, bit 6 when
// it is locked, bit 5 when its entry has the replace flag.
struct FileTypeFlags {
    bool closed;
    bool locked;
    bool replace;
};
FileTypeFlags fileTypeFlagsOf(uint8_t type);
