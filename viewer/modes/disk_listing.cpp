// tavik --list: the disk's lines and its catalogue as plain text.
#include "modes/disk_listing.h"

#include <array>

#include "disk/bam.h"
#include "disk/directory.h"
#include "disk_header_lines.h"
#include "disk/file_data.h"
#include "host/sha256.h"

namespace {

// The lines as plain text: the zone step as blanks to the next 14-column
// zone, and an ID's or DOS type's bytes 0..31 as "." (as in file names)
// rather than as what they do on a screen.
class PlainLines : public DiskLinesOut {
public:
    PlainLines(std::vector<PlainLine>& lines, Charset charset) : lines_(lines), charset_(charset) {
        // Begins the first line, so that put, putDisk and nextZone have a last line to add to from
        // the start.
        lines_.emplace_back();
    }
    void put(std::string_view text) override { lines_.back().add(text); }
    void putDisk(std::string_view bytes, bool stored) override {
        Text shown(bytes);
        // The cast keeps bytes from 128 up from comparing as negative numbers, which would turn
        // them into "." as well.
        if (stored)
            for (char& c : shown)
                if (static_cast<uint8_t>(c) < 32) c = '.';
        lines_.back().add(shown, charset_);
    }
    // The step is never empty: at column 5 it adds 9 blanks, and at column 14, already the start
    // of a zone, it adds a whole 14.
    void nextZone() override { lines_.back().add(Text(kZoneWidth - lines_.back().text.size() % kZoneWidth, ' ')); }
    void newLine() override { lines_.emplace_back(); }

private:
    static constexpr size_t kZoneWidth = 14;
    std::vector<PlainLine>& lines_;
    Charset charset_;
};

}  // namespace

DiskListing readListing(const SectorSource& disk, ListingDepth depth) {
    DiskListing listing;
    readListing(disk, depth, listing);
    return listing;
}

namespace {

// The sectors of the largest format (40 tracks).
constexpr size_t kMostSectors = 768;

// What a file's walk gathers of its bytes.
struct Gathered {
    FileContents& contents;
    std::array<uint8_t, 2> firstTwo{};
    size_t firstBytes = 0;
    Sha256* sha = nullptr;

    // The bytes may come in several pieces, so firstBytes counts across the calls: two pieces of
    // one byte each still fill firstTwo.
    void add(std::string_view bytes) {
        contents.length += static_cast<uint32_t>(bytes.size());
        for (size_t k = 0; k < bytes.size() && firstBytes < firstTwo.size(); ++k)
            firstTwo[firstBytes++] = static_cast<uint8_t>(bytes[k]);
        if (sha) sha->update(bytes);
    }
};

}  // namespace

