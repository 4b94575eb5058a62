// tavik --list: the information screen and the catalogue of a disk as
// plain lines, on the same records and directory walk as the screens, and
// what its files hold (their contents and their SHA-256, for --hash and
// the JSON form).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "disk/directory.h"
#include "host/glyphs.h"
#include "plain_report.h"
#include "disk/sector_source.h"

// What a file's chain holds, walked by the map's rule: the bytes that
// --extract writes.
struct FileContents {
    Chain chain;
    uint32_t length = 0;
    // A program file's first two bytes (low byte first), where it has two.
    std::optional<uint16_t> loadAddress;
    std::optional<std::string> sha256;  // of the bytes, when asked for
};

// What --list shows of a disk, as values: the header, the disk's free
// blocks, and every entry that the catalogue lists (however many), found as
// the catalogue finds them.
struct DiskListing {
    HeaderSector header;
    // The BAM's free counts of every track it covers but the directory's
    // (tracks 36 to 40 of a 40-track disk where an extension holds them).
    int blocksFree = 0;
    std::vector<ListedEntry> entries;
    std::vector<FileContents> contents;  // beside entries, where they were asked for
};

enum class ListingDepth {
    Entries,   // the header and the entries: what the lines show
    Contents,  // and each file's contents
    Hashes,    // and the SHA-256 of each file's contents
};
DiskListing readListing(const SectorSource& disk, ListingDepth depth);

// The lines of one image: the disk information, then the catalogue line of
// every listed file, however many. With imageHash: a line "SHA256 HEX"
// behind "Disk Image Information:", and each file's hash behind its line.
std::vector<PlainLine> listingLines(const DiskListing& listing, Charset charset,
                                    const std::string* imageHash = nullptr);
std::vector<PlainLine> listingOf(const SectorSource& disk, Charset charset);
