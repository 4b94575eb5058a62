// The viewer's one record: every table and position its screens share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "disk/disk_format.h"
#include "disk/records.h"
#include "disk/sector_source.h"
#include "host/text.h"

constexpr int kMaxFiles = 144;       // 18 directory sectors of 8 slots
constexpr int kLinesPerPage = 16;

// A listed directory slot as the record layer reads it: type, first sector,
// name and size.
using CatalogueRecord = DirectoryEntry;
// The text shown for one file; characters 18..20 hold the size and 22..24
// the type for files under 1000 blocks.
using CatalogueLine = Text;
// A file's chain in order, at most the format's chainLimit() sectors.
using ChainTable = std::vector<TrackSector>;

// Every field starts as 0, false, empty or code page 437 (Charset's 0),
// but the format, which is the standard disk's until an image is opened;
// later screens rely on it.
struct ViewerState {
    FileTypeTable fileTypes{};
    Charset charset = Charset::Cp437;  // the set the disk's own bytes are shown in
    const DiskFormat* format = &kStandardDisk;  // the image's, from its length
    Text imagePath;
    HeldBytes heldImage;  // where the image's bytes are held, read there
    Text displayName;
    bool hasErrorBlock = false;
    ErrorBlock errorBlock;

    int16_t track = 0;
    int16_t sector = 0;
    SectorBuffer sectorBuffer{};
    int16_t linkTrack = 0;
    int16_t linkSector = 0;
    bool chainMode = false;

    Text diskName;
    int16_t fileCount = 0;
    std::array<CatalogueRecord, kMaxFiles + 1> records{};
    std::array<CatalogueLine, kMaxFiles + 1> lines{};
    int16_t page = 0;
    int16_t row = 0;
    int16_t pageCount = 0;
    int16_t shownPage = 0;

    int16_t selectedItem = 0;
    ChainTable chainTable{};
    int16_t linkIndex = 0;
    int16_t linkCount = 0;
    int32_t startAddress = 0;
};

// The image as the screens read it: a sector at a time, each read opening
// the file the loader found at start-up (Image::sectorsByOpen), or from the
// bytes held for it.
inline ImageFile imageOf(const ViewerState& state) {
    return ImageFile(state.imagePath, {state.format, state.hasErrorBlock}, state.heldImage);
}

// The steps of the viewer. Each returns the one to run next; none returns
// to the step that entered it.
enum class Step { DiskInfo, Catalogue, CollectChain, SectorView, Farewell, End };
