// The walks of a disk's file system, once for every screen and mode: a
// chain of sectors from its start and how it ended, the directory and its
// listed entries, a relative file's side sectors. Each client maps their
// results; where clients differ in what a link off the disk means, the
// walk takes the caller's rule.
#pragma once

#include <functional>
#include <vector>

#include "disk/records.h"
#include "disk/sector_source.h"

// How a walk takes a place that is not a sector of the disk.
enum class LinkRule {
    // The catalogue's and the chain collection's: a link is followed as it
    // stands; a sector number above its track's highest counts on into the
    // next track (as the sector index does), and a place behind the disk
    // reads as 256 zero bytes, whose link ends the chain.
    ReadOn,
    // The map's: a link to a place off the disk (DiskFormat::onDisk) ends
    // the chain there, and a start off the disk gives no sector at all.
    OffDisk,
};

enum class ChainEnd {
    None,           // no chain: the start's track is 0
    LastSector,     // at a sector whose link track is 0
    Loop,           // the last sector links back to a sector of the chain
    LeadsOffDisk,   // OffDisk: the last sector links to a place off the disk
    StartsOffDisk,  // OffDisk: the start is off the disk
};

struct Chain {
    std::vector<TrackSector> sectors;  // in chain order, each once
    ChainEnd end = ChainEnd::None;
    // LeadsOffDisk: the link that leads off; StartsOffDisk: the start.
    TrackSector offDisk;
};

// The chain from start: its sectors until the last sector, a link back into
// the chain, or (OffDisk) a place off the disk; with no limit of its own
// (every place has a sector index, so a chain always ends). Each sector is
// read once, and handed to `read` as it is.
Chain walkChain(const SectorSource& disk, TrackSector start, LinkRule rule,
                const std::function<void(TrackSector, const SectorBuffer&)>& read = {});
// The same into `chain`, which keeps its room from one walk to the next (a
// walk of many chains allocates nothing per chain). Without `read`, only
// each sector's link is read.
void walkChain(const SectorSource& disk, TrackSector start, LinkRule rule, Chain& chain,
               const std::function<void(TrackSector, const SectorBuffer&)>& read = {});

// A listed slot of the directory: the entry, and where it is (slots 1..8).
struct ListedEntry {
    DirectoryEntry entry;
    TrackSector sector;
    int slot = 0;
};

struct Directory {
    Chain chain;                       // the directory's sectors
    std::vector<ListedEntry> entries;  // its listed slots, in order
};

// The directory chain from start (the header's link), sector after sector,
// and in it every slot whose type byte is listed (isListedFileType), however
// many; each directory sector is read once.
Directory readDirectory(const SectorSource& disk, TrackSector start, LinkRule rule);
// The same into `directory`, its room kept.
void readDirectory(const SectorSource& disk, TrackSector start, LinkRule rule, Directory& directory);

// A relative file's side-sector chain (none for any other file).
Chain sideSectorChain(const SectorSource& disk, const DirectoryEntry& entry, LinkRule rule);
