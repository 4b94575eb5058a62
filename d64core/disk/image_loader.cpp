// Opening an image, reading its kind, and reading it whole.
#include "disk/image_loader.h"

#include "disk/archive_image.h"
#include "host/name_resolution.h"

Image ImageLoader::load(const std::string& given, ImageName form, ImageAccess access) {
    // An archive's name is looked for before ".D64" is added to anything.
    if (form == ImageName::D64Added)
        if (std::optional<ArchiveOperand> inside = archiveOperandOf(given)) return loadInArchive(*inside, given);
    const NameCandidates name = form == ImageName::D64Added ? imageFileName(given) : pathAsGiven(given);
    Image image = load(resolveName(name), access);
    image.name = given;
    return image;
}

Image ImageLoader::loadInArchive(const ArchiveOperand& inside, const std::string& given) {
    ListedArchive archive(AT_FDCWD, inside.file, inside.shown, inside.file);
    const ArchiveScope scope = archive.scopeOf(inside.member);
    if (scope.named) return archive.image(*scope.named, given);
    if (scope.images.size() == 1 && scope.failure.empty()) return archive.image(*scope.images.front(), given);
    throw notOneImage(scope, given);
}

Image ImageLoader::load(const std::string& path, ImageAccess access) { return loadAt(AT_FDCWD, path, path, access); }

Image ImageLoader::loadAt(int folder, const std::string& entry, const std::string& shown, ImageAccess access) {
    Image image;
    image.name = shown;
    image.path = shown;
    if (access == ImageAccess::Read) image.file.openForCheck(folder, entry);
    else image.file.openBinary(folder, entry);
    const BinaryFile::Status status = image.file.status();
    image.identity = status.identity;
    image.length = status.length;
    image.layout = imageLayoutOf(status.length);
    // A later read inside this length that finds the file cut short fails.
    image.file.setCheckedLength(status.length);
    return image;
}

std::span<const uint8_t> ImageLoader::readWhole(Image& image) {
    if (image.held) {
        image.bytes = *image.held;
        return image.bytes;
    }
    buffer_.resize(static_cast<size_t>(image.length));
    image.file.readInto(1, buffer_.data(), buffer_.size());
    image.bytes = buffer_;
    return image.bytes;
}
