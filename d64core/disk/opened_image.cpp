// Opening an image and reading its kind.
#include "disk/opened_image.h"

OpenedImage openImage(const std::string& path, ImageAccess access) {
    OpenedImage image;
    image.path = path;
    if (access == ImageAccess::Read) image.file.openForCheck(path);
    else image.file.openBinary(path);
    const BinaryFile::Status status = image.file.status();
    image.identity = status.identity;
    image.length = status.length;
    image.layout = imageLayoutOf(status.length);
    return image;
}
