// The unnamed file, its link, the temporary names held for the signals.
#include "host/temporary_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "host/ending_signals.h"

// Creates files in one folder and registers their names with holdName until they are renamed or
// removed. Each step that makes, renames or unlinks a held name runs under a SignalsHeld, so the
// name on disk and its registration change together. Free names come from withFreshName, which
// retries a callback that reports failure through errno.
const FileCalls& systemFileCalls() {
    static const FileCalls calls{
        [](int folder) { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); },
        ::linkat,
        ::renameat2,
    };
    return calls;
}

bool lacksUnnamed(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS; }

TemporaryFiles::TemporaryFiles(int folder, std::function<std::string()> nextName, FileCalls calls)
    : folder_(folder), nextName_(std::move(nextName)), calls_(std::move(calls)) {}

int TemporaryFiles::openUnnamed() const { return calls_.openUnnamed(folder_); }

int TemporaryFiles::linkUnnamed(int fd, const char* name) const {
    // The link that open(2) gives for naming an unnamed file.
    const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
    return calls_.linkat(AT_FDCWD, unnamed.c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int TemporaryFiles::linkUnnamedHeld(int fd, std::string& name) {
    SignalsHeld held;
    const int error = withFreshName(name, [&](const char* to) {
        // withFreshName tells a taken name from other failures by errno, so the returned error is
        // put back there.
        errno = linkUnnamed(fd, to);
        return errno == 0 ? 0 : -1;
    });
    // A name that cannot be held is unlinked again at once; fd stays open and remains the
    // caller's.
    if (error == 0 && !holdName(folder_, name.c_str())) {
        ::unlinkat(folder_, name.c_str(), 0);
        return ENAMETOOLONG;
    }
    return error;
}

int TemporaryFiles::createHeld(std::string& name, bool temporary) {
    int fd = -1;
    const auto create = [&](const char* path) {
        return fd = ::openat(folder_, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    SignalsHeld held;
    // Without temporary the given name gets a single try, and EEXIST is final.
    const int error = temporary ? withFreshName(name, create) : create(name.c_str()) < 0 ? errno : 0;
    if (error == 0 && !holdName(folder_, name.c_str())) {
        ::close(fd);
        ::unlinkat(folder_, name.c_str(), 0);
        errno = ENAMETOOLONG;
        return -1;
    }
    // On success errno becomes 0; on failure fd is already -1 from openat.
    errno = error;
    return fd;
}

int TemporaryFiles::renameHeld(const std::string& name, const char* to, unsigned flags) {
    SignalsHeld held;
    if (calls_.renameat2(folder_, name.c_str(), folder_, to, flags) != 0) return errno;
    releaseName();
    return 0;
}

void TemporaryFiles::removeHeld(const std::string& name) {
    SignalsHeld held;
    ::unlinkat(folder_, name.c_str(), 0);
    releaseName();
}

int TemporaryFiles::withFreshName(std::string& fresh, const std::function<int(const char*)>& call) {
    for (int tries = 0; tries < 100; ++tries) {
        fresh = nextName_();
        if (call(fresh.c_str()) >= 0) return 0;
        // Only EEXIST moves on to another name; after 100 taken names the caller gets EEXIST.
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}
