// An image file opened for a run and its kind read from its length: the
// one check every program makes before it reads or writes an image.
#pragma once

#include <optional>
#include <string>

#include "host/binary_file.h"
#include "disk/disk_format.h"

enum class ImageAccess {
    Read,       // a regular file opened for reading
    ReadWrite,  // opened for reading and writing where it can be
};

struct OpenedImage {
    // The path it was opened at; for an entry of a folder's descriptor, the
    // path shown for it.
    std::string path;
    BinaryFile file;  // open
    FileIdentity identity;
    int32_t length = 0;
    // The format and error block that the length says; none for a length
    // that no format has.
    std::optional<ImageLayout> layout;

    CheckedImage checked() const { return {path, identity}; }
};

// Opens the entry `name` of the folder open at descriptor `folder` (a name
// already resolved, see name_resolution.h), known to the user as `shown`,
// and looks at it once: the length it is checked to have (a later read
// inside it that finds the file cut short fails). The failures of the open
// and the look are the file layer's RunErrors, for each program to report
// as it does.
OpenedImage openImageAt(int folder, const std::string& name, const std::string& shown, ImageAccess access);
// The file at path, from the current folder.
OpenedImage openImage(const std::string& path, ImageAccess access);
