// BinaryFile over POSIX open, pread, pwrite and fstat.
#include "host/binary_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/name_resolution.h"

BinaryFile::~BinaryFile() { close(); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        checkedLength_ = other.checkedLength_;
        other.fd_ = -1;
    }
    return *this;
}

// Takes an fd opened with O_NONBLOCK, which keeps a FIFO from blocking the
// open and changes nothing for a regular file: only a regular file is an
// image; anything else is refused with `refused`.
void BinaryFile::adopt(int fd, RunErrorCode refused) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw RunError(refused);
    }
    fd_ = fd;
}

void BinaryFile::checkOpen() const {
    if (fd_ < 0) throw RunError(RunErrorCode::BadFileNameOrNumber);
}

namespace {

// Every open refuses an empty name first, then a second open.
void checkOpenable(int fd, const std::string& name) {
    if (name.empty()) throw RunError(RunErrorCode::BadFileNameOrNumber);
    if (fd >= 0) throw RunError(RunErrorCode::FileAlreadyOpen);
}

// The run error of an open of name in folder that failed with err: a
// missing file tells a missing folder on its way apart.
RunError openFailure(int folder, const std::string& name, FileOp op, int err) {
    if (err == ENOENT)
        return RunError(parentFolderExists(name, folder) ? RunErrorCode::FileNotFound : RunErrorCode::PathNotFound);
    return RunError(runErrorForErrno(op, err));
}

// The descriptor of name in folder opened for reading.
int openedForReading(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw openFailure(folder, name, FileOp::OpenForCheck, errno);
    return fd;
}

}  // namespace

void BinaryFile::openForReading(const std::string& path) {
    checkOpenable(fd_, path);
    fd_ = openedForReading(AT_FDCWD, path);
}

void BinaryFile::openForCheck(int folder, const std::string& name) {
    checkOpenable(fd_, name);
    adopt(openedForReading(folder, name), RunErrorCode::FileNotFound);
}

void BinaryFile::openBinary(int folder, const std::string& name) {
    checkOpenable(fd_, name);
    int fd = -1;
    int err = 0;
    for (int mode : {O_RDWR, O_WRONLY, O_RDONLY}) {
        fd = ::openat(folder, name.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) break;
        err = errno;
        if (err != EACCES && err != EPERM && err != EROFS) break;
    }
    if (fd < 0) throw openFailure(folder, name, FileOp::OpenBinary, err);
    adopt(fd, RunErrorCode::PathFileAccessError);
}

void BinaryFile::readInto(int32_t position, uint8_t* out, size_t n) {
    checkOpen();
    if (position < 1) throw RunError(RunErrorCode::BadRecordNumber);
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(position - 1) + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            // A name that has come to lead to something other than a file
            // fails as it would have at the check.
            struct stat st;
            if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode)) throw RunError(RunErrorCode::FileNotFound);
            throw RunError(runErrorForErrno(FileOp::Read, err));
        }
        if (got == 0) break;  // the end of the file
        done += static_cast<size_t>(got);
    }
    // 0-based offset of the first byte the file did not hold.
    const int64_t missing = int64_t{position - 1} + static_cast<int64_t>(done);
    if (done < n && missing < checkedLength_) throw RunError(RunErrorCode::InputPastEndOfFile);
    std::fill(out + done, out + n, uint8_t{0});
}

Text BinaryFile::read(int32_t position, int n) {
    Text out(static_cast<size_t>(std::max(n, 0)), '\0');
    readInto(position, reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
}

void BinaryFile::write(int32_t position, std::string_view bytes) {
    checkOpen();
    if (position < 1) throw RunError(RunErrorCode::BadRecordNumber);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(position - 1) + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw RunError(runErrorForErrno(FileOp::Write, errno));
        }
        if (put == 0) throw RunError(RunErrorCode::DiskFull);
        done += static_cast<size_t>(put);
    }
}

void BinaryFile::sync() {
    checkOpen();
    if (::fsync(fd_) != 0) throw RunError(runErrorForErrno(FileOp::Sync, errno));
}

int32_t BinaryFile::length() { return status().length; }

void BinaryFile::truncate(int32_t length) {
    checkOpen();
    if (::ftruncate(fd_, length) != 0) throw RunError(runErrorForErrno(FileOp::Write, errno));
}

void BinaryFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    checkedLength_ = 0;
}

namespace {

FileIdentity identityOf(const struct stat& st) {
    return {static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino), st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec};
}

}  // namespace

BinaryFile::Status BinaryFile::status() {
    checkOpen();
    struct stat st;
    if (::fstat(fd_, &st) != 0) throw RunError(runErrorForErrno(FileOp::Length, errno));
    return {identityOf(st), st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size)};
}

FileIdentity BinaryFile::identity() const {
    checkOpen();
    struct stat st;
    if (::fstat(fd_, &st) != 0) return {};
    return identityOf(st);
}

bool BinaryFile::isNamedBy(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && identityOf(st) == identity();
}

bool BinaryFile::lock(int waitMs) {
    checkOpen();
    constexpr int kStepMs = 10;
    for (int waited = 0;; waited += kStepMs) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (waited >= waitMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

bool isCheckedImage(const BinaryFile& file, const CheckedImage& image) {
    return file.isOpen() && file.identity() == image.identity;
}

bool readyToWrite(BinaryFile& file, const CheckedImage& image, int32_t length) {
    return file.lock(kImageLockWaitMs) && isCheckedImage(file, image) && file.isNamedBy(image.path) &&
           file.length() == length;
}
