// Writing into the image a run checked at start-up, the one way both
// writers (the renamer, the error adder) write: open again the file the
// check found, write only under its lock while it is still that image of
// the length expected, sync, and undo a write that failed as far as the
// disk lets it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/disk_format.h"
#include "host/binary_file.h"

class ImageWriter {
public:
    explicit ImageWriter(CheckedImage image) : image_(std::move(image)) {}

    // Opens the checked image for reading and writing: its length and
    // layout as the open found them; none (nothing open) where its name
    // now leads to another file. A failed open is the file layer's
    // RunError.
    struct Opened {
        int32_t length;
        std::optional<ImageLayout> layout;
    };
    std::optional<Opened> open();

    // How a write that failed is taken back: the bytes that stood at its
    // place put back, or the file cut to a length (an error block that was
    // added taken off again); nothing for neither.
    struct Undo {
        std::optional<std::string> oldBytes{};
        std::optional<int32_t> cutTo{};
    };
    // Under the image's lock (waiting at most kImageLockWaitMs): bytes at
    // position (1-based), synced, when the open file is still the checked
    // image, still found at its name and expectedLength bytes long; false,
    // with nothing written, when it is not. A write or sync that fails is
    // undone as undo says (what fails in the undo is let be) and its
    // RunError thrown on.
    bool write(int32_t position, std::string_view bytes, int32_t expectedLength, const Undo& undo);

    // After this run's own write: the checked image is the file as that
    // write left it (its change time moved on).
    void acceptOwnWrite() { image_.identity = file_.identity(); }

    // The open image, for the reads between the writes.
    BinaryFile& file() { return file_; }
    void close() { file_.close(); }

private:
    CheckedImage image_;
    BinaryFile file_;
};
