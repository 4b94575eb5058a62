// Opening the checked image again, the write under its lock, the undo.
#include "disk/image_writer.h"

#include "disk/image_loader.h"

std::optional<ImageWriter::Opened> ImageWriter::open() {
    Image image = ImageLoader().load(image_.path, ImageAccess::ReadWrite);
    // The freshly opened file reaches file_ only once its identity matches; on a mismatch it goes
    // away with the local image.
    if (image.identity != image_.identity) return std::nullopt;
    file_ = std::move(image.file);
    return Opened{image.length, image.layout};
}

bool ImageWriter::write(int32_t position, std::string_view bytes, int32_t expectedLength, const Undo& undo) {
    if (!readyToWrite(file_, image_, expectedLength)) return false;
    try {
        file_.write(position, bytes);
        file_.sync();
    } catch (const RunError&) {
        try {
            // One sync at the end covers whichever of the two steps ran.
            if (undo.oldBytes) file_.write(position, *undo.oldBytes);
            if (undo.cutTo) file_.truncate(*undo.cutTo);
            if (undo.oldBytes || undo.cutTo) file_.sync();
        } catch (const RunError&) {
        }
        // This throws on the first failure, since the inner catch has already swallowed whatever
        // the undo threw.
        throw;
    }
    return true;
}
