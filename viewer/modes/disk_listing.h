// tavik --list: the information screen and the catalogue of a disk as
// plain lines, on the same records and directory walk as the screens, and
// what its files hold (their contents and their SHA-256, for --hash and
// the JSON form).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "disk/directory.h"
#include "host/glyphs.h"
#include "modes/image_run.h"
#include "disk/sector_source.h"

// What a file's chain holds, walked by the map's rule: the bytes that
// --extract writes. (A chain is a function of its start: every file that
// starts at one place holds the same.)
struct FileContents {
    uint32_t sectors = 0;  // in the chain
    uint32_t length = 0;
    // The first two bytes (low byte first), where there are two: a program
    // file's load address.
    std::optional<uint16_t> firstTwo;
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
    // Where they were asked for: the contents of each place a listed file
    // starts at, once, and for each entry its place in that list (beside
    // entries). However many entries share a start, it is walked once.
    std::vector<FileContents> contents;
    std::vector<uint32_t> contentsIndex;
    const FileContents& contentsOf(size_t entry) const { return contents.at(contentsIndex.at(entry)); }
    // A program file's first two bytes, where it holds two.
    std::optional<uint16_t> loadAddressOf(size_t entry) const;
    // The chain of the walk under way, kept with its room for the next.
    Chain walked;
};

enum class ListingDepth {
    Entries,   // the header and the entries: what the lines show
    Contents,  // and each file's contents
    Hashes,    // and the SHA-256 of each file's contents
};
DiskListing readListing(const SectorSource& disk, ListingDepth depth);
// The same into `listing`, an earlier disk's, its tables' room kept (a run
// over many images allocates nothing for each of their files).
void readListing(const SectorSource& disk, ListingDepth depth, DiskListing& listing);

// The lines of one image: the disk information, then the catalogue line of
// every listed file, however many. With imageHash: a line "SHA256 HEX"
// behind "Disk Image Information:", and each file's hash behind its line.
// Each line handed to `line` as it is made.
void forEachListingLine(const DiskListing& listing, Charset charset, const std::string* imageHash,
                        const std::function<void(const PlainLine&)>& line);
std::vector<PlainLine> listingLines(const DiskListing& listing, Charset charset,
                                    const std::string* imageHash = nullptr);
std::vector<PlainLine> listingOf(const SectorSource& disk, Charset charset);
