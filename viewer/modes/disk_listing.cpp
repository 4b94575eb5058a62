// tavik --list: the disk's lines and its catalogue as plain text.
#include "modes/disk_listing.h"

#include <unordered_map>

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
        lines_.emplace_back();
    }
    void put(std::string_view text) override { lines_.back().add(text); }
    void putDisk(std::string_view bytes, bool stored) override {
        Text shown(bytes);
        if (stored)
            for (char& c : shown)
                if (static_cast<uint8_t>(c) < 32) c = '.';
        lines_.back().add(shown, charset_);
    }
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
    const SectorBuffer headerSector = disk.sector(kHeaderSector);
    listing.header = headerOf(headerSector);
    listing.blocksFree = Bam(headerSector, disk.format()).blocksFree();
    if (listing.header.directory.track == 0) return listing;
    listing.entries = readDirectory(disk, listing.header.directory, LinkRule::ReadOn).entries;
    if (depth == ListingDepth::Entries) return listing;
    // The place in contents of each start met so far, by its track and
    // sector (a start off the disk holds nothing, as one on track 0 does).
    std::unordered_map<uint16_t, uint32_t> startedAt;
    for (const ListedEntry& listed : listing.entries) {
        const TrackSector start = listed.entry.first;
        const auto [known, added] = startedAt.try_emplace(static_cast<uint16_t>(start.track << 8 | start.sector),
                                                          static_cast<uint32_t>(listing.contents.size()));
        listing.contentsIndex.push_back(known->second);
        if (!added) continue;
        FileContents& contents = listing.contents.emplace_back();
        Sha256 sha;
        std::string firstBytes;
        const Chain chain = walkFileData(disk, start, LinkRule::OffDisk, [&](std::string_view bytes) {
            contents.length += static_cast<uint32_t>(bytes.size());
            if (firstBytes.size() < 2) firstBytes += bytes.substr(0, 2 - firstBytes.size());
            if (depth == ListingDepth::Hashes) sha.update(bytes);
        });
        contents.sectors = static_cast<uint32_t>(chain.sectors.size());
        if (firstBytes.size() == 2)
            contents.firstTwo = static_cast<uint16_t>(static_cast<uint8_t>(firstBytes[0]) |
                                                      static_cast<uint8_t>(firstBytes[1]) << 8);
        if (depth == ListingDepth::Hashes) contents.sha256 = sha.hex();
    }
    return listing;
}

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
    const FileTypeTable fileTypes = makeFileTypeTable();
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const Text text = catalogueLine(listing.entries[i].entry, fileTypes);
        PlainLine file;
        file.add(std::string_view(text).substr(0, kNameLength), charset);
        file.add(std::string_view(text).substr(std::min(text.size(), kNameLength)));
        if (imageHash && i < listing.contentsIndex.size() && listing.contentsOf(i).sha256)
            file.add(" " + *listing.contentsOf(i).sha256);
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
