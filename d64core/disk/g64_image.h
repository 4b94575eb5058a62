// A G64 file (the GCR bytes of a 1541 disk's tracks, as a dump holds them)
// read as a drive reads the disk: its sectors, the drive error of each, the
// facts of each track in its table, and the D64 image that holds the same.
// Tracks are numbered from 1, sectors from 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/gcr_track.h"
#include "disk/disk_format.h"
#include "disk/sector_source.h"

// What a track of the table shows beside its sectors, as bits of
// G64TrackFacts::marks.
enum GcrMark : uint8_t {
    kMarkZone = 1,       // its speed zone is not the one a 1541 writes there
    kMarkSectors = 2,    // its good sectors are not the format's count there
    kMarkHalfTrack = 4,  // a half-track with a sync
    kMarkBeyond = 8,     // a track from 36 on with a sync
};

// One entry of the track table whose offset is not 0.
struct G64TrackFacts {
    int entry;           // 0-based place in the table: track entry / 2 + 1
    uint32_t offset;     // of its length field in the file
    int statedLength;    // bytes, as its length field says (0 past the file)
    int length;          // the bytes read: the stated ones the file holds
    uint32_t zone;       // the speed table's value: 0..3, or a zone block's offset
    int standardZone;    // the zone a 1541 writes there: 3, 2, 1 or 0
    int syncs;
    int headers;         // header blocks with a right checksum, of any track
    // Sector numbers of its own track whose first good header and data
    // block both read right (the disk's ID is not held against them).
    int goodSectors;
    uint8_t marks;       // GcrMark bits

    int track() const { return entry / 2 + 1; }
    bool halfTrack() const { return entry % 2 == 1; }
    bool hasMark(GcrMark mark) const { return (marks & mark) != 0; }
};

// The words of a track's marks, in GcrMark order: "zone", "sectors",
// "half-track", "beyond".
std::vector<std::string_view> gcrMarkNames(uint8_t marks);
// A table entry's track as the lines show it: "18", or "18.5" for the
// half-track above 18.
std::string gcrTrackNumber(const G64TrackFacts& facts);

struct G64Disk {
    int entries = 0;           // half-track entries of the table (84 or 70 as writers make them)
    int largestTrackSize = 0;  // bytes, as the header says
    // 40 tracks when a header on track 36..40 names its own track and has
    // a right checksum; 35 otherwise.
    const DiskFormat* format = &kStandardDisk;
    // The disk's sectors in index order, format->plainLength() bytes; zeros
    // for a sector read with 20, 21, 22, 27 or 29.
    std::vector<uint8_t> sectors;
    // One code per sector in index order: 1 read without error, else the
    // drive error's code (DriveError).
    ErrorBlock errors;
    // The first header with a right checksum on track 18, whose ID every
    // other sector's first good header must carry; none: no ID is held.
    std::optional<HeaderId> diskId;
    // Every table entry whose offset is not 0, in table order.
    std::vector<G64TrackFacts> tracks;

    // Whether every sector read without error (its D64 then has no error
    // block).
    bool allRead() const;
};

// Whether the bytes start as a G64 file does ("GCR-1541").
bool hasG64Signature(std::span<const uint8_t> file);

// Reads G64 files one after the other into a disk value, keeping the
// storage of both for the next (no allocation once they have grown).
class G64Reader {
public:
    // false when the file is refused (its signature, a version other than
    // 0, tables that do not fit in it); disk then holds nothing of use.
    // Nothing outside file is read, whatever it holds.
    bool read(std::span<const uint8_t> file, G64Disk& disk);

private:
    GcrTrack track_;
    std::vector<HeaderId> ids_;  // each sector's first good header's ID
};

// The same for one file; none when it is refused.
std::optional<G64Disk> readG64(std::span<const uint8_t> file);

// The disk as a D64 image: its sectors (174848 or 196608 bytes), followed
// by its error block (683 or 768 codes) when a sector has an error.
std::vector<uint8_t> d64Bytes(const G64Disk& disk);

// The sectors of a disk read from a G64 file, and their codes.
class G64Sectors : public SectorSource {
public:
    explicit G64Sectors(G64Disk disk) : disk_(std::move(disk)) {}
    const DiskFormat& format() const override { return *disk_.format; }
    // As the D64 it stands for reads: zeros behind the disk's last sector.
    SectorBuffer sector(int track, int sector) const override;
    using SectorSource::sector;
    // One code per sector; nullptr when every sector read without error,
    // as for a D64 without an error block.
    const uint8_t* errorCodes() const { return disk_.allRead() ? nullptr : disk_.errors.data(); }
    const G64Disk& disk() const { return disk_; }

private:
    G64Disk disk_;
};
