// The one way into an image: the name resolved as the program resolves its
// names (a name that leads into an archive: the member it names, or the
// archive's one image, its bytes held; see archive_image.h), the file
// opened and looked at once (its identity, its length and the layout that
// length says), and, for a mode that reads it whole, its
// bytes in one read into memory the loader keeps from one image to the
// next. The screens read the image a sector per open instead
// (Image::sectorsByOpen).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disk/image.h"

struct ArchiveOperand;

// How a name given is turned into the file's path (see name_resolution.h).
enum class ImageName {
    D64Added,  // ".D64" added where it does not end in it (tavik, flawmark)
    AsGiven,   // the path as it is given (zanto)
};

class ImageLoader {
public:
    // The image a user named: the name resolved as `form` says, the path
    // found opened; with D64Added, a name whose leading components name an
    // archive is looked for in it first. The failures of the open and the
    // look are the file layer's RunErrors, for each program to report as it
    // does; an archive that gives no one image is an ArchiveProblem.
    Image load(const std::string& given, ImageName form, ImageAccess access = ImageAccess::Read);
    // The file at path (already resolved), from the current folder.
    Image load(const std::string& path, ImageAccess access = ImageAccess::Read);
    // The entry `entry` of the folder open at descriptor `folder` (so that
    // no path longer than the system opens is ever needed), known to the
    // user as `shown`.
    Image loadAt(int folder, const std::string& entry, const std::string& shown,
                 ImageAccess access = ImageAccess::Read);

    // The whole image, `image.length` bytes, in one read into the loader's
    // buffer (image.bytes views it until the next readWhole). A file found
    // shorter than its checked length is RunError InputPastEndOfFile.
    std::span<const uint8_t> readWhole(Image& image);

private:
    Image loadInArchive(const ArchiveOperand& inside, const std::string& given);
    // Where the file's length has no D64 layout and it starts with the G64
    // signature: the dump read whole into the buffer, in one read, and
    // decoded (see Image::gcrDump).
    void readGcrDump(Image& image, ImageAccess access);

    std::vector<uint8_t> buffer_;
    // Their storage kept from one dump to the next.
    G64Reader gcr_;
    G64Disk gcrDisk_;
    std::shared_ptr<std::vector<uint8_t>> heldStore_;
};
