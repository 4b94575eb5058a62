// Opening an image, reading its kind, and reading it whole.
#include "disk/image_loader.h"

#include <array>
#include <memory>
#include <utility>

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
    if (!image.layout) readGcrDump(image, access);
    return image;
}

void ImageLoader::readGcrDump(Image& image, ImageAccess access) {
    std::array<uint8_t, 8> start{};
    if (static_cast<size_t>(image.length) < start.size()) return;
    image.file.readInto(1, start.data(), start.size());
    if (!hasG64Signature(start)) return;
    image.gcrDump = true;
    if (access != ImageAccess::Read) return;
    buffer_.resize(static_cast<size_t>(image.length));
    image.file.readInto(1, buffer_.data(), buffer_.size());
    G64Disk& disk = gcrDisk_;
    if (!gcr_.read(buffer_, disk)) return;
    image.layout = ImageLayout{disk.format, !disk.allRead()};
    // The decoded sectors become the held bytes without a copy; the storage
    // that held the last dump's, where no image holds it any more, is the
    // next decode's.
    if (!heldStore_ || heldStore_.use_count() > 1) heldStore_ = std::make_shared<std::vector<uint8_t>>();
    std::swap(*heldStore_, disk.sectors);
    if (image.layout->errorBlock) heldStore_->insert(heldStore_->end(), disk.errors.begin(), disk.errors.end());
    image.held = heldStore_;
    image.gcrTracks = std::make_shared<const std::vector<G64TrackFacts>>(disk.tracks);
    image.fileBytes = buffer_;
}

std::span<const uint8_t> ImageLoader::readWhole(Image& image) {
    if (image.held) {
        image.bytes = *image.held;
        if (image.fileBytes.empty()) image.fileBytes = image.bytes;
        return image.bytes;
    }
    buffer_.resize(static_cast<size_t>(image.length));
    image.file.readInto(1, buffer_.data(), buffer_.size());
    image.bytes = buffer_;
    image.fileBytes = image.bytes;
    return image.bytes;
}
