// The ways a whole file takes its name, from the best that a folder's file
// system offers down.
#include "host/whole_file_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "host/ending_signals.h"
#include "host/write_all.h"

namespace {

// The errors by which a file system says that it has no unnamed files. (A
// kernel older than O_TMPFILE takes the flag for O_DIRECTORY: EISDIR.)
bool lacksUnnamed(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS; }
// The errors by which a file system says that it lacks a link or a rename
// that keeps the name; they can also be the name's, and the same call under
// a temporary name tells which.
bool mayLackCall(int error) { return error == EINVAL || error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

WriteResult failed(int error) {
    const bool name = error == ENAMETOOLONG || error == EILSEQ;
    return {name ? WriteResult::NameRefused : WriteResult::Failed, error};
}

// Every byte written; 0, or the errno of the failure.
int writeWhole(int fd, std::string_view bytes) {
    errno = 0;
    if (writeAll(fd, bytes)) return 0;
    return errno != 0 ? errno : EIO;
}

int writeAndClose(int fd, std::string_view bytes) {
    const int error = writeWhole(fd, bytes);
    if (::close(fd) != 0 && error == 0) return errno;
    return error;
}

}  // namespace

const FileCalls& systemFileCalls() {
    static const FileCalls calls{
        [](int folder) { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); },
        ::linkat,
        ::renameat2,
    };
    return calls;
}

WholeFileWriter::WholeFileWriter(int folder, std::string program, FileCalls calls)
    : folder_(folder), program_(std::move(program)), calls_(std::move(calls)) {}

WriteResult WholeFileWriter::write(const std::string& name, std::string_view bytes, bool replace) {
    struct stat st;
    if (::fstatat(folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) return {WriteResult::IsFolder};
        if (!replace) return {WriteResult::Exists};
    } else if (errno == EINVAL) {
        return {WriteResult::NameRefused, EINVAL};
    } else if (errno != ENOENT) {
        return failed(errno);
    }
    for (;;) {
        std::optional<WriteResult> result;
        if (way_ == WriteWay::Unnamed) {
            result = writeUnnamed(name, bytes, replace);
        } else if (way_ == WriteWay::InPlace && !replace) {
            result = writeInPlace(name, bytes);
        } else {
            result = writeTemporary(name, bytes, replace);
        }
        if (result) return *result;
        way_ = static_cast<WriteWay>(static_cast<int>(way_) + 1);
    }
}

std::optional<WriteResult> WholeFileWriter::writeUnnamed(const std::string& name, std::string_view bytes,
                                                         bool replace) {
    const int fd = calls_.openUnnamed(folder_);
    if (fd < 0) {
        if (lacksUnnamed(errno)) return std::nullopt;
        return failed(errno);
    }
    int error = writeWhole(fd, bytes);
    // A network file system reports what it could not write when a
    // descriptor is closed: a copy closed now asks while no name is given.
    const int copy = error == 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (copy >= 0 && ::close(copy) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        return failed(error);
    }
    // The link that open(2) gives for naming an unnamed file.
    const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
    const auto linkUnnamed = [&](const char* to) {
        return calls_.linkat(AT_FDCWD, unnamed.c_str(), folder_, to, AT_SYMLINK_FOLLOW);
    };
    // A missing /proc is a lack too.
    const auto lacks = [](int e) { return mayLackCall(e) || e == ENOENT; };
    std::optional<WriteResult> result;
    if (replace) {
        // Under a temporary name first, which is renamed over the old.
        std::string temporary;
        {
            SignalsHeld held;
            error = withFreshName(temporary, linkUnnamed);
            if (error == 0) holdName(folder_, temporary.c_str());
        }
        if (error == 0) {
            result = renameOver(temporary, name);
        } else if (!lacks(error)) {
            result = failed(error);
        }
    } else if (linkUnnamed(name.c_str()) == 0) {
        result = WriteResult{};
    } else if ((error = errno) == EEXIST) {
        result = taken(name);
    } else if (!lacks(error)) {
        result = failed(error);
    } else {
        std::string probe;
        SignalsHeld held;
        const int probed = withFreshName(probe, linkUnnamed);
        if (probed == 0) {
            ::unlinkat(folder_, probe.c_str(), 0);
            result = WriteResult{WriteResult::NameRefused, error};
        } else if (!lacks(probed)) {
            result = failed(error);
        }
    }
    ::close(fd);
    return result;
}

