// Builds D64 images sector by sector: a formatted disk, files with their
// chains and directory entries, damaged links, an error block. Used by the
// tests, the fuzz seeds and the demo image.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/disk_format.h"

class ImageBuilder {
public:
    // A freshly formatted disk: header at 18/0 (format 'A', DOS type "2A"),
    // an empty directory sector at 18/1, a BAM that marks both as used.
    explicit ImageBuilder(const std::string& diskName = "DEMO DISK", const std::string& id = "TV",
                          const DiskFormat& format = kStandardDisk);

    SectorBuffer& sector(int track, int sector);
    void setDiskName(const std::string& bytes);  // padded with 160
    void setId(const std::string& twoBytes);
    void setDosType(const std::string& twoBytes);
    void setFormat(uint8_t format);
    void setHeaderLink(TrackSector link);

    struct File {
        std::string name;     // padded with 160
        uint8_t type = 130;   // PRG
        std::string data;     // the file's bytes (a PRG's load address first)
        std::optional<uint16_t> blocks;  // the size shown; the real count when empty
        std::optional<TrackSector> start; // where the chain starts; the next free sector otherwise
        // A relative file's side sectors: that many blocks chained after
        // the data, the first of them named in the slot (bytes 21 and 22),
        // each listing the data sectors.
        int sideSectors = 0;
    };
    // Writes the file's chain and its directory entry; returns its first sector.
    TrackSector addFile(const File& file);
    // A directory slot as given (type 0 for an empty or scratched one), with
    // no chain behind it.
    void addEntry(uint8_t type, const std::string& name, TrackSector first, uint16_t blocks);

    // The BAM's bit for a sector, and the track's free count with it.
    void setFree(TrackSector ts, bool free);
    // Where a 40-track disk's BAM keeps tracks 36 to 40: header byte 192
    // (the default) or 172, or (0) nowhere.
    void setBamExtension(size_t offset);

    void setErrorBlock(const ErrorBlock& block);
    void setErrorCode(int track, int sector, uint8_t code);

    // The format's plain length, or with an error block its length with it.
    std::string bytes() const;
    void write(const std::string& path) const;

private:
    size_t indexOf(int track, int sector) const;
    TrackSector allocate();
    void markUsed(TrackSector ts);
    void writeBam();
    size_t nextSlot();

    const DiskFormat* format_;
    std::vector<SectorBuffer> sectors_;
    std::vector<bool> used_;
    std::vector<TrackSector> directory_;
    int slotsUsed_ = 0;
    std::optional<ErrorBlock> errors_;
    size_t bamExtension_ = 192;
};
