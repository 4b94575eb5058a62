// The whole-image write: the lock and its check, the bytes read (mapped),
// the temporary file (unnamed through O_TMPFILE and linkat where the file
// system has them, on the steps that the whole-file writer takes too), the
// syncs, the rename.
#include "image_replace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "disk/disk_format.h"
#include "host/ending_signals.h"
#include "host/run_error.h"
#include "host/temporary_files.h"

namespace {

[[noreturn]] void fail(std::string message) { throw ImageWriteError{std::move(message)}; }

std::string reason(int error) { return std::strerror(error); }

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME.lodek-XXXXXX": hidden, never ending in ".d64", within a name's
// length limit.
std::string temporaryName(const std::string& finalName) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned counter = 0;
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        const unsigned mix = static_cast<unsigned>(::getpid()) * 2654435761u + counter++ * 40503u;
        for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(mix >> (4 * i));
    }
    std::string suffix = ".lodek-";
    for (unsigned char r : random) suffix += kLetters[r % (sizeof kLetters - 1)];
    const size_t room = NAME_MAX - 1 - suffix.size();
    return "." + finalName.substr(0, room) + suffix;
}

// What a new file keeps of the file it replaces.
struct KeptAttributes {
    unsigned mode;
    unsigned owner;
    unsigned group;
};

// The new image's bytes in a file of the folder, synced: unnamed (O_TMPFILE)
// until it is put in place where the file system allows, else under a
// temporary name from the start, held so that every ending signal removes
// it. Closed, and removed where it has a name, when it is not put in place.
class TemporaryFile {
public:
    TemporaryFile(int folder, std::string finalName, std::span<const uint8_t> bytes,
                  std::optional<KeptAttributes> keep)
        : files_(folder, [finalName] { return temporaryName(finalName); }), finalName_(std::move(finalName)),
          bytes_(bytes), keep_(keep) {
        removeHeldNameOnEndingSignals();
        try {
            fd_ = files_.openUnnamed();
            if (fd_ < 0) {
                const int error = errno;
                if (isRefusal(error)) failToCreate(error);
                createNamed();
            }
            fill();
        } catch (const ImageWriteError&) {
            // No destructor runs for an object that was never made.
            release();
            throw;
        }
    }
    ~TemporaryFile() { release(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // In the place of the file of the final name (rename).
    void replace() {
        if (name_.empty()) nameUnnamed();
        if (const int error = files_.renameHeld(name_, finalName_.c_str(), 0))
            fail("cannot put the new image in place: " + reason(error));
        name_.clear();
    }

    // Under the final name, which must be free.
    void createAtName() {
        if (name_.empty()) {
            const int error = files_.linkUnnamed(fd_, finalName_.c_str());
            if (error == 0) return;
            if (error == EEXIST) failExists();
            if (!linkUnavailable(error)) fail("cannot put the new image in place: " + reason(error));
            remake();
        }
        const int error = files_.renameHeld(name_, finalName_.c_str(), RENAME_NOREPLACE);
        if (error == 0) {
            name_.clear();
            return;
        }
        if (error == EEXIST) failExists();
        // A file system without the flag: a new link fails as well where
        // the name is taken.
        if (::linkat(files_.folder(), name_.c_str(), files_.folder(), finalName_.c_str(), 0) != 0) {
            if (errno == EEXIST) failExists();
            fail("cannot put the new image in place: " + reason(errno));
        }
    }

private:
    // Failures of a link of the unnamed file that say this way of naming it
    // is not to be had here (no /proc, a file system that refuses it),
    // rather than that no name can be made.
    static bool linkUnavailable(int error) {
        return error == ENOENT || error == EOPNOTSUPP || error == EINVAL || error == EXDEV || error == EPERM ||
               error == EACCES;
    }

    static bool isRefusal(int error) {
        return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
    }

    [[noreturn]] static void failToCreate(int error) {
        if (error == ENOSPC || error == EDQUOT) fail("cannot write the new image: " + reason(error));
        fail("its folder is not writable (" + reason(error) + "): the new image needs a new file there");
    }

    [[noreturn]] static void failExists() { fail("exists (use --force to replace it)"); }

    void createNamed() {
        fd_ = files_.createHeld(name_, true);
        if (fd_ < 0) {
            const int error = errno;
            name_.clear();
            failToCreate(error);
        }
    }

    // Where linking the unnamed file fails (no /proc, a file system that
    // refuses it): the bytes again, into a named one.
    void remake() {
        ::close(fd_);
        fd_ = -1;
        createNamed();
        fill();
    }

    void fill() {
        if (keep_) {
            struct stat st;
            if (::fstat(fd_, &st) != 0) fail("cannot write the new image: " + reason(errno));
            if ((st.st_uid != keep_->owner || st.st_gid != keep_->group) &&
                ::fchown(fd_, keep_->owner, keep_->group) != 0)
                fail("its owner and group cannot be given to a new file (" + reason(errno) +
                     "): a rename would change them");
            if (::fchmod(fd_, keep_->mode & 07777) != 0) fail("cannot keep its mode: " + reason(errno));
        }
        size_t done = 0;
        while (done < bytes_.size()) {
            const ssize_t put = ::pwrite(fd_, bytes_.data() + done, bytes_.size() - done, static_cast<off_t>(done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) fail("cannot write the new image: " + reason(put < 0 ? errno : ENOSPC));
            done += static_cast<size_t>(put);
        }
        if (::fsync(fd_) != 0) fail("cannot write the new image: " + reason(errno));
    }

    void nameUnnamed() {
        const int error = files_.linkUnnamedHeld(fd_, name_);
        if (error == 0) return;
        name_.clear();
        if (!linkUnavailable(error)) fail("cannot put the new image in place: " + reason(error));
        remake();
    }

    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (name_.empty()) return;
        files_.removeHeld(name_);
        name_.clear();
    }

    TemporaryFiles files_;
    std::string finalName_;
    std::span<const uint8_t> bytes_;
    std::optional<KeptAttributes> keep_;
    int fd_ = -1;
    std::string name_;  // empty while it has none
};

// The folder a file is put into, opened once.
class Folder {
public:
    explicit Folder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) fail("cannot open its folder: " + reason(errno));
    }
    ~Folder() { ::close(fd_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    int fd() const { return fd_; }
    // After the rename: the folder's entry on the disk too.
    void sync() const {
        if (::fsync(fd_) != 0) fail("written, but its folder could not be synced: " + reason(errno));
    }

private:
    int fd_;
};

// Whether this user can give a new file that owner and group: the
// superuser any, others their own user and one of their groups.
bool mayGiveOwner(unsigned owner, unsigned group) {
    if (::geteuid() == 0) return true;
    if (owner != ::geteuid()) return false;
    if (group == ::getegid()) return true;
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<size_t>(i)] == group) return true;
    return false;
}

