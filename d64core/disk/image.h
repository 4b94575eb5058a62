// An image as a run holds it: the name it was given by, the path it was
// opened at, the file open with its checked length, the format and error
// block that length says, and, once read whole, its bytes. Made only by the
// ImageLoader (image_loader.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disk/disk_format.h"
#include "disk/g64_image.h"
#include "disk/sector_source.h"
#include "host/binary_file.h"

enum class ImageAccess {
    Read,       // a regular file opened for reading
    ReadWrite,  // opened for reading and writing where it can be
};

struct Image {
    // The name as given (below a folder named with -r, the path found).
    std::string name;
    // The path it was opened at; for an entry of a folder's descriptor, the
    // path shown for it.
    std::string path;
    // Of an image inside an archive (path then names the archive file): its
    // path there, nested members joined with '/'; "" for an image file.
    std::string member;
    BinaryFile file;  // open until the holder closes it
    FileIdentity identity;
    int32_t length = 0;  // bytes, as the open found them
    // The format and whether an error block follows the sectors, from the
    // length; none for a length that no format has.
    std::optional<ImageLayout> layout;
    // The whole image from one read (ImageLoader::readWhole); empty before.
    // Where the image's bytes are held (see HeldBytes), bytes views them
    // from the start and layout is theirs.
    std::span<const uint8_t> bytes;
    HeldBytes held;
    // A G64 dump, found by its signature "GCR-1541" in a file of a length
    // that no D64 has. Opened for reading, it is decoded at once: held are
    // then the D64 bytes a drive reads from it (with the error block where
    // a sector has an error), gcrTracks its track table's facts, and
    // fileBytes the dump itself (what --hash hashes) until the loader's
    // next image; refused, its layout is none. Opened for writing it is
    // not decoded: no program writes into a dump.
    bool gcrDump = false;
    std::shared_ptr<const std::vector<G64TrackFacts>> gcrTracks;
    // The file's own bytes once read whole: the same as bytes but for a dump.
    std::span<const uint8_t> fileBytes;
    // A dump inside an archive: its bytes, which fileBytes views, held as
    // long as the image.
    HeldBytes heldDump;

    // "g64" for a dump, else "d64".
    std::string_view formatName() const { return gcrDump ? "g64" : "d64"; }
    CheckedImage checked() const { return {path, identity}; }
    // Of an image whose length has a format.
    const DiskFormat& format() const { return *layout->format; }
    // The sectors of the bytes read whole, the error block with them.
    ImageBytes disk() const { return ImageBytes(bytes, format()); }
    // The sectors as the screens read them: the file opened again for each.
    // Held bytes are read where they are.
    ImageFile sectorsByOpen() const { return ImageFile(path, *layout, held); }
};

// An image whose bytes are held (a member of an archive) and start with the
// G64 signature: the dump decoded into held D64 bytes and track facts, the
// dump kept as heldDump (see Image::gcrDump). Nothing for other bytes.
void decodeHeldGcrDump(Image& image);
