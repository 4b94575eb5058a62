// A disk's files added, replaced, scratched, renamed, locked and unlocked
// in an image in memory, each as the 1541 DOS makes the change: the chain
// in the drive's order of blocks, the BAM kept beside it, the directory
// entry in place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "disk/directory.h"
#include "disk/allocation.h"
#include "disk/bam_edit.h"
#include "disk/directory_edit.h"
#include "disk/disk_image.h"

// Data bytes in a block of a file: the sector less its link.
constexpr int kDataPerBlock = kSectorSize - 2;

// The blocks a file of that many bytes takes: one for every 254 bytes or
// part of them, and one for an empty file.
int blocksFor(size_t bytes);

// A file to be written: its name field, its type byte (closed, bit 7 set:
// 129 SEQ, 130 PRG, 131 USR) and its bytes, held or a view of bytes that
// the caller keeps for the edit (a file mapped rather than copied).
struct NewFile {
    std::array<uint8_t, kNameLength> name{};
    uint8_t type = 130;
    std::variant<std::string, std::string_view> bytes;
    std::string_view data() const {
        return std::visit([](const auto& held) { return std::string_view(held); }, bytes);
    }
};

// Why an edit was not made; the image is then as it was.
enum class EditRefusal {
    DiskFull,       // fewer blocks can be taken than the file needs
    DirectoryFull,  // no free slot, and no sector for a new directory sector
    Exists,         // a listed file already has the name
    Locked,         // the file is locked (type bit 6): the DOS's scratch refuses it
};

class FileEdits {
public:
    // The image's BAM as writableExtension says it is kept.
    explicit FileEdits(DiskImage& image);
    FileEdits(const FileEdits&) = delete;
    FileEdits& operator=(const FileEdits&) = delete;

    // The listed entries, as the edits see them now.
    Directory directory() const { return readDirectory(image_); }

    // A new file: its chain, then its entry in the first free slot.
    std::optional<EditRefusal> add(const NewFile& file);
    // The first listed file of that name given the new chain, type and
    // block count in its own entry, its old chain (and side sectors) freed
    // once the new one is written, so that the disk needs room for both; a
    // new file where none has the name.
    std::optional<EditRefusal> replace(const NewFile& file);
    // Type 0, and the file's chain and side sectors freed.
    std::optional<EditRefusal> scratch(const ListedEntry& file);
    // The 16 name bytes of the entry, and nothing else.
    std::optional<EditRefusal> rename(const ListedEntry& file, const std::array<uint8_t, kNameLength>& name);
    // Bit 6 of the type byte, and nothing else.
    void setLocked(const ListedEntry& file, bool locked);

private:
    // The bytes in a new chain of blocks the allocator takes, which must
    // have room for them; its first block.
    TrackSector writeChain(std::string_view bytes, BlockAllocator& allocator);
    void freeChains(const DirectoryEntry& entry);
    const ListedEntry* named(const std::array<uint8_t, kNameLength>& name, const Directory& directory) const;
    // The one allocator of the edits, which walks the chains when it is
    // first needed.
    BlockAllocator& allocator();

    DiskImage& image_;
    BamEdit bam_;
    std::optional<BlockAllocator> allocator_;
};
