// The image builder: a formatted disk, files and their chains, directory
// slots, the BAM and the error block.
#include "image_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "disk/records.h"

// Keeps a disk as a list of sectors and fills it the way a drive would. The constructor formats
// track 18; addFile then takes sectors through allocate, writes the chain and enters it through
// addEntry and nextSlot. Three records steer this: used_, from which the BAM is rewritten at each
// change, directory_, the directory's sectors in chain order, and slotsUsed_. Sectors can also be
// changed directly through sector(), which updates none of these. bytes() joins the sectors and
// any error block.
size_t ImageBuilder::indexOf(int track, int sector) const {
    return static_cast<size_t>(format_->sectorIndex(track, sector));
}

ImageBuilder::ImageBuilder(const std::string& diskName, const std::string& id, const DiskFormat& format)
    : format_(&format), sectors_(static_cast<size_t>(format.sectorCount())),
      used_(static_cast<size_t>(format.sectorCount()), false) {
    SectorBuffer& header = sector(18, 0);
    header[0] = 18;
    header[1] = 1;
    header[headerField::kFormat] = 'A';
    // Padding first, then the name, ID and DOS type over it, so the bytes between those fields
    // stay padding.
    for (size_t i = 144; i < 171; ++i) header[i] = kNamePadding;
    setDiskName(diskName);
    setId(id);
    setDosType("2A");
    SectorBuffer& first = sector(18, 1);
    // Track 0 ends the chain; 255 marks the sector as used to its last byte.
    first[0] = 0;
    first[1] = 255;
    markUsed({18, 0});
    markUsed({18, 1});
    directory_.push_back({18, 1});
}

// Returns the sector itself, so writes take effect at once, but neither mark it used nor touch the
// BAM. An index past the disk's sectors throws.
SectorBuffer& ImageBuilder::sector(int track, int s) { return sectors_.at(indexOf(track, s)); }

void ImageBuilder::setDiskName(const std::string& bytes) {
    SectorBuffer& h = sector(18, 0);
    for (size_t i = 0; i < kNameLength; ++i)
        h[headerField::kDiskName + i] = i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : kNamePadding;
}

void ImageBuilder::setId(const std::string& two) {
    // at() throws for fewer than two characters; further ones are ignored.
    for (size_t i = 0; i < 2; ++i) sector(18, 0)[headerField::kDiskId + i] = static_cast<uint8_t>(two.at(i));
}

void ImageBuilder::setDosType(const std::string& two) {
    for (size_t i = 0; i < 2; ++i) sector(18, 0)[headerField::kDosType + i] = static_cast<uint8_t>(two.at(i));
}

void ImageBuilder::setFormat(uint8_t format) { sector(18, 0)[headerField::kFormat] = format; }

// Changes just the two link bytes. New entries still go to the chain in directory_, which starts
// at 18/1.
void ImageBuilder::setHeaderLink(TrackSector link) {
    sector(18, 0)[0] = link.track;
    sector(18, 0)[1] = link.sector;
}

void ImageBuilder::markUsed(TrackSector ts) { setFree(ts, false); }

// Each call rewrites the BAM, so BAM bytes changed by hand last only until the next one. Freeing a
// sector keeps its contents but lets allocate hand it out again.
void ImageBuilder::setFree(TrackSector ts, bool free) {
    used_.at(indexOf(ts.track, ts.sector)) = !free;
    writeBam();
}

