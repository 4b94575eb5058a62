// The image file handle: a byte-addressed file opened for one operation at a
// time, whose every failure is a numbered run error.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <string>
#include <string_view>

#include "host/run_error.h"
#include "host/text.h"

// Which file a descriptor or a name leads to: its device and inode, and
// when it last changed (a file put in another's place, even one that is
// given the inode number the other left, differs there).
struct FileIdentity {
    unsigned long device = 0;
    unsigned long inode = 0;
    long changedSeconds = 0;
    long changedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What a writer knows of the image it checked at start-up.
struct CheckedImage {
    std::string path;  // the name it was found at
    FileIdentity identity;
};

// The path is used as given (a program resolves the name it was given
// first, see name_resolution.h); nothing ever creates a file. Positions are
// 1-based byte positions held as 32-bit values. Each open also takes the
// entry `name` of the folder open at descriptor `folder` (a path of any
// depth is reached one folder at a time).
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept : fd_(other.fd_), checkedLength_(other.checkedLength_) { other.fd_ = -1; }
    BinaryFile& operator=(BinaryFile&& other) noexcept;

    // Opens an existing regular file for reading.
    void openForCheck(const std::string& path) { openForCheck(AT_FDCWD, path); }
    void openForCheck(int folder, const std::string& name);
    // Opens an existing file for reading without asking what kind of file
    // it is: for each read of an image that was checked when the run began.
    void openForReading(const std::string& path);
    // Opens an existing regular file for writing: for reading and writing,
    // falling back to writing only, then to reading only (where a write
    // into it then fails).
    void openBinary(const std::string& path) { openBinary(AT_FDCWD, path); }
    void openBinary(int folder, const std::string& name);
    // The length the file was checked to have (its kind was read from it):
    // a read of bytes inside it that the file no longer holds is RunError
    // InputPastEndOfFile, since the file was cut short after the check.
    // Until it is set, and behind it, a byte past the file's end reads as 0.
    void setCheckedLength(int32_t length) { checkedLength_ = length; }
    // n bytes from position; bytes behind the end of the file read as 0
    // (see setCheckedLength).
    Text read(int32_t position, int n);
    // The same into out, which holds n bytes.
    void readInto(int32_t position, uint8_t* out, size_t n);
    void write(int32_t position, std::string_view bytes);
    // Waits until what was written has reached the disk.
    void sync();
    int32_t length();
    // Cuts the file to length bytes (used to undo a write that failed).
    void truncate(int32_t length);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // The file that is open.
    FileIdentity identity() const;
    // Its identity and length from one look at it.
    struct Status {
        FileIdentity identity;
        int32_t length = 0;
    };
    Status status();
    // Whether path still leads to the open file.
    bool isNamedBy(const std::string& path) const;
    // An exclusive advisory lock on the open file, held until it closes;
    // waits at most waitMs while another run holds it. False when it could
    // not be had.
    bool lock(int waitMs);

private:
    void checkOpen() const;
    void adopt(int fd, RunErrorCode refused);
    int fd_ = -1;
    int32_t checkedLength_ = 0;
};

// How long a writer waits for another run's lock on its image.
constexpr int kImageLockWaitMs = 1000;

// After a reopen: whether the open file is the image checked at start-up.
bool isCheckedImage(const BinaryFile& file, const CheckedImage& image);
// Before a write: takes the lock (waiting at most kImageLockWaitMs), then
// whether the open file is still the checked image, still found at its
// name, and `length` bytes long. A writer writes only when this holds, and
// keeps the lock until the file closes.
bool readyToWrite(BinaryFile& file, const CheckedImage& image, int32_t length);
