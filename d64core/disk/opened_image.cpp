// Opening an image and reading its kind.
#include "disk/opened_image.h"

OpenedImage openImageAt(int folder, const std::string& name, const std::string& shown, ImageAccess access) {
    OpenedImage image;
    image.path = shown;
    if (access == ImageAccess::Read) image.file.openForCheck(folder, name);
    else image.file.openBinary(folder, name);
    // Identity and length come from one look, so the layout chosen below belongs to the same state
    // of the file as the identity.
    const BinaryFile::Status status = image.file.status();
    image.identity = status.identity;
    image.length = status.length;
    image.layout = imageLayoutOf(status.length);
    image.file.setCheckedLength(status.length);
    return image;
}

OpenedImage openImage(const std::string& path, ImageAccess access) {
    // With AT_FDCWD a relative path resolves from the current folder.
    return openImageAt(AT_FDCWD, path, path, access);
}
