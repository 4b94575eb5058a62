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

WholeFileWriter::WholeFileWriter(int folder, std::string program, FileCalls calls)
    : folder_(folder),
      files_(folder,
             [program = std::move(program), counter = 0u]() mutable {
                 return "." + program + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
             },
             std::move(calls)) {}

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
    const int fd = files_.openUnnamed();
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
    const auto linkUnnamed = [&](const char* to) {
        errno = files_.linkUnnamed(fd, to);
        return errno == 0 ? 0 : -1;
    };
    // A missing /proc is a lack too.
    const auto lacks = [](int e) { return mayLackCall(e) || e == ENOENT; };
    std::optional<WriteResult> result;
    if (replace) {
        // Under a temporary name first, which is renamed over the old.
        std::string temporary;
        error = files_.linkUnnamedHeld(fd, temporary);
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
        const int probed = files_.withFreshName(probe, linkUnnamed);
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
    const int fd = files_.createHeld(temporary, true);
    if (fd < 0) return failed(errno);
    if (const int error = writeAndClose(fd, bytes)) {
        files_.removeHeld(temporary);
        return failed(error);
    }
    if (replace) return renameOver(temporary, name);
    const bool renamed = way_ == WriteWay::Renamed;
    const auto putInPlace = [&](const char* to) {
        return renamed ? files_.calls().renameat2(folder_, temporary.c_str(), folder_, to, RENAME_NOREPLACE)
                       : files_.calls().linkat(folder_, temporary.c_str(), folder_, to, 0);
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
        const int probed = files_.withFreshName(probe, putInPlace);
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
    files_.removeHeld(temporary);
    return result;
}

WriteResult WholeFileWriter::writeInPlace(const std::string& name, std::string_view bytes) {
    std::string held = name;
    const int fd = files_.createHeld(held, false);
    if (fd < 0 && errno == EEXIST) return taken(name);
    // The flags are valid: an EINVAL is the name's.
    if (fd < 0) return errno == EINVAL ? WriteResult{WriteResult::NameRefused, EINVAL} : failed(errno);
    if (const int error = writeAndClose(fd, bytes)) {
        files_.removeHeld(name);
        return failed(error);
    }
    SignalsHeld signals;
    releaseName();
    return {};
}

WriteResult WholeFileWriter::renameOver(const std::string& temporary, const std::string& name) {
    const int error = files_.renameHeld(temporary, name.c_str(), 0);
    if (error == 0) return {};
    files_.removeHeld(temporary);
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
