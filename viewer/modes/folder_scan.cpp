// The recursive walk of a folder for its images, one folder's descriptor
// at a time.
#include "modes/folder_scan.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "disk/archive_names.h"

namespace {

// How many folders on the way down a scan holds open: below them each
// folder is let go while the one under it is scanned, and found again
// through that one's "..", so that no depth runs out of descriptors.
constexpr size_t kHeldFolders = 64;

struct Found {
    // The name, with a '/' behind a folder's and an archive's: sorted so,
    // the names give the order of the whole paths below them ('/' against
    // the byte that follows a shorter name).
    std::string key;
    bool folder;
    std::string_view name() const { return key.back() == '/' ? std::string_view(key).substr(0, key.size() - 1) : key; }
};

bool leadsToFolder(int folder, const char* name) {
    struct stat st;
    return ::fstatat(folder, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// What an entry of the folder open at `folder` is, as the scan takes it: a
// folder (never through a link), an image, or neither (nullopt).
std::optional<bool> kindOf(int folder, const dirent& entry) {
    const std::string_view name = entry.d_name;
    if (name == "." || name == "..") return std::nullopt;
    unsigned char type = entry.d_type;
    if (type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(folder, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) return true;
    if (!isImageName(name) && !archiveKindOfName(name)) return std::nullopt;
    if (type == DT_LNK && leadsToFolder(folder, entry.d_name)) return std::nullopt;
    return false;
}

// The entries of the folder open at fd that the scan takes, in order;
// failure: the errno of a read that failed on the way, else 0.
std::vector<Found> entriesOf(int fd, int& failure) {
    std::vector<Found> found;
    failure = 0;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        failure = errno;
        if (copy >= 0) ::close(copy);
        return found;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            failure = errno;
            break;
        }
        if (const std::optional<bool> folderEntry = kindOf(fd, *entry))
            found.push_back({std::string(entry->d_name) + (*folderEntry || archiveKindOfName(entry->d_name) ? "/" : ""),
                             *folderEntry});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
    return found;
}

bool sameFolder(int a, const struct stat& b) {
    struct stat st;
    return ::fstat(a, &st) == 0 && st.st_dev == b.st_dev && st.st_ino == b.st_ino;
}

class Scan {
public:
    Scan(const std::function<void(int, const std::string&, const std::string&)>& image,
         const std::function<void(const std::string&, int)>& unreadable, std::string path)
        : image_(image), unreadable_(unreadable), path_(std::move(path)) {}

    // Scans the folder open at fd, path_ its path, at depth levels below
    // the folder named, and closes fd. With climb, returns the folder above
    // it opened again (-1 where that cannot be had).
    int folder(int fd, size_t depth, bool climb) {
        int failure = 0;
        const std::vector<Found> found = entriesOf(fd, failure);
        if (failure != 0) unreadable_(path_, failure);
        const size_t length = path_.size();
        for (const Found& f : found) {
            const std::string name(f.name());
            path_.resize(length);
            if (!path_.empty() && path_.back() != '/') path_ += '/';
            path_ += name;
            if (!f.folder) {
                image_(fd, name, path_);
                continue;
            }
            const int below = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below < 0) {
                unreadable_(path_, errno);
                continue;
            }
            if (depth + 1 < kHeldFolders) {
                folder(below, depth + 1, false);
                continue;
            }
            struct stat self;
            const bool known = ::fstat(fd, &self) == 0;
            ::close(fd);
            fd = folder(below, depth + 1, true);
            if (fd < 0 || !known || !sameFolder(fd, self)) {
                // The folder below was moved away while it was scanned:
                // this one cannot be found again to go on.
                if (fd >= 0) ::close(fd);
                path_.resize(length);
                unreadable_(path_, ENOENT);
                return -1;
            }
        }
        path_.resize(length);
        const int above = climb ? ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        ::close(fd);
        return above;
    }

private:
    const std::function<void(int, const std::string&, const std::string&)>& image_;
    const std::function<void(const std::string&, int)>& unreadable_;
    std::string path_;
};

}  // namespace

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void scanFolder(const std::string& folder,
                const std::function<void(int folder, const std::string& name, const std::string& path)>& image,
                const std::function<void(const std::string& path, int error)>& unreadable) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        unreadable(folder, errno);
        return;
    }
    Scan(image, unreadable, folder).folder(fd, 0, false);
}
