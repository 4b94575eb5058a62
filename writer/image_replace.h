// An image file replaced whole, atomically: the new image written to a
// temporary file in the image's folder (unnamed where the file system
// allows), synced, renamed over the image and the folder synced, all under
// the image's lock; and a new image file made the same way.
#pragma once

#include <cstdint>
#include <sys/stat.h>
#include <span>
#include <string>
#include <vector>

#include "host/binary_file.h"

// Why an image was not written; the image is then as it was (but where the
// message says that it was written). The message follows the image's name.
struct ImageWriteError {
    std::string message;
};

// An image file that a writer replaces whole, opened for one run.
class ReplaceableImage {
public:
    // The regular file that path leads to (links followed), locked: the
    // lock taken and then checked, so that path still leads to the locked
    // file; where another writer put a new file in its place meanwhile, it
    // is opened again, within the second that a writer waits. Its bytes
    // read whole (unless readBytes is false). Refused where a rename would
    // not keep what the file is: other hard links, an access control list
    // or extended attributes, a file or folder this user may not write (an
    // owner or group that this user cannot give a new file shows when
    // replace makes it).
    static ReplaceableImage openLocked(const std::string& path, bool readBytes = true);
    // The file read whole, without a lock: a run that writes nothing
    // (checked as openLocked checks it where the run stands for one that
    // writes, a dry run).
    static ReplaceableImage openUnlocked(const std::string& path, bool checked = false);

    // The file's bytes where its length is an image's (empty otherwise),
    // and its length. They are mapped where they can be (the file's own
    // pages, not a copy of them), so they are read before anything is
    // written: a program that changes the file without the lock would
    // change them too, and replace refuses to write after such a change.
    std::span<const uint8_t> bytes() const { return bytes_.bytes(); }
    int32_t length() const { return length_; }
    // Lets go of the bytes read, once they are held elsewhere.
    void releaseBytes() { bytes_ = {}; }

    // Puts bytes in the image's place: a temporary file in the image's
    // folder (unnamed where the file system allows, else named
    // .NAME.lodek-XXXXXX, removed on every failure and by every signal
    // that would end the program meanwhile) with the image's mode, owner
    // and group, synced, renamed over the image (a link stays a link: the
    // file it leads to is replaced), and the folder synced. The file that
    // was read must still be the one at path, unchanged.
    void replace(std::span<const uint8_t> bytes);

private:
    ReplaceableImage() = default;
    // Finds the file itself (target_) behind path; whether it is still the
    // open one, and its status then.
    bool locate(struct stat& st);
    // Refuses a file that a rename over it would not keep as it is.
    void checkReplaceable(const struct stat& st);

    std::string path_;    // as given
    std::string target_;  // the file itself, every link resolved
    BinaryFile file_;
    FileIdentity identity_;
    unsigned mode_ = 0;
    unsigned owner_ = 0;
    unsigned group_ = 0;
    // The bytes mapped, or read where they cannot be.
    class HeldBytes {
    public:
        HeldBytes() = default;
        explicit HeldBytes(std::vector<uint8_t> read) : read_(std::move(read)) {}
        // A mapping of the image, watched (see endOnCutMapping): a run whose
        // image another program cuts short meanwhile ends with a line.
        HeldBytes(const uint8_t* mapped, size_t length);
        HeldBytes(HeldBytes&& other) noexcept { *this = std::move(other); }
        HeldBytes& operator=(HeldBytes&& other) noexcept;
        ~HeldBytes();
        std::span<const uint8_t> bytes() const {
            return mapped_ ? std::span<const uint8_t>(mapped_, mappedLength_) : std::span<const uint8_t>(read_);
        }

    private:
        std::vector<uint8_t> read_;
        const uint8_t* mapped_ = nullptr;
        size_t mappedLength_ = 0;
    };
    static HeldBytes imageBytesOf(const std::string& path, BinaryFile& file, FileIdentity& identity, int32_t& length);

    HeldBytes bytes_;
    int32_t length_ = 0;
};

// A new image file at path, made as replace makes one: written to a
// temporary file in the folder, synced, given the name (never over a file
// that has it, even one that appeared meanwhile) and the folder synced.
// The mode is the one a new file gets (0666 less the umask). A name that
// is taken is refused, unless replaceExisting: then a regular file there
// (or that a link there leads to) is replaced as ReplaceableImage::replace
// replaces it.
void createImage(const std::string& path, std::span<const uint8_t> bytes, bool replaceExisting);

// The whole line (newline and all) that ends a run whose image another
// program cuts short while its bytes are mapped (status 1, see
// endOnCutMapping); set before the image is opened.
void sayWhenImageCut(std::string line);
