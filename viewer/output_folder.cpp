// A folder's files written whole or not at all, through openat, renameat2
// and unlinkat on the folder opened once.
#include "output_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/ignored_signals.h"
#include "host/write_all.h"

namespace {

// The temporary file being written, for the signal handlers: they can only
// read what is set before they may run.
struct Pending {
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t folder = -1;
    char name[64] = {};
};
Pending gPending;

void onSignal(int sig) {
    if (gPending.active) ::unlinkat(gPending.folder, gPending.name, 0);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void removeOnSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) handleUnlessIgnored(sig, onSignal);
}

// A new temporary file in the folder, its name in gPending.name; -1 with
// errno set when none can be made.
int createTemporary(int folder) {
    static unsigned counter = 0;
    for (int tries = 0; tries < 100; ++tries) {
        std::snprintf(gPending.name, sizeof gPending.name, ".tavik-%ld-%u.part", static_cast<long>(::getpid()),
                      counter++);
        gPending.folder = folder;
        gPending.active = 1;
        // O_EXCL: never an existing file, nor what a link leads to; 0666, so
        // that the umask decides.
        const int fd = ::openat(folder, gPending.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        gPending.active = 0;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

void removeTemporary(int folder) {
    ::unlinkat(folder, gPending.name, 0);
    gPending.active = 0;
}

}  // namespace

std::optional<OutputFolder> OutputFolder::openFolder(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    removeOnSignals();
    return OutputFolder(fd);
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
}

OutputFolder::Result OutputFolder::writeWhole(const std::string& name, std::string_view bytes, bool replace, int& error) {
    struct stat st;
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!replace) return Result::Exists;
        if (S_ISDIR(st.st_mode)) return Result::IsFolder;
    } else if (errno != ENOENT) {
        error = errno;
        return Result::Failed;
    }

    const int fd = createTemporary(fd_);
    if (fd < 0) {
        error = errno;
        return Result::Failed;
    }
    const bool whole = writeAll(fd, bytes);
    error = errno;
    if (::close(fd) != 0 && whole) {
        error = errno;
        removeTemporary(fd_);
        return Result::Failed;
    }
    if (!whole) {
        removeTemporary(fd_);
        return Result::Failed;
    }

    Result result = Result::Written;
    bool linked = false;
    if (replace) {
        if (::renameat(fd_, gPending.name, fd_, name.c_str()) != 0) {
            error = errno;
            result = error == EISDIR ? Result::IsFolder : Result::Failed;
        }
    } else if (::renameat2(fd_, gPending.name, fd_, name.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        if (error == EEXIST) {
            result = Result::Exists;
        } else if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
            // A file system without the flag: a new link fails as well
            // where the name was taken meanwhile.
            linked = ::linkat(fd_, gPending.name, fd_, name.c_str(), 0) == 0;
            if (!linked) result = (error = errno) == EEXIST ? Result::Exists : Result::Failed;
        } else {
            result = Result::Failed;
        }
    }
    // The temporary name is left only where the file failed or was linked.
    if (result != Result::Written || linked) removeTemporary(fd_);
    gPending.active = 0;
    return result;
}