// Extended attributes that a rename would lose (security.selinux is given
// to the new file by the system's policy, as to every new file there).
void checkAttributes(const std::string& path) {
    std::vector<char> names(4096);
    ssize_t n = ::listxattr(path.c_str(), names.data(), names.size());
    if (n < 0 && errno == ERANGE) {
        n = ::listxattr(path.c_str(), nullptr, 0);
        if (n > 0) {
            names.resize(static_cast<size_t>(n));
            n = ::listxattr(path.c_str(), names.data(), names.size());
        }
    }
    if (n <= 0) return;
    bool attributes = false;
    for (size_t at = 0; at < static_cast<size_t>(n);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (name == "system.posix_acl_access" || name == "system.nfs4_acl" || name == "system.richacl")
            fail("has an access control list: a rename would lose it");
        if (name != "security.selinux") attributes = true;
    }
    if (attributes) fail("has extended attributes: a rename would lose them");
}

}  // namespace

namespace {

// The regular file at path, opened for reading.
void openRegular(BinaryFile& file, const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) fail(reason(errno));
    if (!S_ISREG(st.st_mode)) fail("is not a regular file");
    // The reason in the system's words, which the file layer's run error
    // numbers do not keep.
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) fail(reason(errno));
    try {
        file.openForCheck(path);
    } catch (const RunError& error) {
        fail(std::string(error.message()));
    }
}

}  // namespace