void ImageBuilder::writeBam() {
    // The BAM: per track a free count and three bitmap bytes (1 = free);
    // tracks beyond 35 in the extension chosen, if any.
    SectorBuffer& bam = sector(18, 0);
    const int standard = kStandardDisk.trackCount();
    for (int t = 1; t <= format_->trackCount(); ++t) {
        if (t > standard && bamExtension_ == 0) break;
        // Track 18's four bytes start at 72 and track 35's end at 143, just before the disk name.
        // In the extension, track 36 comes first.
        size_t at = t <= standard ? 4 * static_cast<size_t>(t) : bamExtension_ + 4 * static_cast<size_t>(t - standard - 1);
        int free = 0;
        uint32_t bits = 0;
        // Count and bitmap come from the same pass, so they always agree. A new disk's track 18,
        // with sectors 0 and 1 used, has 17 free and the bytes FC FF 07.
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) {
            if (!used_[indexOf(t, s)]) {
                ++free;
                bits |= 1u << s;
            }
        }
        bam[at] = static_cast<uint8_t>(free);
        bam[at + 1] = static_cast<uint8_t>(bits);
        bam[at + 2] = static_cast<uint8_t>(bits >> 8);
        bam[at + 3] = static_cast<uint8_t>(bits >> 16);
    }
}

void ImageBuilder::setBamExtension(size_t offset) {
    SectorBuffer& bam = sector(18, 0);
    // Clears the old place, four bytes for each of five tracks, so that only one extension
    // remains. Offset 0 stands for none.
    if (bamExtension_ != 0) std::fill_n(bam.begin() + static_cast<long>(bamExtension_), 20, 0);
    bamExtension_ = offset;
    writeBam();
}

