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
    std::string path;
    BinaryFile file;  // open
    FileIdentity identity;
    int32_t length = 0;
    // The format and error block that the length says; none for a length
    // that no format has.
    std::optional<ImageLayout> layout;

    CheckedImage checked() const { return {path, identity}; }
};

// Opens the file at path (a name already resolved, see name_resolution.h)
// and looks at it once. The failures of the open and the look are the
// file layer's RunErrors, for each program to report as it does.
OpenedImage openImage(const std::string& path, ImageAccess access);
