// Files written into an image, and their entries edited.
#include "disk/file_edits.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Bit 6 of the type byte: a closed PRG, 130, becomes 194 when locked.
constexpr uint8_t kLockedBit = 0x40;

SlotPlace placeOf(const ListedEntry& file) { return {file.sector, file.slot}; }

}  // namespace

int blocksFor(size_t bytes) {
    // Rounds up to whole blocks: 254 bytes give 507 / 254 = 1 and 255 give 508 / 254 = 2. Zero
    // bytes give 0, which max raises to 1, so a file has a first block for its entry to point to.
    return std::max(1, static_cast<int>((bytes + kDataPerBlock - 1) / kDataPerBlock));
}

FileEdits::FileEdits(DiskImage& image)
    : image_(image), bam_(image, writableExtension(image.sector(kHeaderSector), image.format())) {}

const ListedEntry* FileEdits::named(const std::array<uint8_t, kNameLength>& name, const Directory& directory) const {
    // Both names go through nameBytes before they are compared, and the first match in listed
    // order wins. The result points into the directory passed in, so it is good only as long as
    // that directory lives.
    const std::string wanted = nameBytes(name);
    for (const ListedEntry& listed : directory.entries)
        if (nameBytes(listed.entry.name) == wanted) return &listed;
    return nullptr;
}

// The file's bytes in a new chain: each block's link to the next, the last
// one's byte 1 the index of its last byte in use (1 plus its data bytes);
// the rest of every block 0.
TrackSector FileEdits::writeChain(std::string_view bytes, BlockAllocator& allocator) {
    const std::optional<std::vector<TrackSector>> blocks = allocator.fileBlocks(blocksFor(bytes.size()));
    // Callers ask hasRoom for the same number of blocks first, so a missing chain here is an error
    // in the program and no refusal.
    if (!blocks) throw std::logic_error("the room counted for a file was not found");
    for (size_t i = 0; i < blocks->size(); ++i) {
        SectorBuffer& sector = image_.sector((*blocks)[i]);
        sector.fill(0);
        const size_t from = i * kDataPerBlock;
        // For 300 bytes the second block starts at 254 and takes n = 46, which lie in bytes 2 to
        // 47, so its link is 0/47. An empty file gets the link 0/1, which a reader takes as no
        // data.
        const size_t n = std::min<size_t>(kDataPerBlock, bytes.size() - from);
        std::copy_n(bytes.begin() + static_cast<long>(from), n, sector.begin() + 2);
        putLink(sector, i + 1 < blocks->size() ? (*blocks)[i + 1] : TrackSector{0, static_cast<uint8_t>(n + 1)});
    }
    return blocks->front();
}

BlockAllocator& FileEdits::allocator() {
    // Made once and then kept, so later changes to the chains have to be told to it, as freeChains
    // does.
    if (!allocator_) allocator_.emplace(image_, bam_);
    return *allocator_;
}

void FileEdits::freeChains(const DirectoryEntry& entry) {
    // The chains are found by the links still in the image, so this must run before the old blocks
    // are written over. Both are walked before the first block is released; the blocks' bytes stay
    // as they are.
    const DiskImageSectors disk(image_);
    for (const Chain& chain :
         {walkChain(disk, entry.first, LinkRule::OffDisk), sideSectorChain(disk, entry, LinkRule::OffDisk)}) {
        for (TrackSector at : chain.sectors) bam_.release(at);
        // An allocator not made yet has nothing to forget: it walks the chains as they are when it
        // is first needed.
        if (allocator_) allocator_->forget(chain.sectors);
    }
}

std::optional<EditRefusal> FileEdits::add(const NewFile& file) {
    // Each refusal comes before the file's chain is written. The room is checked ahead of
    // freeSlot, which may take a sector for the directory.
    if (named(file.name, directory())) return EditRefusal::Exists;
    // The data is never on track 18 and a directory sector always is: the
    // slot can be found first, and the chain is then the one the drive
    // would write before it.
    if (!allocator().hasRoom(blocksFor(file.data().size()))) return EditRefusal::DiskFull;
    const std::optional<SlotPlace> slot = freeSlot(image_, allocator());
    if (!slot) return EditRefusal::DirectoryFull;
    DirectoryEntry entry;
    entry.type = file.type;
    entry.first = writeChain(file.data(), allocator());
    entry.name = file.name;
    entry.blocks = static_cast<uint16_t>(blocksFor(file.data().size()));
    putEntryAt(image_, *slot, entry);
    return std::nullopt;
}

std::optional<EditRefusal> FileEdits::replace(const NewFile& file) {
    // Kept in a local because old points into it until the entry is put back.
    const Directory directory = this->directory();
    const ListedEntry* old = named(file.name, directory);
    if (!old) return add(file);
    if (fileTypeFlagsOf(old->entry.type).locked) return EditRefusal::Locked;
    // The old chain still counts as taken here and while the new one is written, so the new blocks
    // cannot fall on the old data.
    if (!allocator().hasRoom(blocksFor(file.data().size()))) return EditRefusal::DiskFull;
    // The entry as it was is needed after the slot is overwritten: its first block and side
    // sectors tell freeChains what to release, even where the new entry has dropped them.
    const DirectoryEntry was = old->entry;
    DirectoryEntry entry = was;
    entry.type = file.type;
    entry.first = writeChain(file.data(), allocator());
    entry.blocks = static_cast<uint16_t>(blocksFor(file.data().size()));
    // A relative file's side sectors go with its old chain.
    if (isRelativeFileType(was.type)) {
        entry.sideSectors = {};
        entry.recordLength = 0;
    }
    putEntryAt(image_, placeOf(*old), entry);
    freeChains(was);
    return std::nullopt;
}

std::optional<EditRefusal> FileEdits::scratch(const ListedEntry& file) {
    // Read again from the image rather than taken from the caller's listing, which may be older
    // than the last edit.
    const DirectoryEntry entry = entryAt(image_, placeOf(file));
    if (fileTypeFlagsOf(entry.type).locked) return EditRefusal::Locked;
    DirectoryEntry scratched = entry;
    // Only the type is cleared; the name and first block stay in the slot. The untouched copy is
    // the one handed to freeChains.
    scratched.type = 0;
    putEntryAt(image_, placeOf(file), scratched);
    freeChains(entry);
    return std::nullopt;
}

std::optional<EditRefusal> FileEdits::rename(const ListedEntry& file, const std::array<uint8_t, kNameLength>& name) {
    // The file's own entry is among those searched, so renaming a listed file to the name it has
    // is refused too. The lock is not asked about.
    if (named(name, directory())) return EditRefusal::Exists;
    DirectoryEntry entry = entryAt(image_, placeOf(file));
    entry.name = name;
    putEntryAt(image_, placeOf(file), entry);
    return std::nullopt;
}

void FileEdits::setLocked(const ListedEntry& file, bool locked) {
    DirectoryEntry entry = entryAt(image_, placeOf(file));
    entry.type = static_cast<uint8_t>(locked ? entry.type | kLockedBit : entry.type & ~kLockedBit);
    putEntryAt(image_, placeOf(file), entry);
}
