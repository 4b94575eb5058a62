// tavik --list: the disk's lines and its catalogue as plain text.
#include "listing.h"

#include "disk/bam.h"

#include "disk/directory.h"
#include "disk_lines.h"
#include "disk/file_data.h"
#include "screens.h"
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
    for (const ListedEntry& listed : listing.entries) {
        FileContents& contents = listing.contents.emplace_back();
        Sha256 sha;
        contents.chain = walkFileData(disk, listed.entry.first, LinkRule::OffDisk, [&](std::string_view bytes) {
            contents.length += static_cast<uint32_t>(bytes.size());
            if (depth == ListingDepth::Hashes) sha.update(bytes);
        });
        constexpr uint32_t kLoadAddressLength = 2;
        // Only a last sector holds fewer: the first sector holds the two.
        if (fileKindOf(listed.entry.type) == "PRG" && contents.length >= kLoadAddressLength)
            contents.loadAddress = loadAddressOf(disk.sector(listed.entry.first));
        if (depth == ListingDepth::Hashes) contents.sha256 = sha.hex();
    }
    return listing;
}

std::vector<PlainLine> listingLines(const DiskListing& listing, Charset charset, const std::string* imageHash) {
    std::vector<PlainLine> lines;
    {
        PlainLines out(lines, charset);
        writeDiskLines(out, listing.header);
    }
    lines.pop_back();  // the one the last line end began
    if (imageHash) lines.insert(lines.begin() + 1, PlainLine().add("SHA256 " + *imageHash));
    const FileTypeTable fileTypes = makeFileTypeTable();
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const Text text = catalogueLine(listing.entries[i].entry, fileTypes);
        PlainLine& line = lines.emplace_back();
        line.add(std::string_view(text).substr(0, kNameLength), charset);
        line.add(std::string_view(text).substr(std::min(text.size(), kNameLength)));
        if (imageHash && i < listing.contents.size() && listing.contents[i].sha256)
            line.add(" " + *listing.contents[i].sha256);
    }
    return lines;
}

std::vector<PlainLine> listingOf(const SectorSource& disk, Charset charset) {
    return listingLines(readListing(disk, ListingDepth::Entries), charset);
}