std::optional<WriteResult> WholeFileWriter::writeTemporary(const std::string& name, std::string_view bytes,
                                                           bool replace) {
    std::string temporary;
    const int fd = createHeld(temporary, true);
    if (fd < 0) return failed(errno);
    if (const int error = writeAndClose(fd, bytes)) {
        removeHeld(temporary);
        return failed(error);
    }
    if (replace) return renameOver(temporary, name);
    const bool renamed = way_ == WriteWay::Renamed;
    const auto putInPlace = [&](const char* to) {
        return renamed ? calls_.renameat2(folder_, temporary.c_str(), folder_, to, RENAME_NOREPLACE)
                       : calls_.linkat(folder_, temporary.c_str(), folder_, to, 0);
    };
    int error = 0;
    {
        SignalsHeld held;
        if (putInPlace(name.c_str()) != 0) {
            error = errno;
        } else if (renamed) {
            releaseName();
            return WriteResult{};
        }
    }
    // Linked, the temporary name goes; so it does after any failure.
    std::optional<WriteResult> result;
    if (error == 0) {
        result = WriteResult{};
    } else if (error == EEXIST) {
        result = taken(name);
    } else if (!mayLackCall(error)) {
        result = failed(error);
    } else {
        SignalsHeld held;
        std::string probe;
        const int probed = withFreshName(probe, putInPlace);
        if (probed == 0 && renamed) {
            holdName(folder_, probe.c_str());
            temporary = probe;
        } else if (probed == 0) {
            ::unlinkat(folder_, probe.c_str(), 0);
        }
        if (probed == 0) {
            result = WriteResult{WriteResult::NameRefused, error};
        } else if (!mayLackCall(probed)) {
            result = failed(error);
        }
    }
    removeHeld(temporary);
    return result;
}

WriteResult WholeFileWriter::writeInPlace(const std::string& name, std::string_view bytes) {
    std::string held = name;
    const int fd = createHeld(held, false);
    if (fd < 0 && errno == EEXIST) return taken(name);
    // The flags are valid: an EINVAL is the name's.
    if (fd < 0) return errno == EINVAL ? WriteResult{WriteResult::NameRefused, EINVAL} : failed(errno);
    if (const int error = writeAndClose(fd, bytes)) {
        removeHeld(name);
        return failed(error);
    }
    SignalsHeld signals;
    releaseName();
    return {};
}

WriteResult WholeFileWriter::renameOver(const std::string& temporary, const std::string& name) {
    int error = 0;
    {
        SignalsHeld held;
        if (calls_.renameat2(folder_, temporary.c_str(), folder_, name.c_str(), 0) == 0) {
            releaseName();
            return {};
        }
        error = errno;
    }
    removeHeld(temporary);
    if (error == EISDIR) return {WriteResult::IsFolder};
    // Every file system renames: the name is what it refused.
    if (error == EINVAL) return {WriteResult::NameRefused, error};
    return failed(error);
}

WriteResult WholeFileWriter::taken(const std::string& name) const {
    struct stat st;
    const bool folder = ::fstatat(folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    return {folder ? WriteResult::IsFolder : WriteResult::Exists};
}

// A new file under name, or under a free temporary name put into name, held
// for the ending signals; -1 with errno set where none can be made.
int WholeFileWriter::createHeld(std::string& name, bool temporary) {
    // O_EXCL: never an existing file, nor what a link leads to; 0666, so
    // that the umask decides.
    int fd = -1;
    const auto create = [&](const char* path) {
        return fd = ::openat(folder_, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    };
    SignalsHeld held;
    const int error = temporary ? withFreshName(name, create) : create(name.c_str()) < 0 ? errno : 0;
    if (error == 0 && !holdName(folder_, name.c_str())) {
        ::close(fd);
        ::unlinkat(folder_, name.c_str(), 0);
        errno = ENAMETOOLONG;
        return -1;
    }
    errno = error;
    return fd;
}

void WholeFileWriter::removeHeld(const std::string& name) {
    SignalsHeld held;
    ::unlinkat(folder_, name.c_str(), 0);
    releaseName();
}

// call under a temporary name that is free, the next one while it finds the
// name taken; 0, or the errno of its failure.
int WholeFileWriter::withFreshName(std::string& fresh, const std::function<int(const char*)>& call) {
    for (int tries = 0; tries < 100; ++tries) {
        fresh = "." + program_ + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".part";
        if (call(fresh.c_str()) >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}