ReplaceableImage::HeldBytes& ReplaceableImage::HeldBytes::operator=(HeldBytes&& other) noexcept {
    if (this == &other) return *this;
    if (mapped_) {
        forgetCutMapping(mapped_);
        ::munmap(const_cast<uint8_t*>(mapped_), mappedLength_);
    }
    read_ = std::move(other.read_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    mappedLength_ = std::exchange(other.mappedLength_, 0);
    return *this;
}

namespace {
std::string gImageCutLine = "lodek: the image was changed by another program during the run: not written\n";
}  // namespace

void sayWhenImageCut(std::string line) { gImageCutLine = std::move(line); }

ReplaceableImage::HeldBytes::HeldBytes(const uint8_t* mapped, size_t length)
    : mapped_(mapped), mappedLength_(length) {
    endOnCutMapping(mapped_, mappedLength_, gImageCutLine.c_str());
}

ReplaceableImage::HeldBytes::~HeldBytes() {
    if (!mapped_) return;
    forgetCutMapping(mapped_);
    ::munmap(const_cast<uint8_t*>(mapped_), mappedLength_);
}

// The file's bytes where its length is an image's; none for any other.
// Mapped from the open file (the same file, opened again for the map), else
// read.
ReplaceableImage::HeldBytes ReplaceableImage::imageBytesOf(const std::string& path, BinaryFile& file,
                                                           FileIdentity& identity, int32_t& length) {
    try {
        const BinaryFile::Status status = file.status();
        identity = status.identity;
        length = status.length;
        if (!imageLayoutOf(status.length)) return {};
        const size_t n = static_cast<size_t>(status.length);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == identity.device && st.st_ino == identity.inode &&
            static_cast<size_t>(st.st_size) == n) {
            void* at = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            ::close(fd);
            if (at != MAP_FAILED) return HeldBytes(static_cast<const uint8_t*>(at), n);
        } else if (fd >= 0) {
            ::close(fd);
        }
        std::vector<uint8_t> bytes(n);
        file.readInto(1, bytes.data(), bytes.size());
        return HeldBytes(std::move(bytes));
    } catch (const RunError& error) {
        fail(std::string(error.message()));
    }
}

ReplaceableImage ReplaceableImage::openUnlocked(const std::string& path, bool checked) {
    ReplaceableImage image;
    image.path_ = path;
    openRegular(image.file_, path);
    if (checked) {
        struct stat st;
        if (!image.locate(st)) fail("changed by another program during the run: not written");
        image.checkReplaceable(st);
    }
    image.bytes_ = imageBytesOf(path, image.file_, image.identity_, image.length_);
    return image;
}

bool ReplaceableImage::locate(struct stat& st) {
    char* resolved = ::realpath(path_.c_str(), nullptr);
    if (!resolved) fail(reason(errno));
    target_ = resolved;
    std::free(resolved);
    const FileIdentity open = file_.identity();
    return file_.isNamedBy(path_) && ::stat(target_.c_str(), &st) == 0 && st.st_dev == open.device &&
           st.st_ino == open.inode;
}

ReplaceableImage ReplaceableImage::openLocked(const std::string& path, bool readBytes) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kImageLockWaitMs);
    for (;;) {
        ReplaceableImage image;
        image.path_ = path;
        openRegular(image.file_, path);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (!image.file_.lock(static_cast<int>(std::max<long>(left, 0))))
            fail("in use: another program holds its lock");
        // Once the lock is held the name must still lead to the locked
        // file: a writer that replaced the image meanwhile left this one
        // behind, and the file at the name is opened again.
        struct stat st;
        if (!image.locate(st)) {
            if (Clock::now() >= deadline) fail("in use: another program keeps replacing it");
            continue;
        }
        image.checkReplaceable(st);
        if (readBytes) image.bytes_ = imageBytesOf(path, image.file_, image.identity_, image.length_);
        else image.identity_ = image.file_.identity();
        return image;
    }
}

void ReplaceableImage::checkReplaceable(const struct stat& st) {
    if (st.st_nlink > 1) fail("has " + std::to_string(st.st_nlink) + " hard links: a rename would split them");
    mode_ = st.st_mode;
    owner_ = st.st_uid;
    group_ = st.st_gid;
    if (!mayGiveOwner(owner_, group_))
        fail("its owner and group cannot be given to a new file (" + reason(EPERM) + "): a rename would change them");
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) fail(reason(errno));
    const std::string folder = folderOf(target_);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        fail("its folder is not writable (" + reason(errno) + "): the new image needs a new file there");
    checkAttributes(target_);
}

void ReplaceableImage::replace(std::span<const uint8_t> bytes) {
    const Folder folder(folderOf(target_));
    TemporaryFile temporary(folder.fd(), baseOf(target_), bytes, KeptAttributes{mode_, owner_, group_});
    // The image must be the one that was read, at its name, unchanged: a
    // program that writes without the lock may have changed it.
    if (!file_.isNamedBy(path_) || file_.identity() != identity_)
        fail("changed by another program during the run: not written");
    temporary.replace();
    folder.sync();
}

void createImage(const std::string& path, std::span<const uint8_t> bytes, bool replaceExisting) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (!replaceExisting) fail("exists (use --force to replace it)");
        ReplaceableImage::openLocked(path, false).replace(bytes);
        return;
    }
    if (errno != ENOENT) fail(reason(errno));
    const Folder folder(folderOf(path));
    TemporaryFile temporary(folder.fd(), baseOf(path), bytes, std::nullopt);
    temporary.createAtName();
    folder.sync();
}