// The next free sector, track by track from track 1, the directory track
// left to the directory.
TrackSector ImageBuilder::allocate() {
    // Takes the lowest free sector without interleave, so a file on an empty disk runs 1/0, 1/1
    // and on, then from 1/20 to 2/0.
    for (int t = 1; t <= format_->trackCount(); ++t) {
        if (t == 18) continue;
        for (int s = 0; s < DiskFormat::sectorsInTrack(t); ++s) {
            if (!used_[indexOf(t, s)]) {
                TrackSector ts{static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
                markUsed(ts);
                return ts;
            }
        }
    }
    throw std::runtime_error("image full");
}

size_t ImageBuilder::nextSlot() {
    // True when the sectors in directory_ are full, so a new one is added just before the 9th,
    // 17th and later entries that need it.
    if (slotsUsed_ == kSlotsPerSector * static_cast<int>(directory_.size())) {
        // A new directory sector on track 18, three sectors on like a drive.
        TrackSector last = directory_.back();
        int s = last.sector;
        // From 18/1 this goes to 4, 7, 10, 13 and 16, then skips the used 0 and takes 3. As 3 and
        // 19 share no factor, it comes by every sector, but it relies on one being free: track 18
        // holds 144 entries at most.
        do s = (s + 3) % DiskFormat::sectorsInTrack(18);
        while (used_[indexOf(18, s)]);
        TrackSector next{18, static_cast<uint8_t>(s)};
        markUsed(next);
        sector(last.track, last.sector)[0] = next.track;
        sector(last.track, last.sector)[1] = next.sector;
        sector(18, s)[0] = 0;
        sector(18, s)[1] = 255;
        directory_.push_back(next);
    }
    const int slot = slotsUsed_++;
    // An offset into the whole image, which addEntry splits again into sector and byte. Slot 8,
    // counted from 0, is the first slot of the second directory sector.
    return indexOf(18, directory_[static_cast<size_t>(slot / kSlotsPerSector)].sector) * kSectorSize +
           slotOffset(slot % kSlotsPerSector + 1);
}

// The first sector is neither checked nor marked used, so several entries can share one chain. The
// block count goes in low byte first: 664 is 98 02.
void ImageBuilder::addEntry(uint8_t type, const std::string& name, TrackSector first, uint16_t blocks) {
    const size_t at = nextSlot();
    uint8_t* slot = &sectors_[at / kSectorSize][at % kSectorSize];
    slot[entryField::kType] = type;
    slot[entryField::kFirstTrack] = first.track;
    slot[entryField::kFirstSector] = first.sector;
    for (size_t i = 0; i < kNameLength; ++i)
        slot[entryField::kName + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : kNamePadding;
    slot[entryField::kBlocks] = static_cast<uint8_t>(blocks);
    slot[entryField::kBlocks + 1] = static_cast<uint8_t>(blocks >> 8);
}

TrackSector ImageBuilder::addFile(const File& file) {
    // An empty file still gets one sector; 254 bytes fill one and 255 need two.
    const size_t count = std::max<size_t>(1, (file.data.size() + 253) / 254);
    std::vector<TrackSector> chain;
    // A given start is taken even if it is in use already; the rest of the chain comes from
    // allocate.
    if (file.start) {
        markUsed(*file.start);
        chain.push_back(*file.start);
    }
    while (chain.size() < count) chain.push_back(allocate());
    for (size_t i = 0; i < count; ++i) {
        SectorBuffer& s = sector(chain[i].track, chain[i].sector);
        const size_t from = i * 254;
        // The inner min keeps the subtraction from wrapping. An empty file has n = 0 and so a
        // last-byte value of 1; with 255 bytes the second sector has n = 1 and the value 2.
        const size_t n = std::min<size_t>(254, file.data.size() - std::min(from, file.data.size()));
        for (size_t k = 0; k < n; ++k) s[2 + k] = static_cast<uint8_t>(file.data[from + k]);
        if (i + 1 < count) {
            s[0] = chain[i + 1].track;
            s[1] = chain[i + 1].sector;
        } else {
            s[0] = 0;
            s[1] = static_cast<uint8_t>(n + 1);  // the last byte in use, counting the link
        }
    }
    std::vector<TrackSector> side;
    while (side.size() < static_cast<size_t>(file.sideSectors)) side.push_back(allocate());
    for (size_t i = 0; i < side.size(); ++i) {
        SectorBuffer& s = sector(side[i].track, side[i].sector);
        s[0] = i + 1 < side.size() ? side[i + 1].track : 0;
        s[1] = i + 1 < side.size() ? side[i + 1].sector : 255;
        s[2] = static_cast<uint8_t>(i);
        // Each side sector lists up to 120 of the chain's sectors: the second begins with
        // chain[120]. How many there are is up to the caller, not worked out from the chain.
        for (size_t k = 0; k < 120 && i * 120 + k < chain.size(); ++k) {
            s[16 + 2 * k] = chain[i * 120 + k].track;
            s[17 + 2 * k] = chain[i * 120 + k].sector;
        }
    }
    const uint16_t blocks = static_cast<uint16_t>(count + side.size());
    addEntry(file.type, file.name, chain.front(), file.blocks.value_or(blocks));
    if (!side.empty()) {
        // addEntry has just counted the new slot, so it is the one before slotsUsed_. This has to
        // follow that call and find the slot as nextSlot does.
        const size_t slot = static_cast<size_t>(slotsUsed_ - 1);
        SectorBuffer& entries = sector(18, directory_[slot / kSlotsPerSector].sector);
        entries[slotOffset(static_cast<int>(slot % kSlotsPerSector) + 1) + entryField::kSideSectorTrack] = side[0].track;
        entries[slotOffset(static_cast<int>(slot % kSlotsPerSector) + 1) + entryField::kSideSectorSector] = side[0].sector;
    }
    return chain.front();
}

void ImageBuilder::setErrorBlock(const ErrorBlock& block) { errors_ = block; }

void ImageBuilder::setErrorCode(int track, int s, uint8_t code) {
    // The first code set creates a block with 1 for every sector, so only sectors given a code
    // differ.
    if (!errors_) {
        errors_.emplace(static_cast<size_t>(format_->sectorCount()), 1);
    }
    errors_->at(indexOf(track, s)) = code;
}

std::string ImageBuilder::bytes() const {
    std::string out;
    out.reserve(static_cast<size_t>(format_->errorBlockLength()));
    // Sectors go out in index order, with the error block, if there is one, after the last: on 35
    // tracks 683 * 256 = 174848 bytes, and 683 more with it.
    for (const SectorBuffer& s : sectors_) out.append(s.begin(), s.end());
    if (errors_) out.append(errors_->begin(), errors_->end());
    return out;
}

void ImageBuilder::write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string b = bytes();
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    // Also catches a path that could not be opened, since writing to such a stream fails.
    if (!out) throw std::runtime_error("cannot write " + path);
}