void readListing(const SectorSource& disk, ListingDepth depth, DiskListing& listing) {
    // Cleared before the return below can be reached, so that a listing used again never shows the
    // entries of the earlier disk. Clearing keeps the room of each table.
    listing.entries.clear();
    listing.contents.clear();
    listing.contentsIndex.clear();
    const SectorBuffer headerSector = disk.sector(kHeaderSector);
    listing.header = headerOf(headerSector);
    listing.blocksFree = Bam(headerSector, disk.format()).blocksFree();
    // Without a directory track the header and the free blocks stand, and the three tables stay
    // empty whatever the depth.
    if (listing.header.directory.track == 0) return;
    Directory directory{std::move(listing.walked), std::move(listing.entries)};
    readDirectory(disk, listing.header.directory, LinkRule::ReadOn, directory);
    listing.entries = std::move(directory.entries);
    listing.walked = std::move(directory.chain);
    if (depth == ListingDepth::Entries) return;
    // The place in contents of each start met so far, by its sector index;
    // every start that holds nothing (on track 0 or off the disk) shares
    // the one empty place.
    constexpr int32_t kNone = -1;
    std::array<int32_t, kMostSectors + 1> startedAt;
    startedAt.fill(kNone);
    const DiskFormat& format = disk.format();
    for (const ListedEntry& listed : listing.entries) {
        const TrackSector start = listed.entry.first;
        // onDisk has to be asked before sectorIndex, whose result is used as an index with no
        // further check.
        const bool holds = start.track != 0 && format.onDisk(start);
        int32_t& known = startedAt[holds ? static_cast<size_t>(format.sectorIndex(start.track, start.sector))
                                         : kMostSectors];
        if (known == kNone) {
            // Noted before the element is added, so it is that element's own place: the first
            // start met gets 0. The reference below holds only until the next emplace_back.
            known = static_cast<int32_t>(listing.contents.size());
            FileContents& contents = listing.contents.emplace_back();
            Sha256 sha;
            Gathered gathered{contents, {}, 0, depth == ListingDepth::Hashes ? &sha : nullptr};
            walkFileData(disk, start, LinkRule::OffDisk, listing.walked,
                         [g = &gathered](std::string_view bytes) { g->add(bytes); });
            // Taken right after the walk, because the next file's walk uses the same Chain.
            contents.sectors = static_cast<uint32_t>(listing.walked.sectors.size());
            // Bytes 0x01 and 0x08 give 0x0801. A file of a single byte leaves firstTwo unset
            // instead of giving half a value.
            if (gathered.firstBytes == 2)
                contents.firstTwo = static_cast<uint16_t>(gathered.firstTwo[0] | gathered.firstTwo[1] << 8);
            if (gathered.sha) contents.sha256 = sha.hex();
        }
        listing.contentsIndex.push_back(static_cast<uint32_t>(known));
    }
}

// For a PRG entry the listing must have been read to Contents or Hashes: with Entries alone
// contentsIndex is empty and contentsOf throws.
std::optional<uint16_t> DiskListing::loadAddressOf(size_t entry) const {
    if (fileKindOf(entries.at(entry).entry.type) != "PRG") return std::nullopt;
    return contentsOf(entry).firstTwo;
}

void forEachListingLine(const DiskListing& listing, Charset charset, const std::string* imageHash,
                        const std::function<void(const PlainLine&)>& line) {
    std::vector<PlainLine> lines;
    {
        PlainLines out(lines, charset);
        writeDiskLines(out, listing.header);
    }
    lines.pop_back();  // the one the last line end began
    if (imageHash) lines.insert(lines.begin() + 1, PlainLine().add("SHA256 " + *imageHash));
    for (const PlainLine& disk : lines) line(disk);
    static const FileTypeTable fileTypes = makeFileTypeTable();
    // One line's room for every file's.
    Text text;
    // The same object serves each file in turn, so a callback that keeps a line has to copy it, as
    // listingLines does.
    PlainLine file;
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        text.clear();
        appendCatalogueLine(text, listing.entries[i].entry, fileTypes);
        file.text.clear();
        file.sets.clear();
        file.add(std::string_view(text).substr(0, kNameLength), charset);
        // substr throws for a start past the end, so the start is held to the text's size: a line
        // shorter than kNameLength adds nothing here.
        file.add(std::string_view(text).substr(std::min(text.size(), kNameLength)));
        // A listing read only to Entries has an empty contentsIndex. The bound keeps contentsOf
        // from throwing, and such lines go without a hash.
        if (imageHash && i < listing.contentsIndex.size() && listing.contentsOf(i).sha256)
            file.add(" ").add(*listing.contentsOf(i).sha256);
        line(file);
    }
}

std::vector<PlainLine> listingLines(const DiskListing& listing, Charset charset, const std::string* imageHash) {
    std::vector<PlainLine> lines;
    forEachListingLine(listing, charset, imageHash, [&](const PlainLine& line) { lines.push_back(line); });
    return lines;
}

std::vector<PlainLine> listingOf(const SectorSource& disk, Charset charset) {
    return listingLines(readListing(disk, ListingDepth::Entries), charset);
}
